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

  // The next `count` bytes where they lie in the block, the stream moved past
  // them; nullptr, the stream unmoved, when it is not read in place or the
  // block does not hold them. Saves the copy of a field read once.
  const uint8_t* Take(Integer count) const {
    if (!FMemory) return nullptr;
    const Int64 at = FMemory->*TMemoryStreamPosition::Field;
    if (at < 0 || count < 0 || at > FMemory->TCustomMemoryStream::Size() - count) return nullptr;
    FMemory->*TMemoryStreamPosition::Field = static_cast<NativeInt>(at + count);
    return static_cast<const uint8_t*>(FMemory->Memory()) + at;
  }

  // All count bytes or the stream's own read error; where the block does not
  // hold them the stream's ReadBuffer runs, so a short read fails as it does.
  void ReadBuffer(void* buffer, Integer count) const {
    if (const uint8_t* bytes = Take(count)) std::memcpy(buffer, bytes, static_cast<size_t>(count));
    else FStream->ReadBuffer(buffer, count);
  }

  // The bytes of a field of `Count` bytes: in place, or read into `copy`
  // (the stream's own read error when it holds fewer).
  template <Integer Count>
  const uint8_t* Field(uint8_t (&copy)[Count]) const {
    if (const uint8_t* bytes = Take(Count)) return bytes;
    FStream->ReadBuffer(copy, Count);
    return copy;
  }

 private:
  TStream* FStream;               // borrowed
  TCustomMemoryStream* FMemory;  // the same stream when read in place, else nullptr
};

}  // namespace tree_detail
