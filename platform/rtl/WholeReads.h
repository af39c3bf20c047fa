#pragma once
// Whole reads: the one way a file or the rest of a stream comes into
// memory. Every reader that takes a file whole (string lists, the fast text
// reader, XML documents, the registry store, encoded settings) reads
// through here and differs only in what it makes of the bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/rtl/Forward.h"
#include "platform/rtl/Types.h"

// The bytes of a whole read, in a block that grows as reads fill it. The
// block is not cleared before it is read into, and a reader that keeps one
// block for many files allocates only while the files get larger.
class TByteBlock {
 public:
  TByteBlock() = default;
  TByteBlock(const TByteBlock&) = delete;
  TByteBlock& operator=(const TByteBlock&) = delete;
  TByteBlock(TByteBlock&&) = default;
  TByteBlock& operator=(TByteBlock&&) = default;

  const uint8_t* Data() const { return FData; }
  size_t Size() const { return FSize; }
  std::string_view View() const { return {reinterpret_cast<const char*>(FData), FSize}; }

 private:
  friend int ReadWhole(int fd, TByteBlock& block);
  friend void ReadWhole(TStream* stream, TByteBlock& block);
  // Room for at least `capacity` bytes, the first `keep` of them kept.
  void Grow(size_t keep, size_t capacity);
  // Room to read into after the bytes held, grown when there is none.
  size_t Room();

  std::unique_ptr<uint8_t[]> FBlock;
  uint8_t* FData = nullptr;
  size_t FSize = 0;
  size_t FCapacity = 0;
};

// Reads everything from where a file descriptor or a stream stands to its
// end into the block, in place of what it held. The size a file or stream
// reports is only a first guess: a file may grow while it is read and some
// report no size at all, so the end is where a read gives nothing (or, for
// a regular file, where a read fills less than asked). A stream over a file
// is read through its handle. A read that fails ends the bytes as the end
// does; the descriptor's form answers the system's error code then (0 when
// it read to the end) for a caller that reports it.
int ReadWhole(int fd, TByteBlock& block);
void ReadWhole(TStream* stream, TByteBlock& block);
// Every byte of the named file. Opening fails as TFileStream's does
// (EFOpenError), folders included.
void ReadFileWhole(const String& fileName, TByteBlock& block);
TByteBlock ReadFileWhole(const String& fileName);
