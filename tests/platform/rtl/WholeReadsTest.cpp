#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/WholeReads.h"

#include "TempFolder.h"

namespace {

// Bytes that show where each one came from, so that a read that skips,
// repeats or cuts a block fails the comparison.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// A stream that reports a size of its own choosing, as a stream over a
// growing file or a device does, and hands out at most 1000 bytes a read.
class TSizedStream : public TStream {
 public:
  TSizedStream(std::string bytes, Int64 reported) : FBytes(std::move(bytes)), FReported(reported) {}
  Integer Read(void* buffer, Integer count) override {
    const size_t n = std::min({static_cast<size_t>(count), size_t{1000}, FBytes.size() - FAt});
    FBytes.copy(static_cast<char*>(buffer), n, FAt);
    FAt += n;
    return static_cast<Integer>(n);
  }
  Integer Write(const void*, Integer) override { return 0; }
  Int64 Seek(Int64, TSeekOrigin) override { return static_cast<Int64>(FAt); }
  Int64 Size() override { return FReported; }

 private:
  std::string FBytes;
  Int64 FReported;
  size_t FAt = 0;
};

}  // namespace

TEST(WholeReads, AStreamIsReadToItsEndWhateverSizeItReports) {
  const std::string bytes = Pattern(200000);
  for (Int64 reported : {Int64{0}, Int64{10}, Int64{200000}, Int64{-1}, Int64{1} << 40}) {
    SCOPED_TRACE(reported);
    TSizedStream stream(bytes, reported);
    TByteBlock block;
    ReadWhole(&stream, block);
    EXPECT_EQ(block.View(), bytes);
  }
}

TEST(WholeReads, TheRestOfAStreamFromWhereItStands) {
  auto stream = MakeOwned<TMemoryStream>();
  const std::string bytes = Pattern(5000);
  stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  stream->SetPosition(1234);
  TByteBlock block;
  ReadWhole(stream.get(), block);
  EXPECT_EQ(block.View(), bytes.substr(1234));
  // A block kept for the next read holds only that one's bytes.
  stream->SetPosition(4990);
  ReadWhole(stream.get(), block);
  EXPECT_EQ(block.View(), bytes.substr(4990));
}

TEST(WholeReads, APipeIsReadUntilItsWriterCloses) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string bytes = Pattern(300000);  // more than a pipe holds at once
  std::thread writer([&] {
    for (size_t at = 0; at < bytes.size();) {
      const ssize_t n = ::write(fds[1], bytes.data() + at, std::min<size_t>(7000, bytes.size() - at));
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    ::close(fds[1]);
  });
  TByteBlock block;
  EXPECT_EQ(ReadWhole(fds[0], block), 0);
  writer.join();
  ::close(fds[0]);
  EXPECT_EQ(block.View(), bytes);
}

TEST(WholeReads, FilesAreReadWholeOrRefusedAsTheFileStreamRefusesThem) {
  TTempFolder tmp;
  const std::string bytes = Pattern(70000);
  for (const std::string& content : {std::string(), std::string("x"), bytes}) {
    SCOPED_TRACE(content.size());
    EXPECT_EQ(ReadFileWhole(tmp.Write("f.bin", content)).View(), content);
  }
  // A name in another case resolves as every file routine resolves it.
  tmp.Write("Mixed.TXT", "case");
  EXPECT_EQ(ReadFileWhole(tmp.Name("mixed.txt")).View(), "case");
  EXPECT_THROW(ReadFileWhole(tmp.Name("missing")), EFOpenError);
  EXPECT_THROW(ReadFileWhole(tmp.Dir()), EFOpenError);
}
