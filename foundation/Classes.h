#pragma once
// TFileInfo: one entry of a file search.

#include "platform/rtl/Objects.h"

namespace foundation {

class TFileInfo : public TObject {
  QM_CLASS(TFileInfo, TObject)
 public:
  // The entry's name alone, or its folder and name when full paths were asked for.
  String FFilename;
  // The size the listing reports, both of its 32-bit words.
  Int64 FFilesize = 0;
  TDateTime FModifiedDate = 0;  // last-write time, local
  TDateTime FCreatedDate = 0;   // creation time, local
  bool FIsDir = false;          // a folder other than "." and ".."
  // A symbolic link (to a folder or a file, or leading nowhere), so that a
  // caller walking folders itself can keep out of links as FindFiles does.
  bool FIsLink = false;

  const String& Filename() const { return FFilename; }
  Int64 Filesize() const { return FFilesize; }
  TDateTime ModifiedDate() const { return FModifiedDate; }
  TDateTime CreatedDate() const { return FCreatedDate; }
  bool IsDir() const { return FIsDir; }
  bool IsLink() const { return FIsLink; }
};

}  // namespace foundation
