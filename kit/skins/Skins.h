#pragma once
// Skins: the look of the controls stored as one binary stream. This first
// part is the stream format's ground: its header, the primitives that read
// and write strings and images, and the window an embedded image is read
// through. Every count and size read is checked against the bytes left
// before anything is made of it, so that a damaged stream raises instead
// of allocating what it claims.

#include "kit/core/Core.h"
#include "kit/gdiplus/GPImage.h"
#include "kit/skins/Forward.h"
#include "platform/rtl/Streams.h"

namespace kit {

extern const TqmResString sqmSkinInvalidStreamFormat;  // "Invalid stream format"
extern const TqmResString sqmSkinStreamDamaged;        // "Skin stream damaged: %s"

QM_EXCEPTION(EqmSkin, EqmException)

// The format version the writer writes; the versions the reader knows.
inline constexpr double qmSkinStreamVersion = 1.1;
inline constexpr double qmSkinVersion102 = 1.02, qmSkinVersion104 = 1.04, qmSkinVersion109 = 1.09,
                        qmSkinVersion110 = 1.1;
inline constexpr int qmSkinHeaderSize = 18;

// 18 bytes: True when all arrive, bytes 4 to 9 are "qmSkin" and the version
// is at least 1.0.
bool qmSkinReadStreamHeader(TStream* stream, double& version);
// 4 zero bytes, "qmSkin", the version 1.1 as a Double.
void qmSkinWriteStreamHeader(TStream* stream);

// One Int32; the stream read error when the stream is short.
int32_t qmSkinReadInteger(TStream* stream);
// An Int32 byte count and that many bytes in the ANSI code page; a count
// of 0 or less is the empty text. A count beyond the bytes left raises
// EqmSkin naming the record, its offset and the bytes left.
String qmSkinReadString(TStream* stream);
void qmSkinWriteString(TStream* stream, const String& text);
// An Int32 count of UTF-16 units and twice as many bytes.
String qmSkinReadWideString(TStream* stream);
void qmSkinWriteWideString(TStream* stream, const String& text);
// An Int32 byte count and the encoded image, loaded through a window over
// those bytes; the stream goes on after them whatever the loader took. A
// count of 0 or less leaves the image as it was.
void qmSkinReadImage(TStream* stream, TqmPNGImage* image);
// The image as PNG after its byte count; an empty image is the count 0.
void qmSkinWriteImage(TStream* stream, TqmPNGImage* image);
// Raises EqmSkin unless `count` records of at least `recordSize` bytes each
// fit in the bytes left: a list's count is checked before it is read.
void qmSkinCheckCount(TStream* stream, int32_t count, int32_t recordSize, const char16_t* record);

// A window [PosStart, PosEnd) onto another stream (not owned). Reading
// stops at the window's end; seeking is clamped into it; positions are
// relative to its start.
class TqmSkinPartStream : public TStream {
  QM_CLASS(TqmSkinPartStream, TStream)
 public:
  TqmSkinPartStream(TStream* source, Int64 start, Int64 size);
  Integer Read(void* buffer, Integer count) override;
  Integer Write(const void* buffer, Integer count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  using TStream::Seek;
  Int64 Size() override { return FPosEnd - FPosStart; }

  TStream* Source() const { return FSource; }
  Int64 PosStart() const { return FPosStart; }
  Int64 PosEnd() const { return FPosEnd; }

 private:
  TStream* FSource;  // borrowed
  Int64 FPosStart, FPosEnd;
};

}  // namespace kit
