/*
 * Drives the stream classes, the whole-file writer, the binary reader and writer and the resource
 * lookup, and compares the bytes, positions, exceptions and messages that come out. The plain
 * tests work in memory, while those on the StreamFiles fixture use a temporary folder and read the
 * result back from disk. Two stream descendants serve as probes: one replaces the allocator of a
 * memory stream, the other counts bytes without touching them. Positions carry over from one call
 * to the next inside a test, so the order of the statements is part of what is checked. The tests
 * that change the umask, a resource limit or a signal handler alter the whole process and put the
 * old value back before they check results.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"

#include "MessageOf.h"
#include "TempFolder.h"

namespace {

// GoogleTest builds a new fixture object for each test, so no file made by one test is seen by
// another.
class StreamFiles : public ::testing::Test {
 protected:
  TTempFolder Tmp;
};

// Takes the whole content by its size, whatever the position is, so NUL bytes are kept. The result
// is a copy and stays valid when the stream later reallocates.
std::string Contents(TCustomMemoryStream* s) {
  return std::string(static_cast<const char*>(s->Memory()), static_cast<size_t>(s->Size()));
}

// A memory stream with an allocator of its own that gives exactly what is
// asked, as an image library's stream does, and can be told to fail.
class TExactStream : public TMemoryStream {
  QM_CLASS(TExactStream, TMemoryStream)
 public:
  // Clear must run here: once the base destructor has started, a virtual call no longer reaches
  // this class's Realloc, and the block has to be released by the allocator that made it.
  ~TExactStream() override { Clear(); }
  // Requested capacities in order, refused ones included, because the request is noted before the
  // limit is checked.
  std::vector<NativeInt> Asked;
  // Largest capacity granted. The default refuses nothing; a test lowers it to make the next
  // growth fail.
  NativeInt Limit = std::numeric_limits<NativeInt>::max();

 protected:
  // The capacity is passed by reference and may be changed here. The new block is returned rather
  // than stored, so Memory() still gives the old block throughout this method.
  void* Realloc(NativeInt& newCapacity) override {
    Asked.push_back(newCapacity);
    // Throwing before anything is allocated or freed leaves the old block and its content as they
    // were.
    if (newCapacity > Limit) throw EStreamError(u"Out of memory while expanding memory stream");
    if (newCapacity <= 0) {
      std::free(Memory());
      newCapacity = 0;
      return nullptr;
    }
    void* p = std::malloc(static_cast<size_t>(newCapacity));
    // Copies the smaller of content and new capacity: growing from 5 to 11 copies 5 bytes,
    // shrinking from 5 to 2 would copy 2. On the first allocation there is no old block to copy
    // from.
    if (Memory()) std::memcpy(p, Memory(), static_cast<size_t>(std::min<Int64>(Size(), newCapacity)));
    std::free(Memory());
    return p;
  }
};
QM_CLASS_IMPL(TExactStream)

}  // namespace

TEST(Streams, MemoryStreamSeeksFromEachOrigin) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  s->WriteBuffer("0123456789", 10);
  // The rows depend on each other, since a successful read moves the position on by one. After row
  // one reads at 3 the position is 4, so 2 from the current place gives 6; after the read at the
  // end stays at 10, -3 gives 7. Seeking to 20 is allowed and reads nothing.
  struct TCase {
    Int64 Offset;
    TSeekOrigin Origin;
    Int64 Expected;
    char Next;  // the byte read there, 0 for none
  } cases[] = {
      {3, soBeginning, 3, '3'}, {2, soCurrent, 6, '6'}, {-1, soEnd, 9, '9'},
      {0, soEnd, 10, 0},        {-3, soCurrent, 7, '7'}, {20, soBeginning, 20, 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(s->Seek(c.Offset, c.Origin), c.Expected);
    char b = 0;
    Integer n = s->Read(&b, 1);
    // Zero can stand for "no byte" because the content is made of digit characters, and b is reset
    // before each read.
    EXPECT_EQ(n, c.Next ? 1 : 0);
    EXPECT_EQ(b, c.Next);
  }
  // Without reads in between the steps add up directly: 4, then 4 + 1 = 5, then 10 - 2 = 8. The
  // end still counts as 10, so the earlier seek to 20 did not enlarge the stream.
  EXPECT_EQ(s->Seek(Integer(4), soFromBeginning), 4);
  EXPECT_EQ(s->Seek(Integer(1), soFromCurrent), 5);
  EXPECT_EQ(s->Seek(Integer(-2), soFromEnd), 8);
  // A seek that would overflow the position fails and keeps it.
  EXPECT_EQ(s->Seek(std::numeric_limits<Int64>::max(), soCurrent), -1);
  EXPECT_EQ(s->Position(), 8);
}

TEST(Streams, MemoryStreamWritesPastTheEndFillWithZeros) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  s->WriteBuffer("ab", 2);
  // Two bytes are stored, so writing at position 5 leaves a gap at 2, 3 and 4 that must read as
  // zeros, and the size becomes 6.
  s->SetPosition(5);
  s->WriteBuffer("z", 1);
  // The length is given because a string built from the bare literal would stop at the first NUL,
  // after "ab".
  EXPECT_EQ(Contents(s.get()), std::string("ab\0\0\0z", 6));
  s->SetSize(8);
  EXPECT_EQ(Contents(s.get()), std::string("ab\0\0\0z\0\0", 8));
  s->SetSize(1);
  EXPECT_EQ(Contents(s.get()), "a");
  EXPECT_EQ(s->Position(), 1);  // a position past the new end moves back to it
  EXPECT_THROW(s->SetSize(-1), EStreamError);
}

TEST(Streams, ReadBufferAndWriteBufferRaiseWhenShort) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  s->WriteBuffer("abc", 3);
  s->SetPosition(1);
  char buf[8];
  // From position 1 two bytes are left of three, so a request for 3 falls short.
  EXPECT_EQ(MessageOf<EReadError>([&] { s->ReadBuffer(buf, 3); }), u"Stream read error");
  // Static storage keeps the bytes valid after the test returns, when the registration still
  // exists.
  static const uint8_t data[] = {1, 2, 3};
  RegisterResource(u"RCDATA", u"STREAMS_SHORT", data, sizeof data);
  TOwned<TResourceStream> ro(NewObject<TResourceStream>(nullptr, u"streams_short", u"rcdata"));
  EXPECT_EQ(MessageOf<EStreamError>([&] { ro->WriteBuffer("x", 1); }), u"Can't write to a read-only resource stream");

  TBytes bytes(4);
  // The range is checked against the array: offset 2 plus 3 bytes ends at 5, past the 4 elements.
  // The write below also ends at 5.
  EXPECT_THROW(s->ReadBuffer(bytes, 2, 3), EReadError);  // beyond the array
  EXPECT_THROW(s->WriteBuffer(bytes, 3, 2), EWriteError);
}

TEST(Streams, CapacityBelowTheSizeCutsTheContent) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  s->WriteBuffer("abcdef", 6);
  // A capacity under the size is not refused for a memory stream, unlike for a string list; the
  // six bytes are dropped and the block is released.
  s->SetCapacity(0);
  EXPECT_EQ(s->Size(), 0);
  EXPECT_EQ(s->Memory(), nullptr);
  s->SetPosition(0);
  char b;
  EXPECT_EQ(s->Read(&b, 1), 0);
}

TEST(Streams, ReallocHookIsTheOnlyAllocator) {
  TOwned<TExactStream> s = MakeOwned<TExactStream>();
  s->WriteBuffer("hello", 5);
  ASSERT_FALSE(s->Asked.empty());
  // The hook is asked for the exact number of bytes, with no spare room added, and Capacity agrees
  // with what it granted.
  EXPECT_EQ(s->Asked.back(), 5);
  EXPECT_EQ(s->Capacity(), 5);
  // Appending six bytes to five needs 11, which is over this limit.
  s->Limit = 6;
  EXPECT_EQ(MessageOf<EStreamError>([&] { s->WriteBuffer(" world", 6); }),
            u"Out of memory while expanding memory stream");
  EXPECT_EQ(Contents(s.get()), "hello");  // a failed growth changes nothing
  s->Clear();
  // Releasing memory also passes through the hook, as a request for 0, so a descendant frees what
  // it allocated itself.
  EXPECT_EQ(s->Asked.back(), 0);
}

TEST(Streams, BaseAllocatorReportsAnImpossibleSize) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  s->WriteBuffer("kept", 4);
  // The failure has to arrive as a stream error with a message, not as a bare allocation failure,
  // and the four bytes must survive it.
  EXPECT_EQ(MessageOf<EStreamError>([&] { s->SetSize(std::numeric_limits<Int64>::max()); }),
            u"Out of memory while expanding memory stream");
  EXPECT_EQ(Contents(s.get()), "kept");
}

TEST(Streams, BytesAndStringStreams) {
  TOwned<TBytesStream> b = MakeOwned<TBytesStream>(TBytes{'x', 'y'});
  EXPECT_EQ(b->Size(), 2);
  // Moving to the end first makes the write append at index 2.
  b->Seek(Int64(0), soEnd);
  b->WriteBuffer("z", 1);
  EXPECT_EQ(Contents(b.get()), "xyz");
  // The array may be longer than the content because of spare capacity, hence "at least 3"; Size()
  // tells how much of it counts.
  EXPECT_GE(b->Bytes().size(), 3u);
  EXPECT_EQ(b->Bytes()[2], 'z');

  TOwned<TStringStream> ansi = MakeOwned<TStringStream>(u"caf\u00e9");
  EXPECT_EQ(ansi->Size(), 4);  // one byte a character in the default code page
  EXPECT_EQ(ansi->ReadString(2), u"ca");
  // Two characters are left, and asking for ten returns those instead of raising. The reads end at
  // position 4, so the text written next is appended.
  EXPECT_EQ(ansi->ReadString(10), u"f\u00e9");
  ansi->WriteString(u"!");
  EXPECT_EQ(ansi->DataString(), u"caf\u00e9!");

  TOwned<TStringStream> utf8 = MakeOwned<TStringStream>(u"\u20ac", TEncoding::UTF8());
  // The euro sign takes three bytes in UTF-8, and no byte order mark is put in front of them.
  EXPECT_EQ(Contents(utf8.get()), "\xE2\x82\xAC");
  EXPECT_EQ(utf8->DataString(), u"\u20ac");
}

TEST(Streams, CopyFromCopiesAllOrPart) {
  TOwned<TStringStream> src = MakeOwned<TStringStream>(u"0123456789");
  TOwned<TMemoryStream> dst = MakeOwned<TMemoryStream>();
  // A position in the middle makes the rewind visible: copying from 7 would give 3 bytes instead
  // of 10.
  src->SetPosition(7);
  EXPECT_EQ(dst->CopyFrom(src.get(), 0), 10);  // 0 copies the whole source from its start
  EXPECT_EQ(Contents(dst.get()), "0123456789");
  src->SetPosition(2);
  dst->Clear();
  EXPECT_EQ(dst->CopyFrom(src.get(), 3), 3);
  EXPECT_EQ(Contents(dst.get()), "234");
  // The last copy left the source at 5 with five bytes to go. A given count is a demand, so a
  // shortfall raises instead of returning a smaller number.
  EXPECT_THROW(dst->CopyFrom(src.get(), 100), EReadError);

  // Larger than one copy buffer.
  TOwned<TMemoryStream> big = MakeOwned<TMemoryStream>();
  std::string data(200000, '\0');
  // Neighbouring bytes differ and wrap at 256 (i = 37 gives 259, stored as 3), so chunks joined
  // one byte off would not compare equal.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  big->WriteBuffer(data.data(), static_cast<Integer>(data.size()));
  TOwned<TMemoryStream> copy = MakeOwned<TMemoryStream>();
  copy->CopyFrom(big.get(), 0);
  EXPECT_EQ(Contents(copy.get()), data);
}

TEST_F(StreamFiles, FileStreamCreatesReopensAndResizes) {
  {
    // The block ends the stream's life and closes the file before its content is read back by
    // name.
    TOwned<TFileStream> f = MakeOwned<TFileStream>(Tmp.Name("a.bin"), fmCreate);
    f->WriteBuffer("hello world", 11);
    EXPECT_EQ(f->Size(), 11);
    // Cutting the file also pulls the position back, from 11 to 5; otherwise the next write would
    // leave a gap.
    f->SetSize(5);
    EXPECT_EQ(f->Position(), 5);
  }
  EXPECT_EQ(Tmp.Read("a.bin"), "hello");
  {
    // Opening for reading and writing keeps the five bytes already there, so the mark added at the
    // end makes six.
    TOwned<TFileStream> f = MakeOwned<TFileStream>(Tmp.Name("a.bin"), fmOpenReadWrite | fmShareDenyNone);
    f->Seek(Int64(0), soEnd);
    f->WriteBuffer("!", 1);
    f->SetPosition(0);
    char buf[6] = {};
    f->ReadBuffer(buf, 6);
    EXPECT_EQ(std::string(buf, 6), "hello!");
    EXPECT_THROW(f->ReadBuffer(buf, 1), EReadError);
  }
  {
    TOwned<TFileStream> f = MakeOwned<TFileStream>(Tmp.Name("a.bin"), fmOpenRead);
    // Write reports a refused write by its count of 0; WriteBuffer turns that short count into an
    // exception.
    EXPECT_EQ(f->Write("x", 1), 0);  // opened for reading only
    EXPECT_THROW(f->WriteBuffer("x", 1), EWriteError);
  }
  // fmCreate empties an existing file.
  MakeOwned<TFileStream>(Tmp.Name("a.bin"), fmCreate | fmShareExclusive);
  // The temporary stream above is destroyed at the end of its statement, so the file is closed by
  // now.
  EXPECT_EQ(Tmp.Read("a.bin"), "");
}

TEST_F(StreamFiles, FileStreamFindsANameWrittenInAnotherCase) {
  std::filesystem::create_directory(Tmp.Path() + "/Src");
  // The temporary output stream closes at the end of this statement, so the text is on disk before
  // the file is opened below.
  std::ofstream(Tmp.Path() + "/Src/Unit1.PAS") << "unit Unit1;";
  // Both the folder and the file differ in case from the names on disk, and a backslash separates
  // them.
  TOwned<TFileStream> f = MakeOwned<TFileStream>(Tmp.Name("src\\unit1.pas"), fmOpenRead);
  EXPECT_EQ(f->Size(), 11);
}

TEST_F(StreamFiles, FileStreamFailuresNameTheFileAndTheReason) {
  String missing = Tmp.Name("missing.txt");
  EXPECT_EQ(MessageOf<EFOpenError>([&] { MakeOwned<TFileStream>(missing, fmOpenRead); }),
            u"Cannot open file \"" + missing + u"\". No such file or directory");
  // Here the parent folder is what is missing, yet the message names the full path that was asked
  // for.
  String nowhere = Tmp.Name("no/such/folder/x.txt");
  EXPECT_EQ(MessageOf<EFCreateError>([&] { MakeOwned<TFileStream>(nowhere, fmCreate); }),
            u"Cannot create file \"" + nowhere + u"\". No such file or directory");
  // A folder is not a file, as on Windows.
  EXPECT_THROW(MakeOwned<TFileStream>(UTF8ToString(Tmp.Path()), fmOpenRead), EFOpenError);
  // Both are stream errors for callers that catch broadly.
  EXPECT_THROW(MakeOwned<TFileStream>(missing, fmOpenRead), EStreamError);
}

TEST_F(StreamFiles, MemoryStreamLoadsAndSavesFiles) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  // A NUL in the middle shows that the length, not a terminator, decides what is saved and loaded.
  s->WriteBuffer("a\0b", 3);
  s->SaveToFile(Tmp.Name("m.bin"));
  TOwned<TMemoryStream> t = MakeOwned<TMemoryStream>();
  t->LoadFromFile(Tmp.Name("m.bin"));
  EXPECT_EQ(Contents(t.get()), std::string("a\0b", 3));
  EXPECT_THROW(t->LoadFromFile(Tmp.Name("none.bin")), EFOpenError);
}

TEST_F(StreamFiles, WriteFileWholeReplacesOnlyWhenAllWasWritten) {
  Tmp.Write("keep.txt", "old content");
  // A writer that fails half-way leaves the old file and no stray file behind.
  EXPECT_THROW(WriteFileWhole(Tmp.Name("keep.txt"),
                              [](TStream* s) {
                                // Some bytes are written before the throw, so an implementation
                                // that wrote straight into the target would already have damaged
                                // it.
                                s->WriteBuffer("new", 3);
                                throw EWriteError(u"Stream write error");
                              }),
               EWriteError);
  EXPECT_EQ(Tmp.Read("keep.txt"), "old content");
  size_t files = 0;
  // Adds 1 for each regular file; a forgotten temporary file would make the sum 2.
  for (auto& e : std::filesystem::directory_iterator(Tmp.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  // A memory stream saves through the same road.
  TOwned<TMemoryStream> m = MakeOwned<TMemoryStream>();
  m->WriteBuffer("fresh", 5);
  m->SaveToFile(Tmp.Name("keep.txt"));
  EXPECT_EQ(Tmp.Read("keep.txt"), "fresh");
  EXPECT_THROW(m->SaveToFile(Tmp.Name("no/such/folder/x.bin")), EFCreateError);
}

TEST_F(StreamFiles, WriteFileWholeReplacesOnlyRegularFiles) {
  // This writer succeeds by itself, so a refusal has to come from WriteFileWhole's look at the
  // target.
  auto save = [](const String& name) {
    WriteFileWhole(name, [](TStream* s) { s->WriteBuffer("new", 3); });
  };
  std::string fifo = Tmp.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(MessageOf<EFCreateError>([&] { save(Tmp.Name("fifo")); }),
            u"Cannot create file \"" + Tmp.Name("fifo") + u"\". Not a regular file");
  // Putting a regular file in its place would have cut off whoever uses the pipe, so it must still
  // be a pipe.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // A link that leads nowhere stays a link, and its target is not made.
  std::filesystem::create_symlink(Tmp.File("gone"), Tmp.File("dangling"));
  EXPECT_EQ(MessageOf<EFCreateError>([&] { save(Tmp.Name("dangling")); }),
            u"Cannot create file \"" + Tmp.Name("dangling") + u"\". No such file or directory");
  EXPECT_TRUE(std::filesystem::is_symlink(Tmp.File("dangling")));
  EXPECT_FALSE(Tmp.Exists("gone"));
  // A link to a pipe is refused as the pipe is; a folder says so.
  std::filesystem::create_symlink(fifo, Tmp.File("to-fifo"));
  EXPECT_THROW(save(Tmp.Name("to-fifo")), EFCreateError);
  std::filesystem::create_directory(Tmp.File("dir"));
  EXPECT_EQ(MessageOf<EFCreateError>([&] { save(Tmp.Name("dir")); }),
            u"Cannot create file \"" + Tmp.Name("dir") + u"\". Is a directory");
  // Just the four things made by this test are left, with no temporary file from the refused
  // saves.
  EXPECT_EQ(Tmp.Entries(), (std::vector<std::string>{"dangling", "dir", "fifo", "to-fifo"}));
}

TEST_F(StreamFiles, WriteFileWholeNamesNoFileUntilItIsWhole) {
  // O_TMPFILE opens a file without a name in the folder. Where the file system cannot do that, a
  // temporary name may be visible while saving, so the check below would not apply.
  int probe = ::open(Tmp.Path().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "the file system has no unnamed files";
  ::close(probe);
  Tmp.Write("keep.txt", "old");
  std::vector<std::string> during;
  WriteFileWhole(Tmp.Name("keep.txt"), [&](TStream* s) {
    s->WriteBuffer("new", 3);
    // Taken inside the writer, after bytes were written but before the save is complete.
    during = Tmp.Entries();
  });
  // A save killed while writing would have left nothing beside the file.
  EXPECT_EQ(during, std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(Tmp.Read("keep.txt"), "new");
  // The mask belongs to the process, so it is fixed for one call and restored at once. With 022,
  // the requested 0666 becomes 0644.
  mode_t oldMask = ::umask(022);
  WriteFileWhole(Tmp.Name("fresh.txt"), [](TStream* s) { s->WriteBuffer("x", 1); }, 0666);
  ::umask(oldMask);
  struct stat st;
  ASSERT_EQ(::stat(Tmp.File("fresh.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(Tmp.Entries(), (std::vector<std::string>{"fresh.txt", "keep.txt"}));
}

TEST_F(StreamFiles, WriteFileWholeSaysWhyTheFileCouldNotBeWritten) {
  Tmp.Write("keep.txt", "old content");
  // A file-size limit stands in for a full disk: both fail the write itself.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Lowering just the soft limit leaves the hard one in place, so the old value can be set again
  // without privileges.
  small.rlim_cur = 4096;
  // By default this signal ends the process; when it is ignored, the write fails with an error
  // code instead.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The message is kept and checked after the limit is lifted, so that the test's own output is
  // not subject to it.
  String message = MessageOf<EFCreateError>([&] {
    WriteFileWhole(Tmp.Name("keep.txt"), [](TStream* s) {
      // At 10000 bytes the block passes the limit of 4096 part of the way through.
      std::string block(10000, 'x');
      s->WriteBuffer(block.data(), static_cast<Integer>(block.size()));
    });
  });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  // The failed write surfaces as a create error that carries the system's reason, so the user
  // learns more than that a write fell short.
  EXPECT_EQ(message, u"Cannot create file \"" + Tmp.Name("keep.txt") + u"\". File too large");
  EXPECT_EQ(Tmp.Read("keep.txt"), "old content");
  EXPECT_EQ(Tmp.Entries(), std::vector<std::string>{"keep.txt"});
}

// Counts what is written to it without keeping (or reading) a byte.
class TCountingStream : public TStream {
  QM_CLASS(TCountingStream, TStream)
 public:
  Integer Read(void*, Integer) override { return 0; }
  Integer Write(const void*, Integer count) override {
    // A size of 2^31 or more forced into the 32-bit count could turn negative or zero. Such a call
    // fails the test, as does a pointless write for size 0.
    if (count <= 0) ADD_FAILURE() << "a write of " << count << " bytes";
    FTotal += static_cast<uint64_t>(count);
    return count;
  }
  Int64 Seek(Int64, TSeekOrigin) override { return static_cast<Int64>(FTotal); }
  uint64_t FTotal = 0;
};
QM_CLASS_IMPL(TCountingStream)

TEST(Streams, WriteWholeWritesSizesAboveThirtyTwoBitsWhole) {
  // The buffer is never read by this stream, so its size can be any.
  static const char block[1] = {0};
  // The sizes straddle the limits of a 32-bit count: INT_MAX is the largest that fits, 3 << 30
  // would turn negative, and (4 << 30) + 7 would be cut down to 7.
  for (uint64_t size : {uint64_t{0}, uint64_t{5}, uint64_t{INT_MAX}, (uint64_t{3} << 30), (uint64_t{4} << 30) + 7}) {
    TOwned<TCountingStream> s = MakeOwned<TCountingStream>();
    WriteWhole(s.get(), block, static_cast<size_t>(size));
    EXPECT_EQ(s->FTotal, size);
  }
}

TEST(Streams, BinaryWriterAndReaderRoundTrip) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  {
    TOwned<TBinaryWriter> w = MakeOwned<TBinaryWriter>(s.get());
    w->Write(true);
    // The casts choose the overload and with it the number of bytes written. No type tags are
    // stored, so the reads below must come in the same order with the same types.
    w->Write(uint8_t(200));
    w->Write(int8_t(-5));
    w->Write(int16_t(-1234));
    w->Write(uint16_t(54321));
    w->Write(int32_t(-123456789));
    w->Write(uint32_t(4000000000u));
    w->Write(int64_t(-1234567890123LL));
    w->Write(uint64_t(18000000000000000000ULL));
    w->Write(1.5f);
    w->Write(-2.25);
    w->Write(u'\u00e9');
    w->Write(u"caf\u00e9 \U0001F600");
    w->Write(String());
    w->Write(TBytes{9, 8, 7});
  }
  s->SetPosition(0);
  TOwned<TBinaryReader> r = MakeOwned<TBinaryReader>(s.get());
  EXPECT_TRUE(r->ReadBoolean());
  EXPECT_EQ(r->ReadByte(), 200);
  EXPECT_EQ(r->ReadShortInt(), -5);
  EXPECT_EQ(r->ReadInt16(), -1234);
  EXPECT_EQ(r->ReadUInt16(), 54321);
  EXPECT_EQ(r->ReadInt32(), -123456789);
  EXPECT_EQ(r->ReadUInt32(), 4000000000u);
  EXPECT_EQ(r->ReadInt64(), -1234567890123LL);
  EXPECT_EQ(r->ReadUInt64(), 18000000000000000000ULL);
  EXPECT_EQ(r->ReadSingle(), 1.5f);
  EXPECT_EQ(r->ReadDouble(), -2.25);
  // Peeking does not consume the character; the ReadChar after it returns the same one.
  EXPECT_EQ(r->PeekChar(), 0xE9);
  EXPECT_EQ(r->ReadChar(), u'\u00e9');
  EXPECT_EQ(r->ReadString(), u"caf\u00e9 \U0001F600");
  EXPECT_EQ(r->ReadString(), u"");
  // The raw bytes were written without a length, so the reader takes up to ten and gets the three
  // that are left.
  EXPECT_EQ(r->ReadBytes(10), (TBytes{9, 8, 7}));  // fewer at the end
  EXPECT_EQ(r->PeekChar(), -1);
  EXPECT_THROW(r->ReadByte(), EReadError);
}

TEST(Streams, SevenBitIntegersUseTheShortestForm) {
  // Seven bits go into a byte, lowest first, and the high bit says that more follow. 128 is 1 <<
  // 7, giving 0x80 then 0x01. -1 is taken as 32 set bits: four full groups make 28, and the last
  // four give 0x0F.
  struct TCase {
    Integer Value;
    TBytes Bytes;
  } cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {16384, {0x80, 0x80, 0x01}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
  };
  for (const TCase& c : cases) {
    TOwned<TBytesStream> s = MakeOwned<TBytesStream>();
    TOwned<TBinaryWriter> w = MakeOwned<TBinaryWriter>(s.get());
    w->Write7BitEncodedInt(c.Value);
    // Compared up to Size() because the array can hold spare capacity behind the content.
    EXPECT_EQ(TBytes(s->Bytes().begin(), s->Bytes().begin() + s->Size()), c.Bytes);
    s->SetPosition(0);
    TOwned<TBinaryReader> r = MakeOwned<TBinaryReader>(s.get());
    EXPECT_EQ(r->Read7BitEncodedInt(), c.Value);
  }
}

TEST(Streams, BinaryReaderRejectsDamagedData) {
  // Six continuation bytes: no 32-bit integer is that long.
  TOwned<TBytesStream> bad = MakeOwned<TBytesStream>(TBytes{0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
  EXPECT_EQ(MessageOf<EStreamError>([&] { MakeOwned<TBinaryReader>(bad.get())->Read7BitEncodedInt(); }),
            u"Invalid 7 bit integer stream encoding");
  // A string that claims two gigabytes in a stream of a few bytes.
  TOwned<TBytesStream> huge = MakeOwned<TBytesStream>(TBytes{0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'});
  // The prefix decodes to 28 set bits plus 7 << 28, which is 2147483647. That is a valid length,
  // so the error has to come from the missing bytes, not from the prefix.
  EXPECT_THROW(MakeOwned<TBinaryReader>(huge.get())->ReadString(), EReadError);
  TOwned<TBytesStream> cut = MakeOwned<TBytesStream>(TBytes{0x05, 'a', 'b'});
  EXPECT_THROW(MakeOwned<TBinaryReader>(cut.get())->ReadString(), EReadError);
  TOwned<TBytesStream> half = MakeOwned<TBytesStream>(TBytes{0x01, 0x02, 0x03});
  EXPECT_THROW(MakeOwned<TBinaryReader>(half.get())->ReadInt32(), EReadError);
}

// Every character comes whole and nothing after a damaged one is lost; a
// character beyond the basic plane comes as its two surrogates.
TEST(Streams, BinaryReaderReadsUtf8CharactersWhole) {
  // A sequence cut short counts as one damaged character, and the byte that broke it is read
  // afresh: E2 82 'a' gives one replacement and then 'a'. After E0 the byte 80 is not allowed, so
  // the two are replaced separately; F4 90 lies beyond U+10FFFF and gives four.
  struct TCase {
    TBytes Bytes;
    String Chars;
  } cases[] = {
      {{0xE2, 0x82, 0xAC, 'a'}, u"\u20ACa"},
      {{0xF0, 0x9F, 0x98, 0x80, 'a'}, u"\U0001F600a"},
      {{0x80, 'a', 'b', 'c'}, u"\uFFFDabc"},
      {{0xE2, 0x82, 'a', 'b'}, u"\uFFFDab"},
      {{0xE0, 0x80, 'a'}, u"\uFFFD\uFFFDa"},
      {{0xF4, 0x90, 0x80, 0x80}, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {{'a', 0xE2, 0x82}, u"a\uFFFD"},
  };
  for (const TCase& c : cases) {
    TOwned<TBytesStream> s = MakeOwned<TBytesStream>(c.Bytes);
    TOwned<TBinaryReader> r = MakeOwned<TBinaryReader>(s.get());
    String chars;
    while (r->PeekChar() != -1) chars += r->ReadChar();
    EXPECT_EQ(chars, c.Chars) << chars.size();
    // Peeking ahead must leave no byte unread and none counted twice.
    EXPECT_EQ(s->Position(), s->Size());
  }
  // The low surrogate belongs to the place after the character: a read in
  // between drops it.
  TOwned<TBytesStream> s = MakeOwned<TBytesStream>(TBytes{0xF0, 0x9F, 0x98, 0x80, 'a', 'b'});
  TOwned<TBinaryReader> r = MakeOwned<TBinaryReader>(s.get());
  // U+1F600 is the pair D83D DE00. The first read consumes the four bytes and leaves DE00 pending;
  // ReadByte then takes 'a' and discards it, so the next character is 'b'.
  EXPECT_EQ(r->ReadChar(), u'\xD83D');
  EXPECT_EQ(r->ReadByte(), 'a');
  EXPECT_EQ(r->ReadChar(), u'b');
}

TEST(Streams, ReaderOwnsItsStreamWhenAsked) {
  // Held as a raw pointer because the true below hands the stream to the reader; a second owner
  // would free it twice.
  auto* s = NewObject<TBytesStream>(TBytes{1});
  TOwned<TBinaryReader> r = MakeOwned<TBinaryReader>(s, nullptr, true);
  EXPECT_EQ(r->ReadByte(), 1);
  r.reset();  // frees the stream; the leak checker would see it otherwise
}

TEST(Streams, ResourcesAreFoundByTypeAndNameWithoutRegardToCase) {
  static const char text[] = "object Form1: TForm1 end";
  // One is taken off so that the literal's terminating NUL is not part of the resource.
  RegisterResource(u"RCDATA", u"TFORM1", text, sizeof text - 1);
  TResourceData data;
  ASSERT_TRUE(FindResourceData(u"rcdata", u"TForm1", data));
  EXPECT_EQ(data.Size, sizeof text - 1);
  // The type is part of the key: the same name under another type is not found.
  EXPECT_FALSE(FindResourceData(u"BITMAP", u"TFORM1", data));

  TOwned<TResourceStream> s(NewObject<TResourceStream>(nullptr, u"tform1", u"RCDATA"));
  EXPECT_EQ(Contents(s.get()), text);

  static const uint8_t id[] = {42};
  // A numeric resource is registered under its number written as text after a '#', and
  // CreateFromID(101) finds it there.
  RegisterResource(u"RCDATA", u"#101", id, 1);
  TOwned<TResourceStream> byId(TResourceStream::CreateFromID(nullptr, 101, u"RCDATA"));
  EXPECT_EQ(byId->Size(), 1);

  EXPECT_EQ(MessageOf<EResNotFound>([&] { TOwned<TResourceStream>(NewObject<TResourceStream>(nullptr, u"NOPE", u"RCDATA")); }),
            u"Resource NOPE not found");
}
