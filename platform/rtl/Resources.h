#pragma once
// Resources embedded into the program at build time: images, cursors,
// string tables and form texts, found by type and name as a Windows module's
// resources are. The build registers each one with RegisterResource before
// anything looks them up; the bytes are not copied and must live as long as
// the program (they are static arrays). Types and names are matched without
// regard to case, as Windows matches them; a numeric identifier is the name
// "#<number>".

#include <cstddef>

#include "platform/rtl/Streams.h"

// Registers (or replaces) the resource of that type and name.
void RegisterResource(const String& type, const String& name, const void* data, size_t size);

struct TResourceData {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
};
// The bytes of a resource; false when there is none of that type and name.
bool FindResourceData(const String& type, const String& name, TResourceData& data);

// A read-only stream over a resource. The module handle is accepted for the
// callers' sake; there is one module. EResNotFound "Resource %s not found"
// when there is no such resource; writing raises EStreamError "Can't write
// to a read-only resource stream".
class TResourceStream : public TCustomMemoryStream {
  QM_CLASS(TResourceStream, TCustomMemoryStream)
 public:
  TResourceStream(const void* instance, const String& resName, const String& resType);
  static TResourceStream* CreateFromID(const void* instance, Integer resID, const String& resType);
  Integer Write(const void* buffer, Integer count) override;
};
