// The accessibility helper base as a client sees it: result codes, child
// ids turned into the children's own objects, navigation through the
// parent, hit testing, and what is left once the owner died.
#include <gtest/gtest.h>

#include <vector>

#include "containers/Accessibility.h"
#include "kit/core/Core.h"
#include "platform/vcl/Menus.h"

using namespace containers;

namespace {

// A helper whose children are either simple (nil) or helpers of their own.
class TTestHelper : public TwkAccessibilityHelper {
  QM_CLASS(TTestHelper, TwkAccessibilityHelper)
 public:
  explicit TTestHelper(TObject* AOwner = nullptr) : TwkAccessibilityHelper(AOwner) {}

  // Only child id 0 reads this, and while it is empty get_accName answers S_FALSE.
  String Name;
  String Caption;
  // One mask serves the object and its children alike. A bit that is missing makes the matching
  // call answer DISP_E_MEMBERNOTFOUND, so tests switch bits on midway to compare both answers.
  Integer Properties = 0;
  bool OverrideValue = false;
  // Position i is child id i + 1, and a null entry marks a simple child that has no object of its
  // own.
  std::vector<TTestHelper*> Children;  // borrowed: the test holds references
  TTestHelper* ParentHelper = nullptr;
  TRect Bounds{};
  // HitCode and HitIndex are handed back whatever point is asked for, so the bounds check seen in
  // the tests has to happen in the base before it asks the helper.
  Integer HitCode = wkhtNone;
  Integer HitIndex = -1;
  // Both navigation fields hold zero-based indexes, not child ids; -1 means there is nowhere to
  // go.
  Integer NavigatedTo = -1;
  std::vector<Integer> NavigatedFrom;
  bool IsSelectable = false;

 protected:
  // Only an index within the vector may be looked up here. Negative ones and those past the end go
  // to the base, so a bad child id never reads outside Children.
  bool IsSimpleChild(Integer AIndex) override {
    if (AIndex < 0 || AIndex >= static_cast<Integer>(Children.size())) return TwkAccessibilityHelper::IsSimpleChild(AIndex);
    return Children[AIndex] == nullptr;
  }
  // There is no range check, so the index must lie within Children. A simple child yields null.
  TwkAccessibilityHelper* GetChild(Integer AIndex) override { return Children[AIndex]; }
  Integer GetChildCount() override { return static_cast<Integer>(Children.size()); }
  // Compares pointers and returns the first match, so a helper listed twice is found at its lower
  // index. Null would match the first simple child.
  Integer GetChildIndex(TwkAccessibilityHelper* AChild) override {
    for (size_t i = 0; i < Children.size(); ++i)
      if (Children[i] == AChild) return static_cast<Integer>(i);
    return -1;
  }
  String GetName(Integer AChildID) override { return AChildID == 0 ? Name : u"child"; }
  Integer GetSupportedProperties(Integer) override { return Properties; }
  // The call to the base is deliberate: it raises, which lets a test see how get_accValue turns an
  // exception into a result code.
  String GetValue(Integer AChildID) override {
    return OverrideValue ? String(u"value") : TwkAccessibilityHelper::GetValue(AChildID);
  }
  // Supplies both sources of a shortcut text at once, a fixed Ctrl+F2 and the caption, so that a
  // test can tell which of them the base prefers.
  void GetKeyboardAccessParameters(Integer, Word& AShortCut, String& ACaption) override {
    AShortCut = ShortCut(VK_F2, TShiftState{ssCtrl});
    ACaption = Caption;
  }
  TwkAccessibilityHelper* GetParentHelper() override { return ParentHelper; }
  TRect GetScreenBounds(Integer) override { return Bounds; }
  Integer HitTestChild(Integer, Integer, Integer& AIndex) override {
    AIndex = HitIndex;
    return HitCode;
  }
  // Records the index it was asked to start from, which shows how the base translated the child id
  // before calling.
  Integer NavigateToChild(Integer AFrom, TwkAccessibilityNavigationDirection) override {
    NavigatedFrom.push_back(AFrom);
    return NavigatedTo;
  }
  // Not a handle that any window creation returned. It is non-null, so the base takes the helper
  // as having a window, while a lookup through it finds no accessible object.
  HWND GetOwnerObjectWindow() override { return reinterpret_cast<HWND>(0x1234); }
  bool GetSelectable() override { return IsSelectable; }
};

}  // namespace

