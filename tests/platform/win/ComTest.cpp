// COM in the process: apartments, the class registry, BSTRs, streams over
// global memory, media and the standard enumerator and advise holder.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win/Com.h"

namespace {

// Checks the in-process COM layer by calling it as a client would. A small interface, an object
// and a factory serve the activation tests, StreamText drains a stream from its current position,
// and TSink records notifications for the advise holder. Interface pointers that the API returns
// carry a reference for the caller, so the tests mostly take them over with Ref's Attach.
// Apartment state belongs to the thread and outlives a test, so the tests that initialise it also
// undo it.
constexpr CLSID kClsid = MakeGUID("{6A1E1C52-0C4B-4D2E-9B8E-3F0E2A7C5D11}");

struct IProbe : virtual IInterface {
  QM_IID(IProbe, "{0E8C2B9A-6D3F-4E51-8C27-1B5D9A3E7F20}")
  virtual int Answer() = 0;
};

class TProbe : public TInterfacedObject, public virtual IProbe {
  QM_CLASS(TProbe, TInterfacedObject)
  QM_INTERFACES(IProbe)
 public:
  // The fixed value lets a test tell that the pointer it was given really reaches this object.
  int Answer() override { return 42; }
};
QM_CLASS_IMPL(TProbe)

class TProbeFactory : public TInterfacedObject, public virtual IClassFactory {
  QM_CLASS(TProbeFactory, TInterfacedObject)
  QM_INTERFACES(IClassFactory)
 public:
  // Clears the out pointer before any refusal, so a failed call leaves null. The local Ref keeps
  // the new object alive while QueryInterface takes the caller's reference; if riid is not
  // supported, the object goes away with the Ref.
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Ref<IProbe> p = Ref<IProbe>(NewObject<TProbe>());
    return p->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};
QM_CLASS_IMPL(TProbeFactory)

std::string StreamText(IStream* s) {
  // The loop runs on the byte count and not on the result, because a short read returns S_FALSE
  // along with good data. The seven-byte buffer makes longer contents take several reads.
  std::string out;
  char buf[7];
  ULONG got = 0;
  while (s->Read(buf, sizeof buf, &got), got) out.append(buf, got);
  return out;
}

}  // namespace

TEST(ComTest, ApartmentsAreCountedPerThreadAndKeepTheirModel) {
  ASSERT_FALSE(CoIsInitialized());
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  // The refused request adds no count. After OleUninitialize, two CoUninitialize calls match the
  // two CoInitialize calls, and only the second of them ends the apartment.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  EXPECT_TRUE(OleIsInitialized());
  OleUninitialize();
  EXPECT_FALSE(OleIsInitialized());
  CoUninitialize();
  EXPECT_TRUE(CoIsInitialized());
  CoUninitialize();
  EXPECT_FALSE(CoIsInitialized());
  CoUninitialize();  // one too many does no harm
  // Shows that the extra call left no negative count behind, and that a thread may choose another
  // model once its apartment is gone.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  CoUninitialize();
}

TEST(ComTest, CreateInstanceGoesThroughRegisteredFactories) {
  void* p = nullptr;
  // The apartment is checked before the class: the same unregistered class gives
  // REGDB_E_CLASSNOTREG once COM is initialised.
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, IProbe::IID, &p), CO_E_NOTINITIALIZED);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, IProbe::IID, &p), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);

  DWORD cookie = 0;
  Ref<IClassFactory> factory = Ref<IClassFactory>(NewObject<TProbeFactory>());
  ASSERT_EQ(CoRegisterClassObject(kClsid, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  ASSERT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, IProbe::IID, &p), S_OK);
  // The void pointer holds the interface asked for by IID, so the cast must name that same type.
  Ref<IProbe> probe = Ref<IProbe>::Attach(static_cast<IProbe*>(p));
  EXPECT_EQ(probe->Answer(), 42);
  // The factory is found, but TProbe has no IStream, so this error comes from its QueryInterface
  // and not from the class lookup.
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, IStream::IID, &p), E_NOINTERFACE);
  // The shell's drag-image helper is not registered: callers draw their own.
  EXPECT_EQ(CoCreateInstance(MakeGUID("{4657278A-411B-11D2-839A-00C04FD918D0}"), nullptr, CLSCTX_INPROC_SERVER,
                             IInterface::IID, &p),
            REGDB_E_CLASSNOTREG);

  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  // A cookie is good for one revoke. The class is unknown from then on, even though the local Ref
  // still holds the factory.
  EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, IProbe::IID, &p), REGDB_E_CLASSNOTREG);
  CoUninitialize();
}

