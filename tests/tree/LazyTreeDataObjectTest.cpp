// The tree's data object, its format enumerator, the tree reference and the
// drag manager's answers.
#include <cstring>

#include "platform/win/Clipboard.h"
#include "platform/win/Processes.h"
#include "tests/platform/win/OleDataTest.h"
#include "tests/tree/LazyStringTreeFixture.h"
#include "tree/LazyTreeDataObject.h"

namespace tree_test {
namespace {

// Makes GetTreeFromDataObject callable from the tests, which need it to ask which tree a data
// object came from.
class TDataTree : public TTestTree {
  QM_CLASS(TDataTree, TTestTree)
 public:
  explicit TDataTree(TComponent* owner) : TTestTree(owner) {}
  using TBaseLazyTree::GetTreeFromDataObject;
};
QM_CLASS_IMPL(TDataTree)


FORMATETC Format(CLIPFORMAT cf, DWORD tymed = TYMED_HGLOBAL) {
  // Just the format and the medium are filled in. A test that wants another aspect or index sets
  // that field on the result.
  FORMATETC f;
  f.cfFormat = cf;
  f.tymed = tymed;
  return f;
}

// Reads the enumerator to its end, one format at a time, and keeps the order. If no enumerator is
// handed out, the expectation fails and the result is empty instead of the loop calling through
// null.
std::vector<CLIPFORMAT> Enumerated(IDataObject* data) {
  IEnumFORMATETC* raw = nullptr;
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_GET, &raw), S_OK);
  // EnumFormatEtc returns a reference that is already counted. Attach takes it over without adding
  // another, so the enumerator is released when this function ends.
  Ref<IEnumFORMATETC> e = Ref<IEnumFORMATETC>::Attach(raw);
  std::vector<CLIPFORMAT> result;
  FORMATETC f;
  while (e && e->Next(1, &f, nullptr) == S_OK) result.push_back(f.cfFormat);
  return result;
}

// A block holding a tree reference as written.
Ref<IDataObject> ReferenceData(uint32_t processId, uint32_t token, size_t size = 8) {
  // The layout is eight bytes: the process id in bytes 0 to 3 and the token in bytes 4 to 7.
  // Passing a smaller size cuts the end off the token, as the short block case does with 7.
  auto* obj = NewObject<TTestDataObject>();
  uint8_t bytes[8];
  std::memcpy(bytes, &processId, 4);
  std::memcpy(bytes + 4, &token, 4);
  obj->Offer(LazyTreeReferenceFormat, TYMED_HGLOBAL, bytes, size);
  return obj;
}

class LazyTreeDataObject : public TLazyTreeTest {
 protected:
  TDataTree* Tree = nullptr;
  // Each test starts with a tree that already offers its own format. The base SetUp goes first
  // because NewTree is part of that fixture.
  void SetUp() override {
    TLazyTreeTest::SetUp();
    Tree = NewTree<TDataTree>();
    Tree->ClipboardFormats()->Add(u"Lazy Tree Data");
  }
};

TEST_F(LazyTreeDataObject, OffersTheTreesFormatsInRegistryOrder) {
  // The names are added in an order unlike the expected one: Lazy Tree Data is added third and
  // listed first, CSV is added second and listed fifth. The order of adding therefore has no
  // influence.
  TTextTree* strings = NewTree<TTextTree>();
  for (const char16_t* name : {u"Plain text", u"CSV", u"Lazy Tree Data", u"Unicode text", u"Rich Text Format",
                               u"HTML Format", u"Rich Text Format Without Objects"})
    strings->ClipboardFormats()->Add(name);
  Ref<IDataObject> data(NewObject<TLTDataObject>(strings, true));
  EXPECT_EQ(Enumerated(data.Get()),
            (std::vector<CLIPFORMAT>{LazyTreeDataFormat, HtmlFormat, RtfNoObjectsFormat, RtfFormat, CsvFormat,
                                     CLIPFORMAT{13}, CLIPFORMAT{1}}));

  // A base tree is offered its own format only.
  EXPECT_EQ(Tree->ClipboardFormats()->Add(u"CSV"), -1);
  Ref<IDataObject> base(NewObject<TLTDataObject>(Tree, false));
  EXPECT_EQ(Enumerated(base.Get()), (std::vector<CLIPFORMAT>{LazyTreeDataFormat}));

  strings->ClipboardFormats()->Clear();
  // With the list cleared there is nothing to offer. The enumerator must then be empty, but asking
  // for it still answers S_OK, which Enumerated checks.
  Ref<IDataObject> none(NewObject<TLTDataObject>(strings, true));
  EXPECT_TRUE(Enumerated(none.Get()).empty());
}

