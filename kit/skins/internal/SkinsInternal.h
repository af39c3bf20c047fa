#pragma once
// What the skin sources share and nothing else sees.

#include "kit/skins/Skins.h"

namespace kit_detail {

// The bytes from the stream's position to its end (0 when past it).
Int64 BytesLeft(TStream* stream);
// Raises EqmSkin "Skin stream damaged: ..." for a record of `size` bytes at
// `offset` that does not fit in the `left` bytes there.
[[noreturn]] void RaiseDamaged(const char16_t* record, Int64 offset, Int64 size, Int64 left);

// The stream's little-endian records the skin objects share.
TRect ReadRect(TStream* stream);
void WriteRect(TStream* stream, const TRect& r);
Byte ReadByte(TStream* stream);
void WriteByte(TStream* stream, Byte b);

}  // namespace kit_detail