TEST(ComTest, BstrKeepsItsLengthAndEmbeddedZeros) {
  const char16_t text[] = {u'a', 0, u'b'};
  BSTR s = SysAllocStringLen(text, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 3u);
  // Three characters of two bytes each make 6; the terminator is not counted.
  EXPECT_EQ(SysStringByteLen(s), 6u);
  EXPECT_EQ(s[1], 0);
  EXPECT_EQ(s[3], 0);  // terminated past the length
  SysFreeString(s);

  // A null source with a length still makes a string of that length, whereas SysAllocString below
  // returns null for null.
  BSTR z = SysAllocStringLen(nullptr, 4);
  EXPECT_EQ(SysStringLen(z), 4u);
  EXPECT_EQ(z[0], 0);
  SysFreeString(z);

  BSTR w = SysAllocString(u"word");
  EXPECT_EQ(String(w, SysStringLen(w)), u"word");
  SysFreeString(w);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);
}

TEST(ComStreamTest, ReadsWritesSeeksAndGrowsTheBlock) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 5);
  std::memcpy(GlobalLock(h), "hello", 5);
  GlobalUnlock(h);

  IStream* raw = nullptr;
  // TRUE hands the block to the stream, which frees it with its last reference, so the test does
  // not call GlobalFree.
  ASSERT_EQ(CreateStreamOnHGlobal(h, TRUE, &raw), S_OK);
  Ref<IStream> s = Ref<IStream>::Attach(raw);
  EXPECT_EQ(StreamText(s.Get()), "hello");

  LargeUInt pos = 0;
  // Two back from the end of five is 3. Five bytes written there end at 8, the skip of two leads
  // to 10, and one more byte gives the size of 11 checked below.
  EXPECT_EQ(s->Seek(-2, STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos, 3u);
  ULONG n = 0;
  EXPECT_EQ(s->Write("p me!", 5, &n), S_OK);
  EXPECT_EQ(n, 5u);
  // Past the end: the gap reads as zeros.
  EXPECT_EQ(s->Seek(2, STREAM_SEEK_CUR, &pos), S_OK);
  EXPECT_EQ(s->Write("x", 1, &n), S_OK);
  EXPECT_EQ(s->Seek(-1, STREAM_SEEK_SET, &pos), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(s->Seek(0, 7, &pos), STG_E_INVALIDFUNCTION);

  STATSTG st;
  ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.type, STGTY_STREAM);
  EXPECT_EQ(st.cbSize, 11u);

  HGLOBAL under = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(s.Get(), &under), S_OK);
  // The block may be larger than the stream, so at least 11 bytes are required and just those are
  // compared.
  ASSERT_GE(GlobalSize(under), 11u);
  std::string bytes(static_cast<const char*>(GlobalLock(under)), 11);
  GlobalUnlock(under);
  EXPECT_EQ(bytes, std::string("help me!\0\0x", 11));

  ASSERT_EQ(s->SetSize(4), S_OK);
  s->Seek(0, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(StreamText(s.Get()), "help");
  char c;
  // The end of the stream is S_FALSE with a count of 0, not an error; that count is what stops the
  // loop in StreamText.
  EXPECT_EQ(s->Read(&c, 1, &n), S_FALSE);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(s->Read(nullptr, 1, &n), STG_E_INVALIDPOINTER);
}

// Another holder of the handle may make the block smaller under the
// stream: reads, writes, seeks and the size follow the block as it is now.
TEST(ComStreamTest, FollowsABlockThatAnotherHolderShrinks) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
  std::memcpy(GlobalLock(h), "0123456789", 10);
  GlobalUnlock(h);
  IStream* raw = nullptr;
  // FALSE leaves the block with the test, which shrinks it below and frees it once the stream is
  // gone.
  ASSERT_EQ(CreateStreamOnHGlobal(h, FALSE, &raw), S_OK);
  Ref<IStream> s = Ref<IStream>::Attach(raw);
  // The same handle must come back, because the stream goes on using h.
  ASSERT_EQ(GlobalReAlloc(h, 8, GMEM_MOVEABLE), h);

  char buf[64];
  ULONG n = 0;
  EXPECT_EQ(s->Read(buf, 64, &n), S_FALSE);
  EXPECT_EQ(std::string(buf, n), "01234567");
  STATSTG st;
  ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.cbSize, 8u);
  LargeUInt pos = 0;
  EXPECT_EQ(s->Seek(0, STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos, 8u);
  // A write past the smaller block grows it again, the gap zeroed.
  EXPECT_EQ(s->Seek(20, STREAM_SEEK_SET, nullptr), S_OK);
  // One byte at position 20 makes 21: eight digits, twelve zeros and the x. The digits 8 and 9
  // that the shrink cut off must not show up again in the gap.
  EXPECT_EQ(s->Write("x", 1, &n), S_OK);
  EXPECT_GE(GlobalSize(h), 21u);
  ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.cbSize, 21u);
  s->Seek(0, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(s->Read(buf, 64, &n), S_FALSE);
  EXPECT_EQ(std::string(buf, n), std::string("01234567\0\0\0\0\0\0\0\0\0\0\0\0x", 21));
  // The stream is let go first, as it refers to the block that the next line frees.
  s = nullptr;
  GlobalFree(h);
}