TEST_F(LazyTreeDataObject, TheEnumeratorStepsSkipsAndClones) {
  // Three formats numbered 1 to 3, so the number read tells where the index stood: reading two
  // gives 1 and 2, asking for four then gives just 3, and the next call finds nothing.
  TFormatEtcArray formats{Format(1), Format(2), Format(3)};
  Ref<IEnumFORMATETC> e(NewObject<TEnumFormatEtc>(Tree, formats));
  FORMATETC got[4];
  // Starts at a count no call here can return, so a Next that failed to write it would be noticed.
  ULONG fetched = 99;
  // A short fetch still answers S_OK; only nothing fetched is S_FALSE.
  EXPECT_EQ(e->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(got[1].cfFormat, 2);
  EXPECT_EQ(e->Next(4, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(e->Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);

  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(4), S_FALSE);  // beyond the end: the index stays
  // The count may be left out when one format is asked for. Getting format 1 shows that the failed
  // Skip left the index at 0.
  EXPECT_EQ(e->Next(1, got, nullptr), S_OK);
  EXPECT_EQ(got[0].cfFormat, 1);
  IEnumFORMATETC* raw = nullptr;
  // A clone starts where the original stands, here at index 1, so it reads format 2. From then on
  // the two move apart.
  ASSERT_EQ(e->Clone(&raw), S_OK);
  Ref<IEnumFORMATETC> clone = Ref<IEnumFORMATETC>::Attach(raw);
  EXPECT_EQ(clone->Next(1, got, nullptr), S_OK);
  EXPECT_EQ(got[0].cfFormat, 2);
  // The original is still at index 1, so skipping two lands on 3, the end, and succeeds. Had
  // reading from the clone moved it to 2, this would go past the end and answer S_FALSE.
  EXPECT_EQ(e->Skip(2), S_OK);  // exactly to the end
  EXPECT_EQ(e->Next(1, got, nullptr), S_FALSE);
}

TEST_F(LazyTreeDataObject, AnswersTheFixedQuestionsAndTellsWhatDoesNotMatch) {
  Ref<IDataObject> data(NewObject<TLTDataObject>(Tree, true));
  // A pointer that is not null to begin with, so the check below proves that the refused call
  // cleared it.
  IEnumFORMATETC* e = reinterpret_cast<IEnumFORMATETC*>(1);
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &e), OLE_S_USEREG);
  EXPECT_EQ(e, nullptr);
  FORMATETC f = Format(LazyTreeDataFormat);
  STGMEDIUM m;
  FORMATETC out;
  EXPECT_EQ(data->GetDataHere(&f, &m), E_NOTIMPL);
  EXPECT_EQ(data->GetCanonicalFormatEtc(&f, &out), DATA_S_SAMEFORMATETC);
  EXPECT_EQ(data->DUnadvise(1), E_NOTIMPL);
  IEnumSTATDATA* advise = nullptr;
  EXPECT_EQ(data->EnumDAdvise(&advise), OLE_E_ADVISENOTSUPPORTED);

  struct TCase {
    const char* name;
    FORMATETC format;
    HRESULT expected;
  };
  FORMATETC aspect = Format(LazyTreeDataFormat);
  aspect.dwAspect = DVASPECT_ICON;
  FORMATETC lindex = Format(LazyTreeDataFormat);
  lindex.lindex = 0;
  // Each failing case differs from the offered format in one field, and the error code names that
  // field.
  const TCase cases[] = {
      {"offered", Format(LazyTreeDataFormat), S_OK},
      {"unknown format", Format(CF_UNICODETEXT), DV_E_FORMATETC},
      {"other medium", Format(LazyTreeDataFormat, TYMED_GDI), DV_E_TYMED},
      {"other aspect", aspect, DV_E_DVASPECT},
      {"other index", lindex, DV_E_LINDEX},
  };
  Ref<IDataObject> offered(NewObject<TLTDataObject>(Tree, true));
  // Taken by value because the table is const and QueryGetData wants a pointer it could write
  // through.
  for (TCase c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(offered->QueryGetData(&c.format), c.expected);
  }
}

// An HGLOBAL medium with four bytes.
STGMEDIUM BlockMedium(uint32_t value) {
  STGMEDIUM m;
  m.tymed = TYMED_HGLOBAL;
  // The block belongs to whoever holds the medium: release it with ReleaseStgMedium, or hand it
  // over by calling SetData with TRUE.
  m.hGlobal = GlobalBlockFrom(&value, 4);
  return m;
}

