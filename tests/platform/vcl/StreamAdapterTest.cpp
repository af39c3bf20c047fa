// TStreamAdapter: a library stream answering COM stream calls.

#include <gtest/gtest.h>

#include "platform/rtl/Streams.h"
#include "platform/vcl/StreamAdapter.h"

// Drives a TStreamAdapter through IStream and checks the results against the TMemoryStream beneath
// it. The first test wraps the memory stream with soOwned and leaves its freeing to the adapter;
// the second passes no ownership argument and frees the stream itself.
TEST(TStreamAdapterTest, AnswersTheStreamCallsFromTheLibraryStream) {
  auto* mem = NewObject<TMemoryStream>();
  Ref<IStream> s = Ref<IStream>(NewObject<TStreamAdapter>(mem, soOwned));
  ULONG n = 0;
  EXPECT_EQ(s->Write("abcdef", 6, &n), S_OK);
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(mem->Size(), 6);

  LargeUInt pos = 0;
  // Four back from the end of six bytes lands on 2, so the eight-byte read below gets four bytes.
  EXPECT_EQ(s->Seek(-4, STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos, 2u);
  char buf[8] = {};
  EXPECT_EQ(s->Read(buf, 8, &n), S_FALSE);  // short read at the end
  EXPECT_EQ(std::string(buf, n), "cdef");
  EXPECT_EQ(s->Seek(0, 9, &pos), STG_E_INVALIDFUNCTION);

  STATSTG st;
  ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.type, STGTY_STREAM);
  EXPECT_EQ(st.cbSize, 6u);
  EXPECT_EQ(s->SetSize(3), S_OK);
  EXPECT_EQ(mem->Size(), 3);

  // A non-null start value proves that Clone clears the out pointer even as it refuses.
  IStream* clone = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(s->Clone(&clone), E_NOTIMPL);
  EXPECT_EQ(clone, nullptr);
  EXPECT_EQ(s->Revert(), STG_E_REVERTED);

  // CopyTo reaches a stream of another kind.
  IStream* raw = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &raw), S_OK);
  Ref<IStream> to = Ref<IStream>::Attach(raw);
  s->Seek(0, STREAM_SEEK_SET, nullptr);
  LargeUInt read = 0, written = 0;
  // SetSize left three bytes, so a request for 100 stops after abc and still returns S_OK.
  EXPECT_EQ(s->CopyTo(to.Get(), 100, &read, &written), S_OK);
  EXPECT_EQ(written, 3u);
  to->Seek(0, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(to->Read(buf, 3, &n), S_OK);
  EXPECT_EQ(std::string(buf, 3), "abc");
}

TEST(TStreamAdapterTest, ReferencedStreamOutlivesTheAdapter) {
  TMemoryStream* mem = NewObject<TMemoryStream>();
  {
    Ref<IStream> s = Ref<IStream>(NewObject<TStreamAdapter>(mem));
    s->Write("x", 1, nullptr);
  }
  EXPECT_EQ(mem->Size(), 1);
  FreeObject(mem);
}