// The unnamed namespace is closed around this macro and opened again below. Both blocks are the
// same namespace within this source file, so TTestHelper stays visible to the tests.
QM_CLASS_IMPL(TTestHelper)

namespace {

// A child id travels as a VT_I4 variant: 0 means the object itself and n means Children[n - 1].
VARIANT ChildId(LONG id) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

struct TAccessibilityFixture : ::testing::Test {
  // Returns a plain pointer that stays valid for the whole test because Held keeps a reference.
  // Tests may therefore put it into Children or ParentHelper without counting.
  TTestHelper* NewHelper() {
    auto* h = NewObject<TTestHelper>();
    Held.emplace_back(static_cast<IAccessible*>(h));
    return h;
  }
  // One reference per helper, released when the fixture is destroyed after the test body.
  std::vector<Ref<IAccessible>> Held;
};

using TwkAccessibilityHelperTest = TAccessibilityFixture;

TEST_F(TwkAccessibilityHelperTest, EntryPointsAnswerTheCodesOfTheirRules) {
  TTestHelper* h = NewHelper();
  TTestHelper* full = NewHelper();
  // Id 1 is now a simple child, id 2 has its own helper, and id 3 lies past the end.
  h->Children = {nullptr, full};
  BSTR text = nullptr;
  VARIANT v;
  IDispatch* dispatch = nullptr;
  LONG l = 0;

  EXPECT_EQ(h->get_accName(ChildId(0), &text), S_FALSE);
  h->Name = u"Bar";
  EXPECT_EQ(h->get_accName(ChildId(0), &text), S_OK);
  EXPECT_EQ(String(text, SysStringLen(text)), u"Bar");
  SysFreeString(text);
  EXPECT_EQ(h->get_accName(ChildId(1), &text), S_OK);  // a simple child
  SysFreeString(text);
  EXPECT_EQ(h->get_accName(ChildId(2), &text), E_INVALIDARG);  // has its own helper
  EXPECT_EQ(h->get_accName(ChildId(3), &text), E_INVALIDARG);
  EXPECT_EQ(h->get_accName(ChildId(-1), &text), E_INVALIDARG);

  // Properties is still 0, so the value is refused although the object itself is valid. The same
  // call gets a different answer further down, once wkaspValue is set.
  EXPECT_EQ(h->get_accValue(ChildId(0), &text), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(h->get_accDescription(ChildId(0), &text), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(h->get_accDefaultAction(ChildId(0), &text), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(h->get_accKeyboardShortcut(ChildId(0), &text), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(h->get_accFocus(&v), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(h->get_accHelp(ChildId(0), &text), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(h->get_accHelpTopic(&text, ChildId(0), &l), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(h->get_accSelection(&v), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(h->accSelect(SELFLAG_TAKEFOCUS, ChildId(0)), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(h->put_accName(ChildId(0), nullptr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(h->accLocation(&l, &l, &l, &l, ChildId(0)), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(h->accDoDefaultAction(ChildId(0)), DISP_E_MEMBERNOTFOUND);
  // The null argument shows that the refusal comes without writing a count.
  EXPECT_EQ(h->GetTypeInfoCount(nullptr), E_NOTIMPL);
  EXPECT_EQ(h->get_accRole(ChildId(0), &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(h->get_accChildCount(&l), S_OK);
  // The count includes the simple child as well as the one with a helper.
  EXPECT_EQ(l, 2);
  EXPECT_EQ(h->ContextSensitiveHelp(TRUE), S_OK);

  VARIANT empty;
  EXPECT_EQ(h->get_accChild(empty, &dispatch), E_INVALIDARG);
  EXPECT_EQ(h->get_accChild(ChildId(0), &dispatch), E_INVALIDARG);
  EXPECT_EQ(h->get_accChild(ChildId(3), &dispatch), E_INVALIDARG);
  // S_FALSE with a null pointer means the child exists but has no object, so a client keeps asking
  // the parent with the child's id. An id that names no child gives E_INVALIDARG instead.
  EXPECT_EQ(h->get_accChild(ChildId(1), &dispatch), S_FALSE);
  EXPECT_EQ(dispatch, nullptr);
  EXPECT_EQ(h->get_accChild(ChildId(2), &dispatch), S_OK);
  EXPECT_EQ(dispatch, static_cast<IDispatch*>(static_cast<IAccessible*>(full)));
  // get_accChild hands out a reference of its own, which must be given back here; the one in Held
  // remains.
  dispatch->_Release();

  h->Properties = wkaspValue;
  EXPECT_EQ(h->get_accValue(ChildId(0), &text), E_FAIL);  // the base raises, nothing crosses over
  h->OverrideValue = true;
  EXPECT_EQ(h->get_accValue(ChildId(0), &text), S_OK);
  SysFreeString(text);
}

TEST_F(TwkAccessibilityHelperTest, AfterTheOwnerDiedEveryCallAnswersOkWithNothing) {
  TTestHelper* h = NewHelper();
  h->Name = u"Bar";
  Ref<IwkAccessibilityHelper> helper(h);
  helper->NotifyOwnerDestroyed();
  EXPECT_FALSE(h->IsOwnerObjectLive());
  // Starts non-null so that the null check below proves the call cleared it.
  BSTR text = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(h->get_accName(ChildId(0), &text), S_OK);
  EXPECT_EQ(text, nullptr);
  HWND wnd = reinterpret_cast<HWND>(0x99);
  EXPECT_EQ(h->GetWindow(&wnd), S_OK);
  // Unlike the name, which is cleared, the window handle is left as the caller had it.
  EXPECT_EQ(wnd, reinterpret_cast<HWND>(0x99));
  // This helper has no children, so id 7 would be E_INVALIDARG while the owner lives. The check
  // for a dead owner comes before the check of the id.
  EXPECT_EQ(h->get_accValue(ChildId(7), &text), S_OK);
}

TEST_F(TwkAccessibilityHelperTest, HitTestingAnswersTheObjectAChildOrNothingOutside) {
  TTestHelper* h = NewHelper();
  TTestHelper* full = NewHelper();
  h->Children = {nullptr, full};
  h->Bounds = Rect(10, 10, 50, 30);
  VARIANT v;
  // Hit testing depends on the location property, so without that bit even a point inside the
  // bounds is refused.
  EXPECT_EQ(h->accHitTest(20, 20, &v), DISP_E_MEMBERNOTFOUND);
  h->Properties = wkaspLocation;
  h->HitCode = wkhtSelf;
  // x 5 lies left of the bounds, which start at 10. The result stays empty although HitCode
  // already says wkhtSelf.
  EXPECT_EQ(h->accHitTest(5, 20, &v), S_FALSE);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(h->accHitTest(20, 20, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 0);
  h->HitCode = wkhtChild;
  h->HitIndex = 0;
  EXPECT_EQ(h->accHitTest(20, 20, &v), S_OK);
  // Index 0 is the simple child and comes back as a number, 0 + 1 = 1.
  EXPECT_EQ(v.lVal, 1);
  h->HitIndex = 1;
  EXPECT_EQ(h->accHitTest(20, 20, &v), S_OK);
  // Index 1 has a helper, so the answer is that object instead of child id 2.
  ASSERT_EQ(v.vt, VT_DISPATCH);
  EXPECT_EQ(v.pdispVal, static_cast<IDispatch*>(static_cast<IAccessible*>(full)));
  // Releases the reference the variant holds on the child's object.
  VariantClear(&v);

  LONG x, y, w, hgt;
  EXPECT_EQ(h->accLocation(&x, &y, &w, &hgt, ChildId(0)), S_OK);
  // The last two values are extents, not corners: 50 - 10 = 40 wide and 30 - 10 = 20 high.
  EXPECT_EQ((std::vector<LONG>{x, y, w, hgt}), (std::vector<LONG>{10, 10, 40, 20}));
}

TEST_F(TwkAccessibilityHelperTest, NavigationGoesAmongChildrenAndFromTheObjectThroughItsParent) {
  TTestHelper* parent = NewHelper();
  TTestHelper* h = NewHelper();
  TTestHelper* sibling = NewHelper();
  // h sits at index 1, which is the starting point its parent must be asked about when h itself is
  // left sideways.
  parent->Children = {nullptr, h, sibling};
  h->ParentHelper = parent;
  h->Children = {nullptr, nullptr};
  VARIANT v;
  EXPECT_EQ(h->accNavigate(NAVDIR_NEXT, ChildId(0), &v), S_FALSE);  // the parent cannot navigate
  parent->Properties = wkaspLocation;
  parent->NavigatedTo = 2;
  EXPECT_EQ(h->accNavigate(NAVDIR_NEXT, ChildId(0), &v), S_OK);
  EXPECT_EQ(parent->NavigatedFrom, std::vector<Integer>{1});  // from this helper's child id, 2
  ASSERT_EQ(v.vt, VT_DISPATCH);
  EXPECT_EQ(v.pdispVal, static_cast<IDispatch*>(static_cast<IAccessible*>(sibling)));
  VariantClear(&v);

  // First and last child can only be asked of the object itself; a simple child has no children to
  // enter.
  EXPECT_EQ(h->accNavigate(NAVDIR_FIRSTCHILD, ChildId(1), &v), E_INVALIDARG);
  // Going to a child uses this helper's own properties, not the parent's, and they are still 0.
  EXPECT_EQ(h->accNavigate(NAVDIR_FIRSTCHILD, ChildId(0), &v), DISP_E_MEMBERNOTFOUND);
  h->Properties = wkaspLocation;
  EXPECT_EQ(h->accNavigate(NAVDIR_LASTCHILD, ChildId(0), &v), S_OK);
  EXPECT_EQ(v.lVal, 2);
  // With two children the highest id is 2, so the start is rejected before any navigation.
  EXPECT_EQ(h->accNavigate(NAVDIR_RIGHT, ChildId(3), &v), E_INVALIDARG);
  // Index 0 is child id 1, the very child the move starts from.
  h->NavigatedTo = 0;
  EXPECT_EQ(h->accNavigate(NAVDIR_RIGHT, ChildId(1), &v), S_FALSE);  // stays where it was
  h->NavigatedTo = 1;
  EXPECT_EQ(h->accNavigate(NAVDIR_RIGHT, ChildId(1), &v), S_OK);
  EXPECT_EQ(v.lVal, 2);
}

TEST_F(TwkAccessibilityHelperTest, TheShortcutIsTheAcceleratorInUpperCaseElseTheKeysText) {
  TTestHelper* h = NewHelper();
  h->Properties = wkaspKeyboardShortcut;
  const struct {
    const char16_t* Caption;
    const char16_t* Expected;
  } cases[] = {{u"&save", u"S"}, {u"Save", u"Ctrl+F2"}};
  for (const auto& c : cases) {
    h->Caption = c.Caption;
    BSTR text = nullptr;
    EXPECT_EQ(h->get_accKeyboardShortcut(ChildId(0), &text), S_OK);
    EXPECT_EQ(String(text, SysStringLen(text)), String(c.Expected));
    SysFreeString(text);
  }
}

TEST_F(TwkAccessibilityHelperTest, TheParentOfARootHelperWithAWindowIsLookedUpAndNotFoundHere) {
  // Both system functions must have been found first; otherwise the S_FALSE below could come from
  // a missing function instead of a failed lookup.
  EXPECT_NE(wkAccessibleObjectFromWindow(), nullptr);
  EXPECT_NE(wkLresultFromObject(), nullptr);
  TTestHelper* h = NewHelper();
  IDispatch* parent = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(h->get_accParent(&parent), S_FALSE);
  EXPECT_EQ(parent, nullptr);
  TTestHelper* child = NewHelper();
  child->ParentHelper = h;
  EXPECT_EQ(child->get_accParent(&parent), S_OK);
  EXPECT_EQ(parent, static_cast<IDispatch*>(static_cast<IAccessible*>(h)));
  parent->_Release();
  // The root is found by following GetParentHelper until a helper has none.
  EXPECT_EQ(child->GetRootHelper(), h);
}

TEST_F(TwkAccessibilityHelperTest, TheNextSelectableChildSkipsChildrenThatCannotBeSelected) {
  TTestHelper* h = NewHelper();
  TTestHelper* a = NewHelper();
  TTestHelper* b = NewHelper();
  b->IsSelectable = true;
  // Neither a at index 0 nor the simple child at index 1 can be selected, which leaves index 2.
  h->Children = {a, nullptr, b};
  EXPECT_EQ(h->GetNextSelectableChildIndex(-1, true), 2);
  // From -1 a backward search begins at the last child, just as a forward one begins at the first.
  EXPECT_EQ(h->GetNextSelectableChildIndex(-1, false), 2);
  // The search does not wrap round: nothing follows index 2, and going back from 1 only index 0 is
  // left, which cannot be selected.
  EXPECT_EQ(h->GetNextSelectableChildIndex(2, true), -1);
  EXPECT_EQ(h->GetNextSelectableChildIndex(1, false), -1);
  // The start must be -1 or an existing index; 3 equals the count and raises.
  EXPECT_THROW(h->GetNextSelectableChildIndex(3, true), kit::EqmException);
}

}  // namespace
