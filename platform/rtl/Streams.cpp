#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <new>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

namespace {

constexpr NativeInt kMemoryDelta = 0x2000;  // memory streams grow in steps of 8 KB
constexpr Integer kMaxChunk = 1 << 30;      // the most one Read or Write is asked for

// The unit's messages.
constexpr const Char* SMemoryStreamError = u"Out of memory while expanding memory stream";
constexpr const Char* SReadError = u"Stream read error";
constexpr const Char* SWriteError = u"Stream write error";
constexpr const Char* SOSError = u"System Error.  Code: %d.\r\n%s";
constexpr const Char* SFCreateError = u"Cannot create file \"%s\". %s";
constexpr const Char* SFOpenError = u"Cannot open file \"%s\". %s";
constexpr const Char* SInvalidStreamSize = u"Invalid stream size (%d)";
constexpr const Char* SInvalid7BitEncoding = u"Invalid 7 bit integer stream encoding";
constexpr const Char* SNotRegularFile = u"Not a regular file";

[[noreturn]] void RaiseOutOfMemory() { throw EStreamError(SMemoryStreamError); }
[[noreturn]] void ReadError() { throw EReadError(SReadError); }
[[noreturn]] void WriteError() { throw EWriteError(SWriteError); }

int Fd(THandle h) { return static_cast<int>(static_cast<intptr_t>(h)); }

// The new position for a seek; false when it would leave the 64-bit range.
bool SeekTarget(Int64 position, Int64 size, Int64 offset, TSeekOrigin origin, Int64& target) {
  Int64 base = origin == soBeginning ? 0 : origin == soCurrent ? position : size;
  return !__builtin_add_overflow(base, offset, &target);
}

}  // namespace

// --- TStream ---

Int64 TStream::Seek(Integer offset, Word origin) {
  TSeekOrigin o = origin == soFromCurrent ? soCurrent : origin == soFromEnd ? soEnd : soBeginning;
  return Seek(static_cast<Int64>(offset), o);
}

Integer TStream::Read(TBytes& buffer, Integer offset, Integer count) {
  if (offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > buffer.size())
    ReadError();
  return count ? Read(buffer.data() + offset, count) : 0;
}

Integer TStream::Write(const TBytes& buffer, Integer offset, Integer count) {
  if (offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > buffer.size())
    WriteError();
  return count ? Write(buffer.data() + offset, count) : 0;
}

void TStream::ReadBuffer(void* buffer, Integer count) {
  auto* p = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    Integer n = Read(p, count);
    if (n <= 0) ReadError();
    p += n;
    count -= n;
  }
  if (count < 0) ReadError();
}

void TStream::WriteBuffer(const void* buffer, Integer count) {
  auto* p = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    Integer n = Write(p, count);
    if (n <= 0) WriteError();
    p += n;
    count -= n;
  }
  if (count < 0) WriteError();
}

void TStream::ReadBuffer(TBytes& buffer, Integer offset, Integer count) {
  if (offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > buffer.size())
    ReadError();
  if (count) ReadBuffer(buffer.data() + offset, count);
}

void TStream::WriteBuffer(const TBytes& buffer, Integer offset, Integer count) {
  if (offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > buffer.size())
    WriteError();
  if (count) WriteBuffer(buffer.data() + offset, count);
}

Int64 TStream::CopyFrom(TStream* source, Int64 count) {
  if (count <= 0) {
    source->SetPosition(0);
    count = source->Size() - source->Position();
  }
  constexpr Integer kChunk = 0xF000;
  TBytes buffer(static_cast<size_t>(count < kChunk ? count : kChunk));
  Int64 done = 0;
  while (done < count) {
    Integer n = static_cast<Integer>(count - done < kChunk ? count - done : kChunk);
    source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    done += n;
  }
  return done;
}