// Copies the four bytes out while the block is locked. The medium itself stays with the caller,
// who still has to release it.
uint32_t BlockValue(const STGMEDIUM& m) {
  uint32_t v = 0;
  std::memcpy(&v, GlobalLock(m.hGlobal), 4);
  GlobalUnlock(m.hGlobal);
  return v;
}

TEST_F(LazyTreeDataObject, DataSetOnItIsOfferedCopiedOrTakenAndReplacedOnce) {
  Ref<IDataObject> data(NewObject<TLTDataObject>(Tree, false));
  const CLIPFORMAT custom = static_cast<CLIPFORMAT>(RegisterClipboardFormat(u"Data Object Test Format"));
  FORMATETC f = Format(custom);

  // Taken over: the object releases it when it is replaced.
  IStream* raw = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &raw), S_OK);
  Ref<IStream> stream = Ref<IStream>::Attach(raw);
  FORMATETC fs = Format(custom, TYMED_ISTREAM);
  STGMEDIUM sm;
  sm.tymed = TYMED_ISTREAM;
  sm.pstm = stream.Get();
  stream->_AddRef();  // the reference handed over
  ASSERT_EQ(data->SetData(&fs, &sm, TRUE), S_OK);
  // AddRef is used to read the count: the test's own reference, the one handed over and the one
  // just added make 3. The Release after it undoes the reading.
  EXPECT_EQ(stream->_AddRef(), 3);
  stream->_Release();

  // Set again on the same format, as a copy: the stream is let go and the
  // caller keeps its own block.
  STGMEDIUM block = BlockMedium(0x1234);
  ASSERT_EQ(data->SetData(&f, &block, FALSE), S_OK);
  // Now 2: the test's own reference and the one just added. The object's is gone, although the new
  // data came on another medium, so stored data is matched by clipboard format.
  EXPECT_EQ(stream->_AddRef(), 2);
  stream->_Release();
  EXPECT_EQ(BlockValue(block), 0x1234u);
  ReleaseStgMedium(&block);

  // The custom format is listed twice, once for each SetData call, although the second call
  // replaced the data of the first.
  EXPECT_EQ(Enumerated(data.Get()), (std::vector<CLIPFORMAT>{LazyTreeDataFormat, custom, custom}));
  STGMEDIUM got;
  ASSERT_EQ(data->GetData(&f, &got), S_OK);
  EXPECT_EQ(got.tymed, TYMED_HGLOBAL);
  EXPECT_EQ(BlockValue(got), 0x1234u);
  EXPECT_NE(got.pUnkForRelease, nullptr);  // shared: the object keeps the block
  ReleaseStgMedium(&got);
  // Asking again after the first medium was released shows that the release left the object's own
  // block alone.
  ASSERT_EQ(data->GetData(&f, &got), S_OK);
  EXPECT_EQ(BlockValue(got), 0x1234u);
  ReleaseStgMedium(&got);

  // A kind that cannot be copied is refused.
  STGMEDIUM gdi;
  gdi.tymed = TYMED_GDI;
  FORMATETC fg = Format(custom, TYMED_GDI);
  EXPECT_EQ(data->SetData(&fg, &gdi, FALSE), DV_E_TYMED);
}

TEST_F(LazyTreeDataObject, TheReferenceNamesALiveTreeOfThisProcessOnly) {
  Ref<IDataObject> data(NewObject<TLTDataObject>(Tree, false));
  EXPECT_EQ(Tree->GetTreeFromDataObject(data.Get()), Tree);
  FORMATETC f = Format(LazyTreeReferenceFormat);
  STGMEDIUM m;
  ASSERT_EQ(data->GetData(&f, &m), S_OK);
  // Two 32-bit fields, the process id and then the token, the same layout that ReferenceData
  // writes.
  ASSERT_EQ(GlobalSize(m.hGlobal), 8u);
  uint32_t fields[2];
  std::memcpy(fields, GlobalLock(m.hGlobal), 8);
  GlobalUnlock(m.hGlobal);
  ReleaseStgMedium(&m);
  EXPECT_EQ(fields[0], GetCurrentProcessId());
  EXPECT_NE(fields[1], 0u);

  struct TCase {
    const char* name;
    Ref<IDataObject> data;
  };
  // Each case spoils one part of the real reference read above: another process, another token,
  // one byte too few, or no reference at all. The exclusive or with a constant that is not zero is
  // certain to give a different token.
  const TCase foreign[] = {
      {"another process", ReferenceData(GetCurrentProcessId() + 1, fields[1])},
      {"a forged token", ReferenceData(GetCurrentProcessId(), fields[1] ^ 0x5A5A5A5Au)},
      {"a short block", ReferenceData(GetCurrentProcessId(), fields[1], 7)},
      {"no reference", NewObject<TTestDataObject>()},
  };
  for (const TCase& c : foreign) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tree->GetTreeFromDataObject(c.data.Get()), nullptr);
  }
  // The unspoiled values, built by the same helper, do find the tree. The null answers above
  // therefore come from the spoiled part and not from the helper.
  EXPECT_EQ(Tree->GetTreeFromDataObject(ReferenceData(GetCurrentProcessId(), fields[1]).Get()), Tree);

  // A tree that is gone is named by no reference.
  TDataTree* other = NewObject<TDataTree>(static_cast<TComponent*>(nullptr));
  const TTreeReference gone = ReferenceOfTree(other);
  EXPECT_EQ(TreeOfReference(gone), other);
  FreeObject(other);
  EXPECT_EQ(TreeOfReference(gone), nullptr);
}