TEST(ComStreamTest, ClonesShareTheBlockButNotThePosition) {
  IStream* raw = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &raw), S_OK);
  Ref<IStream> s = Ref<IStream>::Attach(raw);
  s->Write("abcdef", 6, nullptr);
  // The clone starts at its source's position, so it reads from 2 onwards.
  s->Seek(2, STREAM_SEEK_SET, nullptr);
  IStream* craw = nullptr;
  ASSERT_EQ(s->Clone(&craw), S_OK);
  Ref<IStream> clone = Ref<IStream>::Attach(craw);
  s = nullptr;  // the clone keeps the block alive
  EXPECT_EQ(StreamText(clone.Get()), "cdef");
  // Reading left the clone at its end, 6, so these two bytes are appended.
  clone->Write("gh", 2, nullptr);
  clone->Seek(0, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(StreamText(clone.Get()), "abcdefgh");
}

TEST(ComStreamTest, CopyToAndForeignStreams) {
  IStream *a = nullptr, *b = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &a);
  CreateStreamOnHGlobal(nullptr, TRUE, &b);
  Ref<IStream> from = Ref<IStream>::Attach(a), to = Ref<IStream>::Attach(b);
  from->Write("0123456789", 10, nullptr);
  from->Seek(3, STREAM_SEEK_SET, nullptr);
  LargeUInt read = 0, written = 0;
  // From position 3 to the end are seven bytes; asking for 100 copies those and is still a
  // success.
  ASSERT_EQ(from->CopyTo(to.Get(), 100, &read, &written), S_OK);
  EXPECT_EQ(read, 7u);
  EXPECT_EQ(written, 7u);
  // Copying moved the target's position past the new bytes, so it is rewound before reading.
  to->Seek(0, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(StreamText(to.Get()), "3456789");

  // A non-null start value proves that the handle is cleared on failure.
  HGLOBAL h = reinterpret_cast<HGLOBAL>(1);
  EXPECT_EQ(GetHGlobalFromStream(nullptr, &h), E_INVALIDARG);
  EXPECT_EQ(h, nullptr);
}

TEST(ComMediumTest, ReleaseFreesByKindOrThroughTheReleaser) {
  // Freed by kind: the block is gone afterwards.
  STGMEDIUM m;
  m.tymed = TYMED_HGLOBAL;
  m.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 8);
  HGLOBAL block = m.hGlobal;
  ReleaseStgMedium(&m);
  EXPECT_EQ(m.tymed, TYMED_NULL);
  EXPECT_EQ(GlobalFlags(block), GMEM_INVALID_HANDLE);

  // With a releaser the block stays, the releaser's reference goes.
  Ref<IProbe> releaser = Ref<IProbe>(NewObject<TProbe>());
  STGMEDIUM kept;
  kept.tymed = TYMED_HGLOBAL;
  kept.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 8);
  kept.pUnkForRelease = releaser.Get();
  // The medium stores a plain pointer, so the reference that ReleaseStgMedium gives up has to be
  // added by hand.
  releaser->_AddRef();
  // IProbe is a virtual base of TProbe, and static_cast cannot go down from one.
  int before = dynamic_cast<TProbe*>(releaser.Get())->RefCount();
  block = kept.hGlobal;
  ReleaseStgMedium(&kept);
  EXPECT_EQ(dynamic_cast<TProbe*>(releaser.Get())->RefCount(), before - 1);
  EXPECT_NE(GlobalFlags(block), GMEM_INVALID_HANDLE);
  GlobalFree(block);

  // A stream medium is released even with a releaser.
  IStream* s = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &s);
  // Creation gave one reference and this adds a second. The release of the medium drops one, and
  // the 0 from the last _Release shows that it dropped just that one.
  s->_AddRef();
  STGMEDIUM sm;
  sm.tymed = TYMED_ISTREAM;
  sm.pstm = s;
  ReleaseStgMedium(&sm);
  EXPECT_EQ(s->_Release(), 0);
}

