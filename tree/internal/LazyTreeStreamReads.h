#pragma once
// The tree stream reader's reads and position look-ups. A loaded node costs
// a dozen of them (three chunk headers, the base body, the position after
// each chunk and before each check), and through the stream each is a call
// that copies a few bytes. The usual source is a plain memory stream (a copy,
// a drag, the clipboard, a file read whole), so for the memory streams that
// read and seek as their base does these work on the stream's block and its
// position in place: the stream stays where the slow path would leave it, so
// chunk readers and user-data handlers, which take the stream, see no
// difference. Every other stream, a descendant that reads its own way
// included, goes through its calls.

#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "platform/rtl/Streams.h"

namespace tree_detail {

// The position field of a memory stream, named through a descendant, which
// may: the stream has no setter of its own that is not a call.
struct TMemoryStreamPosition : TCustomMemoryStream {
  static constexpr NativeInt TCustomMemoryStream::*Field = &TMemoryStreamPosition::FPosition;
};

// The stream as a memory stream to read in place, or nullptr. Only the exact
// classes known to keep the base's Read and Seek qualify.
inline TCustomMemoryStream* InPlaceStream(TStream* stream) {
  if (!stream) return nullptr;
  const std::type_info& type = typeid(*stream);
  if (type == typeid(TMemoryStream) || type == typeid(TBytesStream) || type == typeid(TStringStream))
    return static_cast<TCustomMemoryStream*>(stream);
  return nullptr;
}

// A stream being read, with its in-place form when it has one (borrowed, as
// the stream).
class TStreamReads {
 public:
  TStreamReads(TStream* stream, TStream* inPlace)
      : FStream(stream), FMemory(stream == inPlace ? static_cast<TCustomMemoryStream*>(inPlace) : nullptr) {}

  Int64 Position() const { return FMemory ? FMemory->*TMemoryStreamPosition::Field : FStream->Position(); }

  // A seek from the beginning always lands, before the start or past the end
  // too, as the stream's own does.
  void SetPosition(Int64 pos) const {
    if (FMemory) FMemory->*TMemoryStreamPosition::Field = static_cast<NativeInt>(pos);
    else FStream->SetPosition(pos);
  }

  Int64 Size() const { return FMemory ? FMemory->TCustomMemoryStream::Size() : FStream->Size(); }

  // All count bytes or the stream's own read error; where the block does not
  // hold them the stream's ReadBuffer runs, so a short read fails as it does.
  void ReadBuffer(void* buffer, Integer count) const {
    if (FMemory) {
      const Int64 at = FMemory->*TMemoryStreamPosition::Field;
      const Int64 size = FMemory->TCustomMemoryStream::Size();
      if (at >= 0 && count >= 0 && at <= size - count) {
        std::memcpy(buffer, static_cast<const uint8_t*>(FMemory->Memory()) + at, static_cast<size_t>(count));
        FMemory->*TMemoryStreamPosition::Field = static_cast<NativeInt>(at + count);
        return;
      }
    }
    FStream->ReadBuffer(buffer, count);
  }

 private:
  TStream* FStream;               // borrowed
  TCustomMemoryStream* FMemory;  // the same stream when read in place, else nullptr
};

}  // namespace tree_detail