TEST_F(LazyTreeDataObject, AnObjectOutlivingItsTreeAnswersOnlyWhatOthersSet) {
  TDataTree* owner = NewObject<TDataTree>(static_cast<TComponent*>(nullptr));
  owner->ClipboardFormats()->Add(u"Lazy Tree Data");
  Ref<IDataObject> data(NewObject<TLTDataObject>(owner, true));
  FORMATETC own = Format(LazyTreeDataFormat);
  STGMEDIUM m;
  EXPECT_EQ(data->QueryGetData(&own), S_OK);
  const CLIPFORMAT custom = static_cast<CLIPFORMAT>(RegisterClipboardFormat(u"Data Object Test Format"));
  FORMATETC f = Format(custom);
  STGMEDIUM block = BlockMedium(7);
  // TRUE hands the block to the object, so the test does not release it.
  ASSERT_EQ(data->SetData(&f, &block, TRUE), S_OK);

  FreeObject(owner);
  // What the tree would have to supply, its own format and its reference, is now answered as an
  // unknown format. The block set from outside lies in the object itself and can still be read.
  EXPECT_EQ(data->GetData(&own, &m), DV_E_FORMATETC);
  FORMATETC reference = Format(LazyTreeReferenceFormat);
  EXPECT_EQ(data->GetData(&reference, &m), DV_E_FORMATETC);
  ASSERT_EQ(data->GetData(&f, &m), S_OK);
  EXPECT_EQ(BlockValue(m), 7u);
  ReleaseStgMedium(&m);
  data = nullptr;  // its end asks nothing of the tree that is gone
}

TEST_F(LazyTreeDataObject, TheDragManagerAnswersForTheDragLoop) {
  Ref<ILTDragManager> manager = Tree->DragManager();
  ASSERT_TRUE(manager);
  // The drop source and the drop target are both reached by asking the manager for the interface.
  Ref<IDropSource> source = QueryRef<IDropSource>(manager);
  ASSERT_TRUE(source);
  EXPECT_TRUE(QueryRef<IDropTarget>(manager));
  // Escape cancels even with the left button down, and so do both buttons together. One button
  // held goes on, and none held drops. Ctrl and Shift make no difference to the answer.
  struct TCase {
    BOOL escape;
    DWORD keys;
    HRESULT expected;
  };
  const TCase cases[] = {
      {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},        {FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
      {FALSE, MK_LBUTTON, S_OK},                    {FALSE, MK_RBUTTON | MK_SHIFT, S_OK},
      {FALSE, MK_CONTROL, DRAGDROP_S_DROP},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.expected);
  }
  EXPECT_EQ(source->GiveFeedback(DROPEFFECT_MOVE), DRAGDROP_S_USEDEFAULTCURSORS);
  // No shell helper here: the tree draws its own image.
  EXPECT_FALSE(manager->QueryDropHelperPresent());
  EXPECT_FALSE(manager->QueryIsDropTarget());

  Ref<IDataObject> made = manager->QueryDataObject();
  auto* object = dynamic_cast<TLTDataObject*>(made.Get());
  ASSERT_NE(object, nullptr);
  // The object made for a drag is marked as not being for the clipboard.
  EXPECT_FALSE(object->ForClipboard());
  Ref<IDataObject> own(NewObject<TTestDataObject>());
  Tree->OnCreateDataObject = [&own](TBaseLazyTree*, Ref<IDataObject>& result) { result = own; };
  EXPECT_EQ(manager->QueryDataObject(), own);
  // The handler refers to a local of this test, while the tree lives until the fixture is torn
  // down, so it is taken off before that local goes.
  Tree->OnCreateDataObject = nullptr;
}

}  // namespace
}  // namespace tree_test
