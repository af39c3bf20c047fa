// Data objects and the OLE clipboard: formats enumerated and read back in
// their media, the clipboard bridged both ways with the plain clipboard,
// flushing, and what is refused.

#include <gtest/gtest.h>

#include <thread>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Ole.h"
#include "tests/platform/win/OleDataTest.h"

namespace {

class OleClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Succeeded(OleInitialize(nullptr))); }
  void TearDown() override {
    OleSetClipboard(nullptr);
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    OleUninitialize();
  }
};

CLIPFORMAT PrivateFormat() { return static_cast<CLIPFORMAT>(RegisterClipboardFormat(u"Quillmap Test Nodes")); }

TBytes Read(IDataObject* d, CLIPFORMAT cf, DWORD tymed, HRESULT* result = nullptr) {
  FORMATETC f;
  f.cfFormat = cf;
  f.tymed = tymed;
  STGMEDIUM m;
  HRESULT hr = d->GetData(&f, &m);
  if (result) *result = hr;
  TBytes out;
  if (Failed(hr)) return out;
  if (m.tymed == TYMED_HGLOBAL) out = GlobalBlockBytes(m.hGlobal);
  if (m.tymed == TYMED_ISTREAM) {
    m.pstm->Seek(0, STREAM_SEEK_SET, nullptr);
    uint8_t b[3];
    ULONG n = 0;
    while (m.pstm->Read(b, sizeof b, &n), n) out.insert(out.end(), b, b + n);
  }
  ReleaseStgMedium(&m);
  return out;
}

String PlainText() {
  String out;
  if (!OpenClipboard(nullptr)) return u"<cannot open>";
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    TBytes b = GlobalBlockBytes(h);
    out.assign(reinterpret_cast<const char16_t*>(b.data()), b.size() / 2);
    while (!out.empty() && out.back() == 0) out.pop_back();
  }
  CloseClipboard();
  return out;
}

}  // namespace

TEST_F(OleClipboardTest, DataObjectFormatsEnumerateAndReadBackInTheirMedia) {
  const uint8_t nodes[] = {1, 2, 3, 0, 5};
  TTestDataObject* obj = NewObject<TTestDataObject>();
  Ref<IDataObject> data(obj);
  obj->Offer(PrivateFormat(), TYMED_HGLOBAL, nodes, sizeof nodes);
  obj->OfferText(u"Node text", TYMED_ISTREAM);

  IEnumFORMATETC* raw = nullptr;
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &raw), S_OK);
  Ref<IEnumFORMATETC> e = Ref<IEnumFORMATETC>::Attach(raw);
  FORMATETC f[3];
  ULONG n = 0;
  EXPECT_EQ(e->Next(3, f, &n), S_FALSE);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(f[0].cfFormat, PrivateFormat());
  EXPECT_EQ(f[0].tymed, TYMED_HGLOBAL);
  EXPECT_EQ(f[1].tymed, TYMED_ISTREAM);

  EXPECT_EQ(Read(data.Get(), PrivateFormat(), TYMED_HGLOBAL), TBytes(nodes, nodes + sizeof nodes));
  TBytes text = Read(data.Get(), CF_UNICODETEXT, TYMED_ISTREAM);
  EXPECT_EQ(String(reinterpret_cast<const char16_t*>(text.data())), u"Node text");
}

TEST_F(OleClipboardTest, SetObjectIsReadAsPlainTextFlushedAndReadAfterItIsGone) {
  const uint8_t nodes[] = {9, 8, 7};
  TTestDataObject* obj = NewObject<TTestDataObject>();
  Ref<IDataObject> data(obj);
  obj->Offer(PrivateFormat(), TYMED_HGLOBAL, nodes, sizeof nodes);
  obj->OfferText(u"Copied node", TYMED_ISTREAM);

  ASSERT_EQ(OleSetClipboard(data.Get()), S_OK);
  EXPECT_EQ(OleIsCurrentClipboard(data.Get()), S_OK);
  EXPECT_EQ(obj->GetDataCalls, 0);  // nothing is rendered before it is asked for
  EXPECT_EQ(PlainText(), u"Copied node");
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE ansi = GetClipboardData(CF_TEXT);
  ASSERT_NE(ansi, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(ansi)), "Copied node");
  GlobalUnlock(ansi);
  CloseClipboard();

  IDataObject* got = nullptr;
  ASSERT_EQ(OleGetClipboard(&got), S_OK);
  EXPECT_EQ(got, data.Get());
  got->_Release();

  ASSERT_EQ(OleFlushClipboard(), S_OK);
  EXPECT_EQ(OleIsCurrentClipboard(data.Get()), S_FALSE);
  EXPECT_EQ(obj->RefCount(), 1);  // the clipboard let its reference go
  data = nullptr;

  EXPECT_EQ(PlainText(), u"Copied node");
  ASSERT_EQ(OleGetClipboard(&got), S_OK);
  Ref<IDataObject> after = Ref<IDataObject>::Attach(got);
  EXPECT_EQ(Read(after.Get(), PrivateFormat(), TYMED_HGLOBAL), TBytes(nodes, nodes + sizeof nodes));
  EXPECT_EQ(Read(after.Get(), PrivateFormat(), TYMED_ISTREAM), TBytes(nodes, nodes + sizeof nodes));
}

