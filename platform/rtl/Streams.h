#pragma once
// Streams: the byte sources and sinks that files, memory blocks, strings and
// embedded resources are read and written through.
//
// Counts of one Read or Write are 32-bit as in Pascal; positions and sizes
// are 64-bit. ReadBuffer/WriteBuffer move all bytes or raise EReadError
// "Stream read error" / EWriteError "Stream write error".

#include <cstddef>
#include <functional>

#include "platform/rtl/Forward.h"
#include "platform/rtl/Objects.h"

// An operating-system file handle (a POSIX descriptor here).
using THandle = NativeUInt;

enum class TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };
inline constexpr TSeekOrigin soBeginning = TSeekOrigin::soBeginning;
inline constexpr TSeekOrigin soCurrent = TSeekOrigin::soCurrent;
inline constexpr TSeekOrigin soEnd = TSeekOrigin::soEnd;
// The older word-sized origins of Seek(Longint, Word).
inline constexpr Word soFromBeginning = 0;
inline constexpr Word soFromCurrent = 1;
inline constexpr Word soFromEnd = 2;

// Open modes of TFileStream: one access mode or'ed with one share mode.
inline constexpr Word fmCreate = 0xFF00;
inline constexpr Word fmOpenRead = 0x0000;
inline constexpr Word fmOpenWrite = 0x0001;
inline constexpr Word fmOpenReadWrite = 0x0002;
inline constexpr Word fmShareCompat = 0x0000;
inline constexpr Word fmShareExclusive = 0x0010;
inline constexpr Word fmShareDenyWrite = 0x0020;
inline constexpr Word fmShareDenyRead = 0x0030;
inline constexpr Word fmShareDenyNone = 0x0040;

