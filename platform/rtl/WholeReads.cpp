#include "platform/rtl/WholeReads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"

void TByteBlock::Grow(size_t keep, size_t capacity) {
  // The system copies a file from page-aligned cache pages. Into a block
  // that starts at the same place in a page, as every large allocation
  // does, that copy runs at half speed (the processor takes each load for
  // one that may depend on the store 4096 bytes before it), so the bytes
  // are kept half a page off.
  std::unique_ptr<uint8_t[]> block(new uint8_t[capacity + 4096]);
  const size_t offset = (2048 - (reinterpret_cast<uintptr_t>(block.get()) & 4095)) & 4095;
  if (keep) std::memcpy(block.get() + offset, FData, keep);
  FBlock = std::move(block);
  FData = FBlock.get() + offset;
  FCapacity = capacity;
}

size_t TByteBlock::Room() {
  if (FSize == FCapacity) Grow(FSize, std::max(FCapacity * 2, FSize + (size_t{1} << 16)));
  return std::min(FCapacity - FSize, static_cast<size_t>(INT_MAX));
}

namespace {

// The room a whole read starts with: the size said, and one byte more, so
// that a read of the whole of it comes back short and ends the loop.
size_t FirstGuess(Int64 expected) {
  return (expected > 0 && expected < INT_MAX ? static_cast<size_t>(expected) : 0) + 1;
}

}  // namespace

int ReadWhole(int fd, TByteBlock& block) {
  struct stat st = {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  Int64 expected = static_cast<Int64>(st.st_size);
  if (!regular) {
    const off_t here = ::lseek(fd, 0, SEEK_CUR), last = ::lseek(fd, 0, SEEK_END);
    expected = here >= 0 && last >= here ? last - here : 0;
    if (here >= 0) ::lseek(fd, here, SEEK_SET);
  }
  block.FSize = 0;
  const size_t first = FirstGuess(expected);
  if (first > block.FCapacity) block.Grow(0, first);
  for (;;) {
    const size_t room = block.Room();
    const ssize_t got = ::read(fd, block.FData + block.FSize, room);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    block.FSize += static_cast<size_t>(got);
    if (regular && static_cast<size_t>(got) < room) return 0;
  }
}

void ReadWhole(TStream* stream, TByteBlock& block) {
  if (auto* handle = dynamic_cast<THandleStream*>(stream)) {
    ReadWhole(static_cast<int>(static_cast<intptr_t>(handle->Handle())), block);
    return;
  }
  block.FSize = 0;
  const size_t first = FirstGuess(stream->Size() - stream->Position());
  if (first > block.FCapacity) block.Grow(0, first);
  for (;;) {
    const Integer got = stream->Read(block.FData + block.FSize, static_cast<Integer>(block.Room()));
    if (got <= 0) break;
    block.FSize += static_cast<size_t>(got);
  }
}

void ReadFileWhole(const String& fileName, TByteBlock& block) {
  // A name that opens as written needs none of the stream's work (a path
  // that exists is what its case-blind resolution keeps anyway); for any
  // other the stream opens it, or fails, exactly as it always does.
  const std::string name = UTF8Encode(fileName);
  const int fd = name.empty() || name.find('\0') != std::string::npos ? -1 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    TScopeExit close([fd] { ::close(fd); });
    struct stat st;
    if (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) {
      ReadWhole(fd, block);
      return;
    }
  }
  ReadWhole(MakeOwned<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite).get(), block);
}

TByteBlock ReadFileWhole(const String& fileName) {
  TByteBlock block;
  ReadFileWhole(fileName, block);
  return block;
}