TEST_F(OleClipboardTest, PlainClipboardContentsAppearThroughOleGetClipboard) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, GlobalBlockFrom(u"plain", 12));
  CloseClipboard();

  IDataObject* got = nullptr;
  ASSERT_EQ(OleGetClipboard(&got), S_OK);
  Ref<IDataObject> d = Ref<IDataObject>::Attach(got);
  TBytes ansi = Read(d.Get(), CF_TEXT, TYMED_HGLOBAL);  // synthesised by the clipboard
  EXPECT_STREQ(reinterpret_cast<const char*>(ansi.data()), "plain");

  // The refusals callers test for.
  FORMATETC f;
  f.cfFormat = CF_UNICODETEXT;
  f.tymed = TYMED_ISTORAGE;
  EXPECT_EQ(d->QueryGetData(&f), DV_E_TYMED);
  f.tymed = TYMED_HGLOBAL;
  EXPECT_EQ(d->QueryGetData(&f), S_OK);
  f.lindex = 0;
  EXPECT_EQ(d->QueryGetData(&f), DV_E_LINDEX);
  f.lindex = -1;
  f.dwAspect = DVASPECT_ICON;
  EXPECT_EQ(d->QueryGetData(&f), DV_E_DVASPECT);
  f.dwAspect = DVASPECT_CONTENT;
  f.cfFormat = PrivateFormat();
  EXPECT_EQ(d->QueryGetData(&f), DV_E_FORMATETC);
  FORMATETC canon;
  EXPECT_EQ(d->GetCanonicalFormatEtc(&f, &canon), DATA_S_SAMEFORMATETC);
  DWORD conn = 7;
  EXPECT_EQ(d->DAdvise(&f, 0, nullptr, &conn), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(conn, 0u);

  // A medium too small for GetDataHere is refused, not overrun.
  STGMEDIUM small;
  small.tymed = TYMED_HGLOBAL;
  small.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 2);
  f.cfFormat = CF_UNICODETEXT;
  EXPECT_EQ(d->GetDataHere(&f, &small), STG_E_MEDIUMFULL);
  ReleaseStgMedium(&small);
}

TEST_F(OleClipboardTest, UnterminatedTextIsRenderedWithItsTerminator) {
  TTestDataObject* obj = NewObject<TTestDataObject>();
  Ref<IDataObject> data(obj);
  const char16_t raw[] = {u'a', u'b', u'c'};
  obj->Offer(CF_UNICODETEXT, TYMED_HGLOBAL, raw, sizeof raw - 1);  // half a unit at the end too
  ASSERT_EQ(OleSetClipboard(data.Get()), S_OK);
  EXPECT_EQ(PlainText(), u"ab");
}

TEST_F(OleClipboardTest, RefusalsAndTakingTheClipboardBack) {
  TTestDataObject* obj = NewObject<TTestDataObject>();
  Ref<IDataObject> data(obj);
  obj->OfferText(u"mine", TYMED_HGLOBAL);
  OleUninitialize();
  EXPECT_EQ(OleSetClipboard(data.Get()), CO_E_NOTINITIALIZED);
  ASSERT_TRUE(Succeeded(OleInitialize(nullptr)));

  ASSERT_EQ(OleSetClipboard(data.Get()), S_OK);
  // Someone else empties the clipboard: the object is no longer current.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(OleIsCurrentClipboard(data.Get()), S_FALSE);
  EXPECT_EQ(dynamic_cast<TTestDataObject*>(data.Get())->RefCount(), 1);
  EXPECT_EQ(OleIsCurrentClipboard(nullptr), S_FALSE);
}

// The object stays alive only while the clipboard is ours: whoever empties
// it lets the object go at once (a tree's pending cut ends when its data
// object goes), on the thread that set it, where the object's code runs.
TEST_F(OleClipboardTest, AnotherOwnerEmptyingTheClipboardLetsTheObjectGo) {
  TTestDataObject* obj = NewObject<TTestDataObject>();
  Ref<IDataObject> data(obj);
  obj->OfferText(u"mine", TYMED_HGLOBAL);
  ASSERT_EQ(OleSetClipboard(data.Get()), S_OK);
  EXPECT_EQ(obj->RefCount(), 2);
  ASSERT_TRUE(OpenClipboard(reinterpret_cast<HWND>(0x2468)));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(obj->RefCount(), 1);  // no OLE call needed to notice
  CloseClipboard();

  // Emptied from another thread, the object waits for its own thread.
  ASSERT_EQ(OleSetClipboard(data.Get()), S_OK);
  std::thread([] {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
  }).join();
  EXPECT_EQ(obj->RefCount(), 2);
  EXPECT_EQ(OleIsCurrentClipboard(data.Get()), S_FALSE);
  EXPECT_EQ(obj->RefCount(), 1);
}