class TStream : public TObject {
  QM_CLASS(TStream, TObject)
 public:
  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual Integer Read(void* buffer, Integer count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual Integer Write(const void* buffer, Integer count) = 0;
  virtual Int64 Seek(Int64 offset, TSeekOrigin origin) = 0;
  Int64 Seek(Integer offset, Word origin);

  Integer Read(TBytes& buffer, Integer offset, Integer count);
  Integer Write(const TBytes& buffer, Integer offset, Integer count);
  void ReadBuffer(void* buffer, Integer count);
  void WriteBuffer(const void* buffer, Integer count);
  void ReadBuffer(TBytes& buffer, Integer count) { ReadBuffer(buffer, 0, count); }
  void ReadBuffer(TBytes& buffer, Integer offset, Integer count);
  void WriteBuffer(const TBytes& buffer, Integer count) { WriteBuffer(buffer, 0, count); }
  void WriteBuffer(const TBytes& buffer, Integer offset, Integer count);

  // Copies count bytes from source's position; count 0 copies the whole
  // source from its start. Returns the bytes copied.
  Int64 CopyFrom(TStream* source, Int64 count);

  Int64 Position() { return Seek(Int64(0), soCurrent); }
  void SetPosition(Int64 pos) { Seek(pos, soBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 newSize);
};

// A stream over a file handle it does not own.
class THandleStream : public TStream {
  QM_CLASS(THandleStream, TStream)
 public:
  explicit THandleStream(THandle handle) : FHandle(handle) {}
  THandle Handle() const { return FHandle; }
  Integer Read(void* buffer, Integer count) override;
  Integer Write(const void* buffer, Integer count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  using TStream::Seek;
  Int64 Size() override;
  void SetSize(Int64 newSize) override;

 protected:
  THandle FHandle;
};

// A stream over a named file. fmCreate makes the file (or empties an existing
// one); otherwise the file must exist. A name that does not exist as written
// resolves without regard to case (see ResolvePathCase in Files.h). Share
// modes are accepted as flags: POSIX has no mandatory share locks, so they
// deny nothing. Failures raise EFCreateError "Cannot create file \"%s\". %s"
// or EFOpenError "Cannot open file \"%s\". %s" with the system's reason.
class TFileStream : public THandleStream {
  QM_CLASS(TFileStream, THandleStream)
 public:
  TFileStream(const String& fileName, Word mode);
  TFileStream(const String& fileName, Word mode, Cardinal rights);
  ~TFileStream() override;
  const String& FileName() const { return FFileName; }

 private:
  String FFileName;
};

// A stream over a block of memory it reads from; writing is the business of
// its descendants.
class TCustomMemoryStream : public TStream {
  QM_CLASS(TCustomMemoryStream, TStream)
 public:
  Integer Read(void* buffer, Integer count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  using TStream::Seek;
  Int64 Size() override { return FSize; }
  void* Memory() const { return FMemory; }
  void SaveToStream(TStream* stream);
  void SaveToFile(const String& fileName);

 protected:
  void SetPointer(void* ptr, NativeInt size);
  NativeInt FSize = 0;
  NativeInt FPosition = 0;

 private:
  void* FMemory = nullptr;
};

// A growable stream in memory. Realloc is the one place memory is got and
// given back: a descendant with its own allocator overrides it (and, as C++
// destructors do not dispatch to overrides, calls Clear() in its own
// destructor). A failed allocation raises EStreamError "Out of memory while
// expanding memory stream". Writing past the end fills the gap with zeros.
class TMemoryStream : public TCustomMemoryStream {
  QM_CLASS(TMemoryStream, TCustomMemoryStream)
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;
  void BeforeDestruction() override;

  Integer Write(const void* buffer, Integer count) override;
  void SetSize(Int64 newSize) override;
  void Clear();
  void LoadFromStream(TStream* stream);
  void LoadFromFile(const String& fileName);
  NativeInt Capacity() const { return FCapacity; }
  void SetCapacity(NativeInt newCapacity);

 protected:
  // Returns a block of at least newCapacity bytes holding the first Size
  // bytes of the old one (nil for 0), and may round newCapacity up.
  virtual void* Realloc(NativeInt& newCapacity);
  // For descendants whose block is not the base allocator's: takes a block
  // as it stands, or (nil) lets go of the current one without freeing it.
  void SetMemoryBlock(void* memory, NativeInt size, NativeInt capacity) {
    SetPointer(memory, size);
    FCapacity = capacity;
  }

 private:
  NativeInt FCapacity = 0;
};

// A memory stream whose block is a byte array: Bytes() is the whole block,
// Size() of it in use.
class TBytesStream : public TMemoryStream {
  QM_CLASS(TBytesStream, TMemoryStream)
 public:
  TBytesStream() = default;
  explicit TBytesStream(const TBytes& bytes);
  ~TBytesStream() override;
  const TBytes& Bytes() const { return FBytes; }

 protected:
  void* Realloc(NativeInt& newCapacity) override;

 private:
  TBytes FBytes;
};

// Text as a stream of bytes in an encoding (Default, that is ANSI, unless
// given). The encoding is not owned unless ownsEncoding says so.
class TStringStream : public TBytesStream {
  QM_CLASS(TStringStream, TBytesStream)
 public:
  TStringStream();
  explicit TStringStream(const String& s);
  TStringStream(const String& s, TEncoding* encoding, bool ownsEncoding = false);
  explicit TStringStream(const TBytes& bytes);
  ~TStringStream() override;
  // The whole content decoded, damaged text replaced as TEncoding does.
  String DataString() const;
  // The next count bytes decoded (fewer at the end).
  String ReadString(Integer count);
  void WriteString(const String& s);
  TEncoding* Encoding() const { return FEncoding; }

 private:
  TEncoding* FEncoding;
  bool FOwnsEncoding = false;
};

// Reads the binary forms TBinaryWriter writes: little-endian numbers, a
// string as its byte length in 7-bit groups followed by its bytes in the
// encoding (UTF-8 unless given). Running out of bytes raises EReadError.
class TBinaryReader : public TObject {
  QM_CLASS(TBinaryReader, TObject)
 public:
  explicit TBinaryReader(TStream* stream, TEncoding* encoding = nullptr, bool ownsStream = false);
  ~TBinaryReader() override;
  TBinaryReader(const TBinaryReader&) = delete;
  TBinaryReader& operator=(const TBinaryReader&) = delete;
  TStream* BaseStream() const { return FStream; }
  void Close();

  bool ReadBoolean();
  uint8_t ReadByte();
  int8_t ReadShortInt();
  TBytes ReadBytes(Integer count);
  int16_t ReadInt16();
  uint16_t ReadUInt16();
  int32_t ReadInt32();
  uint32_t ReadUInt32();
  int64_t ReadInt64();
  uint64_t ReadUInt64();
  float ReadSingle();
  double ReadDouble();
  // One character in the reader's encoding. A character beyond the basic
  // plane comes as its two surrogates, one a call, as it does from UTF-16.
  // Damaged UTF-8 gives U+FFFD for each broken sequence and takes no byte
  // that could start the next character.
  Char ReadChar();
  String ReadString();
  Integer Read7BitEncodedInt();
  // The next character without consuming it; -1 at the end.
  Integer PeekChar();

 private:
  template <class T>
  T ReadRaw();
  TStream* FStream;
  TEncoding* FEncoding;
  bool FOwnsStream;
  // The low surrogate of the character ReadChar read last, and where the
  // stream stood after it: another read or a seek drops it.
  Char FPendingChar = 0;
  Int64 FPendingPosition = 0;
};

class TBinaryWriter : public TObject {
  QM_CLASS(TBinaryWriter, TObject)
 public:
  explicit TBinaryWriter(TStream* stream, TEncoding* encoding = nullptr, bool ownsStream = false);
  ~TBinaryWriter() override;
  TBinaryWriter(const TBinaryWriter&) = delete;
  TBinaryWriter& operator=(const TBinaryWriter&) = delete;
  TStream* BaseStream() const { return FStream; }
  void Close();

  void Write(bool value);
  void Write(uint8_t value);
  void Write(int8_t value);
  void Write(int16_t value);
  void Write(uint16_t value);
  void Write(int32_t value);
  void Write(uint32_t value);
  void Write(int64_t value);
  void Write(uint64_t value);
  void Write(float value);
  void Write(double value);
  void Write(Char value);
  void Write(const String& value);
  // Without it a string literal would pick the bool overload.
  void Write(const Char* value) { Write(String(value)); }
  void Write(const TBytes& value);
  void Write(const TBytes& value, Integer index, Integer count);
  void Write7BitEncodedInt(Integer value);
  Int64 Seek(Int64 offset, TSeekOrigin origin) { return FStream->Seek(offset, origin); }

 private:
  TStream* FStream;
  TEncoding* FEncoding;
  bool FOwnsStream;
};

// Writes all `count` bytes to the stream, in pieces that a 32-bit count can
// carry, so that a buffer above 2 GB is written whole (or raises
// EWriteError), never cut to the low bits of its size.
void WriteWhole(TStream* stream, const void* buffer, size_t count);

// Writes a file whole: `write` fills a stream over a new file beside the
// target, which is flushed and renamed over the target only when all of it
// was written, so that a crash, a full disk or an exception never leaves a
// half-written file and the old one stays as it was. The new file has no
// name until it is whole where the file system allows, so that a killed
// save leaves nothing behind. The new file keeps the old one's owner and
// permissions; a file the user may not write is refused as on Windows, and
// so is anything at the name that is not a regular file (a folder, a pipe,
// a device, a link that leads nowhere). A new file gets `newFileMode` less
// the umask. Failures of the file itself raise EFCreateError "Cannot create
// file "%s". %s" with the system's reason ("No space left on device");
// what `write` raises passes through.
void WriteFileWhole(const String& fileName, const std::function<void(TStream*)>& write,
                    unsigned newFileMode = 0666);