Int64 TStream::Size() {
  Int64 pos = Seek(Int64(0), soCurrent);
  Int64 size = Seek(Int64(0), soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(Int64) {
  // A stream that cannot change its size (a resource, a pipe) ignores it.
}

// --- THandleStream ---

Integer THandleStream::Read(void* buffer, Integer count) {
  if (count <= 0) return 0;
  auto* p = static_cast<uint8_t*>(buffer);
  Integer done = 0;
  while (done < count) {
    ssize_t n = ::read(Fd(FHandle), p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<Integer>(n);
  }
  return done;
}

Integer THandleStream::Write(const void* buffer, Integer count) {
  if (count <= 0) return 0;
  auto* p = static_cast<const uint8_t*>(buffer);
  Integer done = 0;
  while (done < count) {
    ssize_t n = ::write(Fd(FHandle), p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<Integer>(n);
  }
  return done;
}

Int64 THandleStream::Seek(Int64 offset, TSeekOrigin origin) {
  int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  return ::lseek(Fd(FHandle), static_cast<off_t>(offset), whence);
}

Int64 THandleStream::Size() {
  // One question instead of three seeks for a plain file.
  struct stat st;
  if (::fstat(Fd(FHandle), &st) == 0 && S_ISREG(st.st_mode)) return static_cast<Int64>(st.st_size);
  return TStream::Size();
}

void THandleStream::SetSize(Int64 newSize) {
  if (newSize < 0 || ::ftruncate(Fd(FHandle), static_cast<off_t>(newSize)) != 0) {
    int err = newSize < 0 ? EINVAL : errno;
    throw EOSError(Format(SOSError, {err, SysErrorMessage(err)}));
  }
  Seek(newSize, soBeginning);
}

// --- TFileStream ---

TFileStream::TFileStream(const String& fileName, Word mode) : TFileStream(fileName, mode, 0) {}

TFileStream::TFileStream(const String& fileName, Word mode, Cardinal rights)
    : THandleStream(static_cast<THandle>(-1)), FFileName(fileName) {
  std::string path = UTF8Encode(ResolvePathCase(fileName));
  bool create = (mode & fmCreate) == fmCreate;
  int flags = O_CLOEXEC;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (mode & 3) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  }
  int fd = ::open(path.c_str(), flags, rights ? static_cast<mode_t>(rights) : 0666);
  int err = errno;
  // Windows opens no folder as a file; neither do we, so that reading one
  // fails here with a clear message instead of later with a read error.
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fd = -1;
    err = EISDIR;
  }
  if (fd < 0) {
    String reason = SysErrorMessage(err);
    if (create) throw EFCreateError(Format(SFCreateError, {fileName, reason}));
    throw EFOpenError(Format(SFOpenError, {fileName, reason}));
  }
  FHandle = static_cast<THandle>(fd);
}

TFileStream::~TFileStream() {
  if (FHandle != static_cast<THandle>(-1)) ::close(Fd(FHandle));
}

// --- TCustomMemoryStream ---

void TCustomMemoryStream::SetPointer(void* ptr, NativeInt size) {
  FMemory = ptr;
  FSize = size;
}

Integer TCustomMemoryStream::Read(void* buffer, Integer count) {
  if (FPosition < 0 || count <= 0 || FPosition >= FSize) return 0;
  NativeInt n = FSize - FPosition;
  if (n > count) n = count;
  std::memcpy(buffer, static_cast<uint8_t*>(FMemory) + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return static_cast<Integer>(n);
}

Int64 TCustomMemoryStream::Seek(Int64 offset, TSeekOrigin origin) {
  Int64 target;
  if (!SeekTarget(FPosition, FSize, offset, origin, target)) return -1;  // the position stays
  // A position before the start or past the end is kept, as on a file;
  // reads there give nothing and writes past the end fill the gap.
  FPosition = static_cast<NativeInt>(target);
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* stream) {
  if (FSize > 0) WriteWhole(stream, FMemory, static_cast<size_t>(FSize));
}

void TCustomMemoryStream::SaveToFile(const String& fileName) {
  WriteFileWhole(fileName, [this](TStream* stream) { SaveToStream(stream); });
}

// --- TMemoryStream ---

TMemoryStream::~TMemoryStream() {
  // Only the base allocator's block is left here: a descendant with its own
  // let go of its block in its destructor.
  std::free(Memory());
}

void TMemoryStream::BeforeDestruction() {
  Clear();
  inherited::BeforeDestruction();
}

void* TMemoryStream::Realloc(NativeInt& newCapacity) {
  if (newCapacity < 0) newCapacity = 0;
  if (newCapacity > 0 && newCapacity != FSize) {
    if (newCapacity > std::numeric_limits<NativeInt>::max() - kMemoryDelta) RaiseOutOfMemory();
    newCapacity = (newCapacity + (kMemoryDelta - 1)) & ~(kMemoryDelta - 1);
  }
  void* result = Memory();
  if (newCapacity != FCapacity) {
    if (newCapacity == 0) {
      std::free(result);
      result = nullptr;
    } else {
      result = std::realloc(result, static_cast<size_t>(newCapacity));
      if (!result) RaiseOutOfMemory();
    }
  }
  return result;
}

void TMemoryStream::SetCapacity(NativeInt newCapacity) {
  void* block = Realloc(newCapacity);
  // A capacity below the size cuts the content: what lies past the block
  // must never be readable.
  SetPointer(block, FSize < newCapacity ? FSize : newCapacity);
  FCapacity = newCapacity;
}

void TMemoryStream::SetSize(Int64 newSize) {
  if (newSize < 0) throw EStreamError(Format(SInvalidStreamSize, {newSize}));
  NativeInt oldSize = FSize;
  SetCapacity(static_cast<NativeInt>(newSize));
  if (newSize > oldSize)
    std::memset(static_cast<uint8_t*>(Memory()) + oldSize, 0, static_cast<size_t>(newSize - oldSize));
  SetPointer(Memory(), static_cast<NativeInt>(newSize));
  if (FPosition > newSize) FPosition = static_cast<NativeInt>(newSize);
}

Integer TMemoryStream::Write(const void* buffer, Integer count) {
  if (FPosition < 0 || count <= 0) return 0;
  NativeInt end;
  if (__builtin_add_overflow(FPosition, static_cast<NativeInt>(count), &end)) return 0;
  if (end > FSize) {
    if (end > FCapacity) {
      NativeInt grown = FCapacity + FCapacity / 4;
      SetCapacity(end > grown ? end : grown);
    }
    if (FPosition > FSize)
      std::memset(static_cast<uint8_t*>(Memory()) + FSize, 0, static_cast<size_t>(FPosition - FSize));
    SetPointer(Memory(), end);
  }
  std::memcpy(static_cast<uint8_t*>(Memory()) + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

void TMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* stream) {
  stream->SetPosition(0);
  Int64 count = stream->Size();
  SetSize(count);
  auto* p = static_cast<uint8_t*>(Memory());
  for (Int64 done = 0; done < count;) {
    auto n = static_cast<Integer>(std::min<Int64>(count - done, kMaxChunk));
    stream->ReadBuffer(p + done, n);
    done += n;
  }
}

void TMemoryStream::LoadFromFile(const String& fileName) {
  TOwned<TFileStream> file = MakeOwned<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file.get());
}

// --- TBytesStream ---

TBytesStream::TBytesStream(const TBytes& bytes) : FBytes(bytes) {
  auto n = static_cast<NativeInt>(FBytes.size());
  SetMemoryBlock(n ? FBytes.data() : nullptr, n, n);
}

TBytesStream::~TBytesStream() {
  SetMemoryBlock(nullptr, 0, 0);  // the array frees itself
}

void* TBytesStream::Realloc(NativeInt& newCapacity) {
  if (newCapacity < 0) newCapacity = 0;
  if (newCapacity > 0 && newCapacity != FSize) {
    if (newCapacity > std::numeric_limits<NativeInt>::max() - kMemoryDelta) RaiseOutOfMemory();
    newCapacity = (newCapacity + (kMemoryDelta - 1)) & ~(kMemoryDelta - 1);
  }
  if (static_cast<size_t>(newCapacity) != FBytes.size()) {
    try {
      if (newCapacity == 0) TBytes().swap(FBytes);
      else FBytes.resize(static_cast<size_t>(newCapacity));
    } catch (const std::bad_alloc&) {
      RaiseOutOfMemory();
    } catch (const std::length_error&) {
      RaiseOutOfMemory();
    }
  }
  return FBytes.empty() ? nullptr : FBytes.data();
}

// --- TStringStream ---

TStringStream::TStringStream() : FEncoding(TEncoding::Default()) {}

TStringStream::TStringStream(const String& s) : TStringStream(s, TEncoding::Default(), false) {}

TStringStream::TStringStream(const String& s, TEncoding* encoding, bool ownsEncoding)
    : TBytesStream((encoding ? encoding : TEncoding::Default())->GetBytes(s)),
      FEncoding(encoding ? encoding : TEncoding::Default()),
      FOwnsEncoding(ownsEncoding && !TEncoding::IsStandardEncoding(FEncoding)) {}

TStringStream::TStringStream(const TBytes& bytes) : TBytesStream(bytes), FEncoding(TEncoding::Default()) {}

TStringStream::~TStringStream() {
  if (FOwnsEncoding) FreeObject(FEncoding);
}

String TStringStream::DataString() const {
  return FEncoding->GetString(Bytes().data(), static_cast<size_t>(FSize));
}

String TStringStream::ReadString(Integer count) {
  if (count <= 0 || FPosition < 0 || FPosition >= FSize) return String();
  NativeInt n = FSize - FPosition;
  if (n > count) n = count;
  String s = FEncoding->GetString(Bytes().data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return s;
}

void TStringStream::WriteString(const String& s) {
  TBytes bytes = FEncoding->GetBytes(s);
  WriteBuffer(bytes, static_cast<Integer>(bytes.size()));
}

// --- TBinaryReader ---

TBinaryReader::TBinaryReader(TStream* stream, TEncoding* encoding, bool ownsStream)
    : FStream(stream), FEncoding(encoding ? encoding : TEncoding::UTF8()), FOwnsStream(ownsStream) {}

TBinaryReader::~TBinaryReader() { Close(); }

void TBinaryReader::Close() {
  if (FOwnsStream) {
    FreeObject(FStream);
    FStream = nullptr;
    FOwnsStream = false;
  }
}

template <class T>
T TBinaryReader::ReadRaw() {
  T value;
  FStream->ReadBuffer(&value, sizeof value);  // the host is little endian, as the stored form
  return value;
}

bool TBinaryReader::ReadBoolean() { return ReadRaw<uint8_t>() != 0; }
uint8_t TBinaryReader::ReadByte() { return ReadRaw<uint8_t>(); }
int8_t TBinaryReader::ReadShortInt() { return ReadRaw<int8_t>(); }
int16_t TBinaryReader::ReadInt16() { return ReadRaw<int16_t>(); }
uint16_t TBinaryReader::ReadUInt16() { return ReadRaw<uint16_t>(); }
int32_t TBinaryReader::ReadInt32() { return ReadRaw<int32_t>(); }
uint32_t TBinaryReader::ReadUInt32() { return ReadRaw<uint32_t>(); }
int64_t TBinaryReader::ReadInt64() { return ReadRaw<int64_t>(); }
uint64_t TBinaryReader::ReadUInt64() { return ReadRaw<uint64_t>(); }
float TBinaryReader::ReadSingle() { return ReadRaw<float>(); }
double TBinaryReader::ReadDouble() { return ReadRaw<double>(); }

TBytes TBinaryReader::ReadBytes(Integer count) {
  if (count <= 0) return {};
  // Never trust a count from a file with an allocation: take at most what
  // the stream still holds.
  Int64 left = FStream->Size() - FStream->Position();
  if (left < 0) left = 0;
  TBytes result(static_cast<size_t>(count < left ? count : left));
  Integer n = result.empty() ? 0 : FStream->Read(result.data(), static_cast<Integer>(result.size()));
  result.resize(static_cast<size_t>(n));
  return result;
}

Integer TBinaryReader::Read7BitEncodedInt() {
  uint32_t result = 0;
  int shift = 0;
  for (;;) {
    if (shift >= 35) throw EStreamError(SInvalid7BitEncoding);
    uint8_t b = ReadByte();
    result |= static_cast<uint32_t>(b & 0x7F) << shift;
    shift += 7;
    if (!(b & 0x80)) break;
  }
  return static_cast<Integer>(result);
}

String TBinaryReader::ReadString() {
  Integer len = Read7BitEncodedInt();
  if (len < 0) ReadError();
  if (len == 0) return String();
  TBytes bytes = ReadBytes(len);
  if (static_cast<Integer>(bytes.size()) != len) ReadError();
  return FEncoding->GetString(bytes);
}

namespace {

// Reads the rest of the UTF-8 sequence that buf[0] starts into buf and
// answers its length. Only bytes that can go on with the sequence are
// taken, so that a damaged one decodes as a single U+FFFD and the byte that
// broke it is left to start the next character.
size_t ReadUtf8Tail(TStream* stream, uint8_t* buf) {
  uint8_t lead = buf[0];
  size_t want = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
  // These leads allow less after them: no overlong forms, no surrogates,
  // nothing past U+10FFFF.
  uint8_t lo = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  uint8_t hi = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  size_t len = 1;
  while (len < want) {
    uint8_t b;
    if (stream->Read(&b, 1) != 1) break;
    if (b < lo || b > hi) {
      stream->Seek(Int64(-1), soCurrent);
      break;
    }
    buf[len++] = b;
    lo = 0x80;
    hi = 0xBF;
  }
  return len;
}

}  // namespace

Char TBinaryReader::ReadChar() {
  if (FPendingChar) {
    Char low = FPendingChar;
    FPendingChar = 0;
    if (FStream->Position() == FPendingPosition) return low;
  }
  uint8_t buf[4];
  size_t len = 1;
  Cardinal cp = FEncoding->CodePage();
  if (cp == 1200 || cp == 1201) {
    len = 2;
    FStream->ReadBuffer(buf, 2);
  } else {
    buf[0] = ReadByte();
    if (cp == 65001) len = ReadUtf8Tail(FStream, buf);
  }
  String s = FEncoding->GetString(buf, len);
  if (s.empty()) ReadError();
  if (s.size() > 1) {
    FPendingChar = s[1];
    FPendingPosition = FStream->Position();
  }
  return s[0];
}

Integer TBinaryReader::PeekChar() {
  if (FPendingChar && FStream->Position() == FPendingPosition) return FPendingChar;
  Int64 pos = FStream->Position();
  Integer result = -1;
  try {
    result = ReadChar();
  } catch (const EReadError&) {
    result = -1;
  }
  // The low half of a pair peeked at is read again with its high half.
  FPendingChar = 0;
  FStream->SetPosition(pos);
  return result;
}

// --- TBinaryWriter ---

TBinaryWriter::TBinaryWriter(TStream* stream, TEncoding* encoding, bool ownsStream)
    : FStream(stream), FEncoding(encoding ? encoding : TEncoding::UTF8()), FOwnsStream(ownsStream) {}

TBinaryWriter::~TBinaryWriter() { Close(); }

void TBinaryWriter::Close() {
  if (FOwnsStream) {
    FreeObject(FStream);
    FStream = nullptr;
    FOwnsStream = false;
  }
}

void TBinaryWriter::Write(bool value) { uint8_t b = value ? 1 : 0; FStream->WriteBuffer(&b, 1); }
void TBinaryWriter::Write(uint8_t value) { FStream->WriteBuffer(&value, sizeof value); }
void TBinaryWriter::Write(int8_t value) { FStream->WriteBuffer(&value, sizeof value); }
void TBinaryWriter::Write(int16_t value) { FStream->WriteBuffer(&value, sizeof value); }
void TBinaryWriter::Write(uint16_t value) { FStream->WriteBuffer(&value, sizeof value); }
void TBinaryWriter::Write(int32_t value) { FStream->WriteBuffer(&value, sizeof value); }
void TBinaryWriter::Write(uint32_t value) { FStream->WriteBuffer(&value, sizeof value); }
void TBinaryWriter::Write(int64_t value) { FStream->WriteBuffer(&value, sizeof value); }
void TBinaryWriter::Write(uint64_t value) { FStream->WriteBuffer(&value, sizeof value); }
void TBinaryWriter::Write(float value) { FStream->WriteBuffer(&value, sizeof value); }
void TBinaryWriter::Write(double value) { FStream->WriteBuffer(&value, sizeof value); }

void TBinaryWriter::Write(Char value) {
  TBytes bytes = FEncoding->GetBytes(StringView(&value, 1));
  FStream->WriteBuffer(bytes, static_cast<Integer>(bytes.size()));
}

void TBinaryWriter::Write(const String& value) {
  TBytes bytes = FEncoding->GetBytes(value);
  Write7BitEncodedInt(static_cast<Integer>(bytes.size()));
  FStream->WriteBuffer(bytes, static_cast<Integer>(bytes.size()));
}

void TBinaryWriter::Write(const TBytes& value) { FStream->WriteBuffer(value, static_cast<Integer>(value.size())); }

void TBinaryWriter::Write(const TBytes& value, Integer index, Integer count) {
  FStream->WriteBuffer(value, index, count);
}

void TBinaryWriter::Write7BitEncodedInt(Integer value) {
  auto v = static_cast<uint32_t>(value);
  while (v >= 0x80) {
    uint8_t b = static_cast<uint8_t>(v | 0x80);
    FStream->WriteBuffer(&b, 1);
    v >>= 7;
  }
  uint8_t b = static_cast<uint8_t>(v);
  FStream->WriteBuffer(&b, 1);
}

namespace {

// The file stream a save writes through: it keeps the system's reason for
// the first write that fell short, so that a full disk is reported as such
// and not as a bare stream error.
class TSaveStream : public THandleStream {
  QM_CLASS(TSaveStream, THandleStream)
 public:
  explicit TSaveStream(THandle handle) : THandleStream(handle) {}
  Integer Write(const void* buffer, Integer count) override {
    errno = 0;
    Integer n = THandleStream::Write(buffer, count);
    if (n < count && FError == 0) FError = errno ? errno : EIO;
    return n;
  }
  int FError = 0;
};
QM_CLASS_IMPL(TSaveStream)

// An unnamed file in `dir`, given a name only once it is whole, so that a
// save killed half-way leaves nothing behind; -1 where the file system
// cannot make one.
int OpenUnnamed(const std::string& dir, unsigned mode) {
#ifdef O_TMPFILE
  return ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
  (void)dir;
  (void)mode;
  return -1;
#endif
}

// Gives the unnamed file `fd` the name `path`; false (errno set) when it cannot.
bool LinkUnnamed(int fd, const std::string& path) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
#ifdef AT_EMPTY_PATH
  // Without /proc; this needs a privilege most processes lack.
  int err = errno;
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  errno = err;
#endif
  return false;
}

std::string TempName(const std::string& dir, const std::string& name) {
  static std::atomic<unsigned> counter{0};
  return dir + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

}  // namespace

void WriteWhole(TStream* stream, const void* buffer, size_t count) {
  const auto* p = static_cast<const uint8_t*>(buffer);
  for (size_t done = 0; done < count;) {
    auto n = static_cast<Integer>(std::min<size_t>(count - done, kMaxChunk));
    stream->WriteBuffer(p + done, n);
    done += static_cast<size_t>(n);
  }
}

void WriteFileWhole(const String& fileName, const std::function<void(TStream*)>& write,
                    unsigned newFileMode) {
  auto fail = [&](const String& reason) {
    throw EFCreateError(Format(SFCreateError, {fileName, reason}));
  };
  auto failWith = [&](int err) { fail(SysErrorMessage(err)); };
  // A link is replaced at its target, so the link itself stays; a link that
  // leads nowhere is refused rather than replaced by a file of its own.
  std::string target = UTF8Encode(ResolvePathCase(fileName));
  struct stat link;
  bool isLink = ::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  if (char* real = ::realpath(target.c_str(), nullptr)) {
    target = real;
    std::free(real);
  } else if (isLink) {
    failWith(errno);
  }
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  struct stat old;
  bool replacing = ::stat(target.c_str(), &old) == 0;
  // Only a regular file is ever replaced: a folder, a pipe or a device at
  // the name stays what it is (as root, /dev/null would become a file).
  if (replacing && S_ISDIR(old.st_mode)) failWith(EISDIR);
  if (replacing && !S_ISREG(old.st_mode)) fail(SNotRegularFile);
  // A file we may not write stays as it is, as it would on Windows, even
  // though its folder would let us rename over it.
  if (replacing && ::access(target.c_str(), W_OK) != 0) failWith(errno);
  // Made under no name, or with O_EXCL under a fresh one where the file
  // system has no unnamed files, so that the system's umask applies to a
  // new file as it would to one written in place.
  std::string temp;
  int fd = OpenUnnamed(dir, newFileMode);
  bool unnamed = fd >= 0;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TempName(dir, name);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) failWith(errno);
  try {
    if (replacing) {
      // The new file takes the old one's place with its owner and permissions;
      // where the owner cannot be given (not root), the file stays ours.
      int owned = ::fchown(fd, old.st_uid, old.st_gid);
      (void)owned;
      ::fchmod(fd, old.st_mode & 07777);
    }
    {
      TOwned<TSaveStream> stream = MakeOwned<TSaveStream>(static_cast<THandle>(fd));
      try {
        write(stream.get());
      } catch (const EWriteError&) {
        if (stream->FError) failWith(stream->FError);
        throw;
      }
      if (stream->FError) failWith(stream->FError);
    }
    if (::fsync(fd) != 0) failWith(errno);
    if (unnamed) {
      for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TempName(dir, name);
        if (LinkUnnamed(fd, temp)) break;
        if (errno != EEXIST) failWith(errno);
        temp.clear();
      }
      if (temp.empty()) failWith(EEXIST);
    }
    int rc = ::close(fd);
    fd = -1;
    if (rc != 0) failWith(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) failWith(errno);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    throw;
  }
}

QM_CLASS_IMPL(TStream)
QM_CLASS_IMPL(THandleStream)
QM_CLASS_IMPL(TFileStream)
QM_CLASS_IMPL(TCustomMemoryStream)
QM_CLASS_IMPL(TMemoryStream)
QM_CLASS_IMPL(TBytesStream)
QM_CLASS_IMPL(TStringStream)
QM_CLASS_IMPL(TBinaryReader)
QM_CLASS_IMPL(TBinaryWriter)