TEST(ComEnumTest, StandardFormatEnumeratorWalksClonesAndSkips) {
  FORMATETC f[3];
  for (int i = 0; i < 3; ++i) {
    f[i].cfFormat = static_cast<CLIPFORMAT>(100 + i);
    f[i].tymed = TYMED_HGLOBAL;
  }
  IEnumFORMATETC* raw = nullptr;
  ASSERT_EQ(SHCreateStdEnumFmtEtc(3, f, &raw), S_OK);
  Ref<IEnumFORMATETC> e = Ref<IEnumFORMATETC>::Attach(raw);
  FORMATETC got[4];
  ULONG n = 0;
  EXPECT_EQ(e->Next(1, got, &n), S_OK);
  EXPECT_EQ(got[0].cfFormat, 100);
  IEnumFORMATETC* craw = nullptr;
  // Cloned after one entry was taken, so both enumerators now stand at format 101.
  ASSERT_EQ(e->Clone(&craw), S_OK);
  Ref<IEnumFORMATETC> clone = Ref<IEnumFORMATETC>::Attach(craw);
  // Two of the four entries asked for are left, so S_FALSE comes with a count of 2 and formats 101
  // and 102.
  EXPECT_EQ(e->Next(4, got, &n), S_FALSE);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(got[1].cfFormat, 102);
  EXPECT_EQ(clone->Next(1, got, &n), S_OK);  // the clone goes on from where it was made
  EXPECT_EQ(got[0].cfFormat, 101);
  // Skipping too far reports S_FALSE and leaves the clone at the end, where Next has nothing to
  // give until Reset.
  EXPECT_EQ(clone->Skip(5), S_FALSE);
  EXPECT_EQ(clone->Next(1, got, &n), S_FALSE);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(clone->Reset(), S_OK);
  EXPECT_EQ(clone->Next(2, got, nullptr), E_INVALIDARG);  // more than one needs a count
}

namespace {

// Counts data changes and keeps the kind of the last medium, enough to tell how often the holder
// called and whether it sent data. The other notifications are ignored.
class TSink : public TInterfacedObject, public virtual IAdviseSink {
  QM_CLASS(TSink, TInterfacedObject)
  QM_INTERFACES(IAdviseSink)
 public:
  int Changes = 0;
  DWORD LastTymed = 0;
  void OnDataChange(FORMATETC*, STGMEDIUM* m) override {
    ++Changes;
    LastTymed = m ? m->tymed : 0;
  }
  void OnViewChange(DWORD, LONG) override {}
  void OnRename(IMoniker*) override {}
  void OnSave() override {}
  void OnClose() override {}
};
QM_CLASS_IMPL(TSink)

}  // namespace

TEST(ComAdviseTest, HolderTellsSinksAndDropsOneShotConnections) {
  IDataAdviseHolder* raw = nullptr;
  ASSERT_EQ(CreateDataAdviseHolder(&raw), S_OK);
  Ref<IDataAdviseHolder> holder = Ref<IDataAdviseHolder>::Attach(raw);
  // The raw pointer is kept for reading the counters and stays valid as long as sink holds the
  // object.
  TSink* sinkObj = NewObject<TSink>();
  Ref<IAdviseSink> sink(sinkObj);
  FORMATETC f;
  f.cfFormat = 1;
  f.tymed = TYMED_HGLOBAL;
  DWORD every = 0, once = 0;
  // ADVF_NODATA asks for notice without data, so the sends below can pass a null data object and
  // the sink sees TYMED_NULL.
  ASSERT_EQ(holder->Advise(nullptr, &f, ADVF_NODATA, sink.Get(), &every), S_OK);
  ASSERT_EQ(holder->Advise(nullptr, &f, ADVF_NODATA | ADVF_ONLYONCE, sink.Get(), &once), S_OK);
  EXPECT_NE(every, once);

  holder->SendOnDataChange(nullptr, 0, 0);
  // The first send reaches both connections of the one sink, giving 2. The one-shot connection is
  // then dropped, so the next send adds only 1.
  EXPECT_EQ(sinkObj->Changes, 2);
  EXPECT_EQ(sinkObj->LastTymed, TYMED_NULL);
  holder->SendOnDataChange(nullptr, 0, 0);
  EXPECT_EQ(sinkObj->Changes, 3);

  IEnumSTATDATA* eraw = nullptr;
  ASSERT_EQ(holder->EnumAdvise(&eraw), S_OK);
  Ref<IEnumSTATDATA> e = Ref<IEnumSTATDATA>::Attach(eraw);
  STATDATA sd[2];
  ULONG n = 0;
  EXPECT_EQ(e->Next(2, sd, &n), S_FALSE);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(sd[0].dwConnection, every);
  // The entry carries its own reference to the sink, which the caller has to release.
  sd[0].pAdvSink->_Release();

  // This connection ended with the first send, so its number is no longer known.
  EXPECT_EQ(holder->Unadvise(once), OLE_E_NOCONNECTION);
  EXPECT_EQ(holder->Unadvise(every), S_OK);
  holder->SendOnDataChange(nullptr, 0, 0);
  EXPECT_EQ(sinkObj->Changes, 3);
}
