// List boxes, combo boxes and scroll bars driven by simulated input on the
// headless display: selection by clicks and keys with Shift and Ctrl, owner
// drawing, scrolling, the combo box's popup list opened and chosen from by
// the mouse and the keyboard, and scroll bars by clicks, drags and keys.

#include <filesystem>
#include <functional>
#include <string>

#include "StdCtrlsFixture.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/Gdi.h"

namespace {

using TListBoxTest = TStdCtrlsTest;

// The form is made the owner and the parent, so the tests never free the list themselves. Item i
// is labelled with the character i places after 'A', which makes item 3 "item D"; a list of 30
// runs past 'Z' into punctuation. Passing 0 gives an empty list for tests that must set a style, a
// handler or sorting before the first item arrives.
TListBox* NewList(TStdCtrlsTest& t, TForm* f, int items) {
  (void)t;
  TListBox* l = NewObject<TListBox>(f);
  l->SetParent(f);
  l->SetBounds(10, 10, 120, 100);
  for (int i = 0; i < items; ++i) l->Items()->Add(u"item " + String(1, static_cast<Char>(u'A' + i)));
  return l;
}

// The indexes come out ascending, whatever order the items were selected in, so a result can be
// compared directly with a literal vector.
std::vector<int> SelectedOf(TListBox* l) {
  std::vector<int> s;
  for (Integer i = 0; i < l->Count(); ++i)
    if (l->Selected(i)) s.push_back(i);
  return s;
}

TEST_F(TListBoxTest, ClicksAndArrowsSelectOneItemAndOnClickFollowsTheSelection) {
  TForm* f = NewForm();
  TListBox* l = NewList(*this, f, 20);
  int clicks = 0;
  // The handler counts changes of selection by mouse and keyboard alike, and the total is checked
  // after the last key below.
  l->OnClick = [&](TObject*) { ++clicks; };
  ShowWith(f, l);
  const Integer h = l->ItemHeight();
  // One pixel into the row of item 2, so the click hits the same item whatever height the font
  // gives a row.
  ClickAt(l, 5, h * 2 + 1);
  EXPECT_EQ(l->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  ClickAt(l, 5, h * 2 + 1);
  EXPECT_EQ(clicks, 1) << "the same item again is no change";
  Press(VK_DOWN);
  EXPECT_EQ(l->ItemIndex(), 3);
  Press(VK_END);
  EXPECT_EQ(l->ItemIndex(), 19);
  EXPECT_GT(l->TopIndex(), 0) << "the list scrolls to the focused item";
  EXPECT_LE(l->ItemRect(19).Bottom, l->ClientHeight());
  Press(VK_HOME);
  EXPECT_EQ(l->ItemIndex(), 0);
  EXPECT_EQ(l->TopIndex(), 0);
  // Page Down from item 0 goes to the last item that fits, index VisibleCount - 1. Every label
  // starts with "item", so the letter typed next has a match directly below and moves on by
  // exactly one.
  Press(VK_NEXT);
  EXPECT_EQ(l->ItemIndex(), l->VisibleCount() - 1);
  Type(u"i");
  EXPECT_EQ(l->ItemIndex(), l->VisibleCount()) << "a letter goes to the next item starting with it";
  // One for the first click, then one each for Down, End, Home, Page Down and the letter: six. The
  // repeated click added none.
  EXPECT_EQ(clicks, 6);
  // A single-selection list has no count of selected items and answers -1.
  EXPECT_EQ(l->SelCount(), -1);
  // Items added above the selection keep it on its item.
  l->Items()->Insert(0, u"new");
  // Before the insertion the selected index was VisibleCount, so its label ends in 'A' plus that
  // number. The index has since gone up by one, but the text found through it must be the same.
  EXPECT_EQ(l->Items()->Strings(l->ItemIndex()), u"item " + String(1, static_cast<Char>(u'A' + l->VisibleCount())));
  l->Items()->Delete(l->ItemIndex());
  EXPECT_EQ(l->ItemIndex(), -1);
}

TEST_F(TListBoxTest, ShiftAndCtrlExtendAndToggleAMultiSelection) {
  TForm* f = NewForm();
  TListBox* l = NewList(*this, f, 8);
  l->SetMultiSelect(true);
  ShowWith(f, l);
  const Integer h = l->ItemHeight();
  ClickAt(l, 5, h * 1 + 1);
  // The plain click on item 1 set the anchor, and Shift selects from there to item 4.
  ClickAt(l, 5, h * 4 + 1, TestShift);
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{1, 2, 3, 4}));
  ClickAt(l, 5, h * 2 + 1, TestCtrl);
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{1, 3, 4}));
  // A Ctrl click also moves the anchor, here to item 6; the Shift+Down that follows depends on it.
  ClickAt(l, 5, h * 6 + 1, TestCtrl);
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{1, 3, 4, 6}));
  EXPECT_EQ(l->SelCount(), 4);
  // Shift+arrows extend from the anchor; a plain arrow selects one again.
  Press(VK_DOWN, TestShift);
  // The range is rebuilt from the anchor at 6 to the focus at 7, and items 1, 3 and 4, which lay
  // outside it, are dropped.
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{6, 7}));
  Press(VK_UP);
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{6}));
  // Ctrl moves the focus alone; Ctrl+Space toggles there.
  Press(VK_UP, TestCtrl);
  Press(VK_UP, TestCtrl);
  // In a multi-selection list ItemIndex is the focused item, not a selected one: two steps up from
  // 6 give 4 while 6 alone is still selected.
  EXPECT_EQ(l->ItemIndex(), 4);
  Press(VK_SPACE, TestCtrl);
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{4, 6}));
  // Dragging selects the items passed over.
  l->SetTopIndex(0);
  // With item 0 at the top, row 1 lies in item 0 and row h * 2 + 1 in item 2. A drag without Ctrl
  // starts a new selection, so 4 and 6 are gone afterwards.
  TestMouseDown(l->Handle(), 5, 1);
  Pump();
  TestMouseMove(l->Handle(), 5, h * 2 + 1);
  Pump();
  TestMouseUp(l->Handle(), 5, h * 2 + 1);
  Pump();
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{0, 1, 2}));
  l->DeleteSelected();
  // Eight items less A, B and C leave five, with D moved up to index 0.
  EXPECT_EQ(l->Count(), 5);
  EXPECT_EQ(l->Items()->Strings(0), u"item D");
}

TEST_F(TListBoxTest, OwnerDrawGetsEachShownItemWithItsStateAndItemHeight) {
  TForm* f = NewForm();
  TListBox* l = NewList(*this, f, 30);
  l->SetStyle(lbOwnerDrawFixed);
  l->SetItemHeight(20);
  // One call of the draw handler, kept so that it can be checked after the painting is over.
  struct Drawn {
    Integer index;
    TRect rect;
    bool selected, focused;
  };
  std::vector<Drawn> drawn;
  l->OnDrawItem = [&](TWinControl* c, Integer index, TRect r, TOwnerDrawState s) {
    EXPECT_EQ(c, l);
    drawn.push_back({index, r, s.Contains(odSelected), s.Contains(odFocused)});
    // The fill uses the brush as the control left it and sets no colour of its own. That is what
    // lets the pixel check further down show which colour the control had prepared.
    static_cast<TListBox*>(c)->Canvas()->FillRect(r);
  };
  l->SetItemIndex(2);
  ShowWith(f, l);
  // Showing the form has already painted the list, so the record is emptied to hold a single
  // repaint.
  drawn.clear();
  l->Repaint();
  // Adding 19 before dividing rounds up, so an item cut off at the bottom counts too: a client
  // height of 96 would give 115 / 20 = 5 items, the fifth showing 16 of its 20 rows.
  ASSERT_EQ(static_cast<Integer>(drawn.size()), (l->ClientHeight() + 19) / 20) << "only the items that show";
  EXPECT_EQ(drawn[1].rect, Rect(0, 20, l->ClientWidth(), 40));
  EXPECT_TRUE(drawn[2].selected && drawn[2].focused);
  EXPECT_FALSE(drawn[1].selected || drawn[1].focused);
  // The selected item's colours are set up for the owner.
  EXPECT_EQ(TestReadPixel(l->Handle(), 5, 45), static_cast<COLORREF>(ColorToRGB(clHighlight)));
  // Scrolled by the window's scroll bar, the first item drawn follows.
  SendMessage(l->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  // A page is one item less than VisibleCount, so from a top index of 0 one item of the old page
  // stays in view.
  EXPECT_EQ(l->TopIndex(), l->VisibleCount() - 1);
  drawn.clear();
  l->Repaint();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn[0].index, l->TopIndex());
  EXPECT_EQ(drawn[0].rect.Top, 0);
  TestWheel(l->Handle(), 5, 5, 1);
  Pump();
  // The notch goes upwards: VisibleCount - 1 less three items is VisibleCount - 4.
  EXPECT_EQ(l->TopIndex(), l->VisibleCount() - 4) << "a notch of the wheel scrolls three items";
  SendMessage(l->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  // Thirty items of 20 pixels end at 600, and the scrolled-off part, 20 pixels for each item above
  // the top, is taken away because ItemRect answers in client coordinates.
  EXPECT_EQ(l->ItemRect(29).Bottom, 600 - 20 * l->TopIndex());
  EXPECT_LE(l->ItemRect(29).Bottom, l->ClientHeight()) << "never scrolled past the end";
}

TEST_F(TListBoxTest, AVariableOwnerDrawnListGivesEachItemTheHeightItMeasured) {
  TForm* f = NewForm();
  // The list starts empty because an item is measured when it is added; the style and the
  // measuring handler have to be in place first.
  TListBox* l = NewList(*this, f, 0);
  l->SetStyle(lbOwnerDrawVariable);
  // Item i is 10 + 5 * i high; the measure comes as each item comes.
  l->OnMeasureItem = [](TWinControl*, Integer index, Integer& height) { height = 10 + 5 * index; };
  std::vector<std::pair<Integer, TRect>> drawn;
  l->OnDrawItem = [&](TWinControl*, Integer index, TRect r, TOwnerDrawState) { drawn.emplace_back(index, r); };
  for (int i = 0; i < 8; ++i) l->Items()->Add(u"item");
  l->SetHeight(240);  // room for all eight: 220 pixels
  ShowWith(f, l);
  const Integer w = l->ClientWidth();
  Integer top = 0;
  // The running top adds up the measured heights: item 0 covers 0 to 10, item 1 covers 10 to 25,
  // item 2 covers 25 to 45. The bottom edge is exclusive, so row 24 is item 1 and row 25 item 2.
  for (Integer i = 0; i < 8; ++i) {
    EXPECT_EQ(l->ItemRect(i), Rect(0, top, w, top + 10 + 5 * i)) << i;
    // The last pixel row of an item is still that item.
    EXPECT_EQ(l->ItemAtPos(Point(5, top + 10 + 5 * i - 1), true), i) << i;
    top += 10 + 5 * i;
  }
  // After the loop the running top is 8 * 10 + 5 * 28 = 220, the end of the last item, so row 221
  // belongs to none.
  EXPECT_EQ(l->ItemAtPos(Point(5, top + 1), true), -1) << "below the last item";
  drawn.clear();
  l->Repaint();
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_EQ(drawn[1], (std::pair<Integer, TRect>{1, Rect(0, 10, w, 25)}));
  // Scrolled down, items above the top stand above the client area.
  l->SetHeight(100);
  l->SetTopIndex(2);
  EXPECT_EQ(l->ItemRect(2).Top, 0);
  // Items 0 and 1 are 10 and 15 pixels high, which puts the start of the list 25 pixels above the
  // client area: item 0 runs from -25 to -15.
  EXPECT_EQ(l->ItemRect(0), Rect(0, -25, l->ClientWidth(), -15));
  // A height of nothing is taken as one pixel.
  l->OnMeasureItem = [](TWinControl*, Integer, Integer& height) { height = 0; };
  // The new item is added after the handler was replaced, so it is the one that gets the zero
  // height. Its index is 8, behind the eight measured before.
  l->Items()->Add(u"flat");
  EXPECT_EQ(l->ItemRect(8).Height(), 1);
}

TEST_F(TListBoxTest, ItemAtPosFindsOnlyItemsThatShowUnlessAskedWhereAPointWouldBe) {
  TForm* f = NewForm();
  TListBox* l = NewList(*this, f, 30);
  l->SetStyle(lbOwnerDrawFixed);
  l->SetItemHeight(20);
  ShowWith(f, l);
  const Integer below = l->ClientHeight() + 10;  // where an item out of sight would be
  // The point must still fall on one of the thirty items; past the last of them the answer would
  // be the item count and not the row worked out from the point.
  ASSERT_LT(below / 20, 30);
  // The two expected results are those of ItemAtPos with its second argument true (`existing`) and
  // false (`anywhere`).
  struct Case {
    const char* name;
    TPoint at;
    Integer existing, anywhere;
  };
  // Row 25 with items of 20 pixels is item 1. The last two cases keep that row and move x outside
  // the client area, which matters to the strict search but not to the loose one.
  for (Case c : {Case{"on the second item", Point(5, 25), 1, 1},
                 Case{"below the client area", Point(5, below), -1, below / 20},
                 Case{"left of the client area", Point(-3, 25), -1, 1},
                 Case{"right of the client area", Point(l->ClientWidth(), 25), -1, 1}}) {
    EXPECT_EQ(l->ItemAtPos(c.at, true), c.existing) << c.name;
    EXPECT_EQ(l->ItemAtPos(c.at, false), c.anywhere) << c.name;
  }
  TListBox* few = NewList(*this, f, 2);
  few->SetTop(150);
  EXPECT_EQ(few->ItemAtPos(Point(5, few->ClientHeight() - 2), true), -1) << "past the last item";
  // Past the last item the loose search answers the number of items, here 2, which is one more
  // than the last valid index.
  EXPECT_EQ(few->ItemAtPos(Point(5, few->ClientHeight() - 2), false), 2);
}

TEST_F(TListBoxTest, SortedListsAndBadIndexes) {
  TForm* f = NewForm();
  TListBox* l = NewList(*this, f, 0);
  l->SetSorted(true);
  for (const char16_t* s : {u"pear", u"Apple", u"fig"}) l->Items()->Add(s);
  EXPECT_EQ(l->Items()->CommaText(), u"Apple,fig,pear");
  // Index 0 is "Apple" at this point. Its replacement sorts last, so the other two move up by one.
  l->Items()->SetStrings(0, u"zucchini");
  EXPECT_EQ(l->Items()->CommaText(), u"fig,pear,zucchini") << "a changed item moves to its place";
  // Three items have indexes 0 to 2, so 3 is the first one out of range. Reading or deleting by a
  // bad index raises, while setting ItemIndex to one, as below, does not.
  EXPECT_THROW(l->Selected(3), EStringListError);
  EXPECT_THROW(l->Items()->Delete(-1), EStringListError);
  l->SetItemIndex(99);
  EXPECT_EQ(l->ItemIndex(), -1) << "an index past the end selects nothing";
}

// ---------------------------------------------------------------------------
// Combo boxes

using TComboBoxTest = TStdCtrlsTest;

// The tests rely on this order: Red 0, Green 1, Blue 2, Black 3, White 4. Two names start with B
// so that typing the letter repeatedly has something to cycle through.
TComboBox* NewCombo(TForm* f, TComboBoxStyle style) {
  TComboBox* c = NewObject<TComboBox>(f);
  c->SetParent(f);
  c->SetBounds(10, 10, 150, 21);
  c->SetStyle(style);
  for (const char16_t* s : {u"Red", u"Green", u"Blue", u"Black", u"White"}) c->Items()->Add(s);
  return c;
}

TEST_F(TComboBoxTest, TheListDropsByClickAltDownAndF4AndTheMouseChoosesFromIt) {
  TForm* f = NewForm();
  TComboBox* c = NewCombo(f, csDropDownList);
  std::vector<std::string> log;
  // The handlers write to one log, so the order of the events is checked along with their number.
  c->OnSelect = [&](TObject*) { log.push_back("select " + std::to_string(c->ItemIndex())); };
  c->OnChange = [&](TObject*) { log.push_back("change"); };
  c->OnDropDown = [&](TObject*) { log.push_back("drop"); };
  c->OnCloseUp = [&](TObject*) { log.push_back("close"); };
  ShowWith(f, c);
  ClickAt(c, 20, 10);
  ASSERT_TRUE(c->DroppedDown()) << "a click on a drop-down list opens it";
  TCustomListBox* list = c->ListControl();
  ASSERT_TRUE(list && IsWindowVisible(list->Handle()));
  RECT lr, cr;
  GetWindowRect(list->Handle(), &lr);
  GetWindowRect(c->Handle(), &cr);
  EXPECT_EQ(lr.top, cr.bottom) << "the list opens under the combo box";
  EXPECT_EQ(lr.left, cr.left);
  // A click on the third item chooses it and closes the list.
  const Integer h = list->ItemHeight();
  TestClick(list->Handle(), 10, h * 2 + 2);
  Pump();
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_FALSE(IsWindowVisible(list->Handle()));
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(c->Text(), u"Blue");
  // Alt+Down and F4 open; a click outside closes without choosing.
  Press(VK_DOWN, TestAlt);
  EXPECT_TRUE(c->DroppedDown());
  // The combo box covers x 10 to 160 of the form, so x 250 is clear of it and of the list below
  // it.
  TestClick(f->Handle(), 250, 200);
  Pump();
  EXPECT_FALSE(c->DroppedDown());
  Press(VK_F4);
  EXPECT_TRUE(c->DroppedDown());
  Press(VK_F4);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 2);
  // The list was opened three times, but only the first opening ended in a choice. That choice is
  // reported before the list closes, and the two other openings leave no "select" entry.
  EXPECT_EQ(log, (std::vector<std::string>{"drop", "select 2", "close", "drop", "close", "drop", "close"}))
      << "OnSelect takes the choice and OnChange stays quiet while it is assigned";
}

TEST_F(TComboBoxTest, TheKeyboardChoosesAndEscapeLeavesTheChoiceAsItWas) {
  TForm* f = NewForm();
  TComboBox* c = NewCombo(f, csDropDownList);
  TButton* ok = NewObject<TButton>(f);
  ok->SetParent(f);
  ok->SetTop(100);
  ok->SetDefault(true);
  int okClicks = 0;
  ok->OnClick = [&](TObject*) { ++okClicks; };
  int changes = 0;
  c->OnChange = [&](TObject*) { ++changes; };
  // OnChange is already connected here, yet the count is 1 after the first Down: setting the index
  // from code is not reported as a change.
  c->SetItemIndex(0);
  ShowWith(f, c);
  Press(VK_DOWN);
  EXPECT_EQ(c->Text(), u"Green") << "closed, an arrow chooses the next item";
  EXPECT_EQ(changes, 1) << "without OnSelect a choice is a change";
  Press(VK_DOWN, TestAlt);
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(c->ItemIndex(), 1) << "in the open list the arrows only move the highlight";
  Press(VK_RETURN);
  EXPECT_FALSE(c->DroppedDown());
  // The two Downs took the highlight from Green at 1 to Black at 3, and Enter made that the
  // choice.
  EXPECT_EQ(c->Text(), u"Black");
  EXPECT_EQ(okClicks, 0) << "Enter was the list's, not the default button's";
  Press(VK_F4);
  Press(VK_UP);
  // The Up had moved the highlight to Blue; Escape throws that away.
  Press(VK_ESCAPE);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->Text(), u"Black");
  // A letter goes to the next item starting with it, cycling.
  Type(u"b");
  // The search starts after the current item, Black at 3, passes White, wraps round through Red
  // and Green, and stops at Blue.
  EXPECT_EQ(c->Text(), u"Blue");
  Type(u"b");
  EXPECT_EQ(c->Text(), u"Black");
  Type(u"w");
  EXPECT_EQ(c->Text(), u"White");
  Press(VK_RETURN);
  EXPECT_EQ(okClicks, 1) << "closed, Enter is the form's";
}

TEST_F(TComboBoxTest, ADropDownTakesTypedTextAndItsListFillsTheEdit) {
  TForm* f = NewForm();
  TComboBox* c = NewCombo(f, csDropDown);
  c->SetMaxLength(8);
  std::vector<String> changes;
  c->OnChange = [&](TObject*) { changes.push_back(c->Text()); };
  ShowWith(f, c);
  ASSERT_TRUE(c->EditControl());
  EXPECT_TRUE(c->Focused());
  Type(u"Grey and more");
  // The limit of 8 counts the space: four letters, a space and three letters fit, and the rest of
  // the typing is refused.
  EXPECT_EQ(c->Text(), u"Grey and") << "the edit keeps to the limit";
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_EQ(changes.back(), u"Grey and");
  // A click on the button drops the list; the keys choose from it.
  ClickAt(c, c->Width() - 8, 10);
  ASSERT_TRUE(c->DroppedDown());
  // The typed text names no item, so Home first gives the highlight a known place at Red; Down
  // then reaches Green.
  Press(VK_HOME);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_EQ(c->Text(), u"Green");
  EXPECT_EQ(c->ItemIndex(), 1);
  // Text that names an item selects it.
  c->SetText(u"white");
  // The match ignores case: "white" finds item 4, "White".
  EXPECT_EQ(c->ItemIndex(), 4);
  c->SetStyle(csDropDownList);
  EXPECT_EQ(c->EditControl(), nullptr);
  // Without an edit the text shown is that of the chosen item, so the capital letter of the list
  // replaces what was set.
  EXPECT_EQ(c->Text(), u"White");
}

TEST_F(TComboBoxTest, InADropDownsOpenListEnterAndEscapeAreTheListsNotTheFormsButtons) {
  TForm* f = NewForm();
  TComboBox* c = NewCombo(f, csDropDown);
  int okClicks = 0, cancelClicks = 0;
  TButton* ok = NewObject<TButton>(f);
  ok->SetParent(f);
  ok->SetTop(100);
  ok->SetDefault(true);
  ok->OnClick = [&](TObject*) { ++okClicks; };
  TButton* cancel = NewObject<TButton>(f);
  cancel->SetParent(f);
  cancel->SetTop(140);
  cancel->SetCancel(true);
  cancel->OnClick = [&](TObject*) { ++cancelClicks; };
  ShowWith(f, c);
  Press(VK_F4);
  ASSERT_TRUE(c->DroppedDown());
  // Nothing is chosen yet, so the first Down highlights Red and the second Green.
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->Text(), u"Green");
  Press(VK_F4);
  Press(VK_END);
  Press(VK_ESCAPE);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->Text(), u"Green") << "Escape leaves the choice as it was";
  // Checked before the list-less key presses below, so a click counted here could only have come
  // from the Enter or Escape meant for the open list.
  EXPECT_EQ(okClicks, 0);
  EXPECT_EQ(cancelClicks, 0);
  // Closed, the keys are the form's again.
  Press(VK_RETURN);
  Press(VK_ESCAPE);
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(cancelClicks, 1);
}

TEST_F(TComboBoxTest, PageKeysHomeAndEndMoveInTheOpenListAndChooseInAClosedDropDownList) {
  struct Case {
    const char* name;
    bool open;
    BYTE key;
    Integer from, expected;
  };
  // In the open cases the key moves the highlight and the Enter after it makes the choice; in the
  // closed cases the key itself chooses. The five items fit on one page, so Page Down from 1 stops
  // at 4.
  for (const Case& c : {
           Case{"open, End", true, VK_END, 0, 4},
           Case{"open, Home", true, VK_HOME, 3, 0},
           Case{"open, Page Down stops at the last", true, VK_NEXT, 1, 4},
           Case{"open, Page Up stops at the first", true, VK_PRIOR, 3, 0},
           Case{"closed, End", false, VK_END, 1, 4},
           Case{"closed, Page Down goes to the last", false, VK_NEXT, 1, 4},
           Case{"closed, Page Up goes to the first", false, VK_PRIOR, 3, 0},
           Case{"closed, Up", false, VK_UP, 3, 2},
           Case{"closed, Up at the first stays", false, VK_UP, 0, 0},
       }) {
    // Each case gets a form of its own, so no choice or open list carries over to the next.
    TForm* f = NewForm();
    TComboBox* combo = NewCombo(f, csDropDownList);
    combo->SetItemIndex(c.from);
    ShowWith(f, combo);
    if (c.open) Press(VK_F4);
    Press(c.key);
    if (c.open) Press(VK_RETURN);
    EXPECT_FALSE(combo->DroppedDown()) << c.name;
    EXPECT_EQ(combo->ItemIndex(), c.expected) << c.name;
  }
}

TEST_F(TComboBoxTest, SortingAddingAndDeletingItemsKeepTheChosenItemChosen) {
  for (TComboBoxStyle style : {csDropDownList, csDropDown}) {
    TForm* f = NewForm();
    TComboBox* c = NewCombo(f, style);
    c->SetItemIndex(0);  // Red
    // Changed in place, the item stays the choice.
    c->Items()->SetStrings(0, u"Rose");
    EXPECT_EQ(c->ItemIndex(), 0) << style;
    c->Items()->SetStrings(0, u"Red");
    c->SetSorted(true);
    EXPECT_EQ(c->Items()->CommaText(), u"Black,Blue,Green,Red,White");
    // Sorted, the list is Black, Blue, Green, Red, White, so Red goes from index 0 to 3.
    EXPECT_EQ(c->ItemIndex(), 3) << style;
    EXPECT_EQ(c->Text(), u"Red") << style;
    // Items that come or go before it leave the same item chosen.
    c->Items()->Add(u"Amber");
    EXPECT_EQ(c->Items()->Strings(0), u"Amber");
    EXPECT_EQ(c->ItemIndex(), 4) << style;
    EXPECT_EQ(c->Text(), u"Red") << style;
    c->Items()->Delete(0);
    c->Items()->Delete(0);
    // Amber and then Black are deleted from the front, which takes Red from index 4 to 2.
    EXPECT_EQ(c->ItemIndex(), 2) << style;
    EXPECT_EQ(c->Text(), u"Red") << style;
    // The chosen item itself gone, nothing is chosen.
    c->Items()->Delete(2);
    EXPECT_EQ(c->ItemIndex(), -1) << style;
  }
}

TEST_F(TComboBoxTest, AComboBoxFreedWhileChoosingLeavesNothingBehind) {
  TForm* f = NewForm();
  TComboBox* c = NewCombo(f, csDropDownList);
  // The combo box is freed inside its own event, while it is still handling the Enter key. The
  // pointer is captured by value and is dead afterwards, so the checks below use the form and not
  // the combo box.
  c->OnSelect = [c](TObject*) { FreeObject(c); };
  ShowWith(f, c);
  Press(VK_F4);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_EQ(f->ControlCount(), 0);
  // A capture left with the vanished list would keep mouse input from reaching other windows.
  EXPECT_EQ(GetCapture(), nullptr);
}

// ---------------------------------------------------------------------------
// Scroll bars

using TScrollBarTest = TStdCtrlsTest;

TEST_F(TScrollBarTest, ArrowsTrackAndKeysMoveThePositionThroughOnScroll) {
  TForm* f = NewForm();
  TScrollBar* s = Add<TScrollBar>(f, 10, 10);
  // The arrows are squares of the bar's 17 pixels, so x 3 is in the left one, 196 in the right
  // one, and 25 and 180 are in the track on either side of a thumb near the middle.
  s->SetBounds(10, 10, 200, 17);
  s->SetParams(50, 0, 100);
  s->SetSmallChange(2);
  s->SetLargeChange(10);
  std::vector<TScrollCode> codes;
  int changes = 0;
  s->OnScroll = [&](TObject*, TScrollCode code, Integer&) { codes.push_back(code); };
  s->OnChange = [&](TObject*) { ++changes; };
  ShowWith(f, s);
  struct Case {
    const char* name;
    int x;
    Integer expected;
  };
  // The cases build on one another: 50 - 2 = 48, + 2 = 50, - 10 = 40, + 10 = 50. Their order
  // matters.
  for (Case c : {Case{"left arrow", 3, 48}, Case{"right arrow", 196, 50}, Case{"track before the thumb", 25, 40},
                 Case{"track after the thumb", 180, 50}}) {
    ClickAt(s, c.x, 8);
    EXPECT_EQ(s->Position(), c.expected) << c.name;
  }
  // A horizontal bar uses the same codes as a vertical one, with left as up, and every click ends
  // with scEndScroll.
  EXPECT_EQ(codes, (std::vector<TScrollCode>{scLineUp, scEndScroll, scLineDown, scEndScroll, scPageUp, scEndScroll,
                                             scPageDown, scEndScroll}));
  EXPECT_EQ(changes, 4);
  struct Key {
    BYTE vk;
    Integer expected;
  };
  // These also run on from one another, starting at 50. The last Left finds the position already
  // at the minimum and leaves it at 0.
  for (Key k : {Key{VK_RIGHT, 52}, Key{VK_LEFT, 50}, Key{VK_NEXT, 60}, Key{VK_PRIOR, 50}, Key{VK_END, 100},
                Key{VK_HOME, 0}, Key{VK_LEFT, 0}}) {
    Press(k.vk);
    EXPECT_EQ(s->Position(), k.expected) << int(k.vk);
  }
  // An arrow held down repeats on the mouse's timer.
  TTestClock clock;
  // From 0 the press itself moves one small step to 2. The two advances of the clock add a step of
  // 2 each, which gives the 6 checked after the release; Pump lets the timer take effect each
  // time.
  TestMouseDown(s->Handle(), 196, 8);
  Pump();
  EXPECT_EQ(s->Position(), 2);
  clock.Advance(400);
  Pump();
  clock.Advance(50);
  Pump();
  TestMouseUp(s->Handle(), 196, 8);
  Pump();
  EXPECT_EQ(s->Position(), 6);
}

TEST_F(TScrollBarTest, TheThumbDragsWithTrackAndOnScrollMayChangeThePosition) {
  TForm* f = NewForm();
  TScrollBar* s = Add<TScrollBar>(f, 10, 10);
  s->SetKind(sbVertical);
  s->SetBounds(10, 10, 17, 217);
  s->SetParams(0, 0, 100);
  std::vector<std::pair<TScrollCode, Integer>> seen;
  // The position is passed by reference, so what the handler writes becomes the bar's position.
  // The record is made first and keeps the value as it was before snapping.
  s->OnScroll = [&](TObject*, TScrollCode code, Integer& pos) {
    seen.push_back({code, pos});
    if (code == scPosition) pos = pos / 10 * 10;  // snaps to tens when let go
  };
  ShowWith(f, s);
  // Track: 217 - 2 * 17 = 183 pixels, a thumb of 17 leaves 166 for 100 steps.
  TestMouseDown(s->Handle(), 8, 17 + 5);
  Pump();
  // 83 of the 166 pixels of travel is half the range, so the position is 50.
  TestMouseMove(s->Handle(), 8, 17 + 5 + 83);
  Pump();
  EXPECT_EQ(s->Position(), 50);
  // 90 pixels make 90 * 100 / 166, about 54. On release the handler turns this into 54 / 10 * 10 =
  // 50, so the final position shows that its value was used.
  TestMouseMove(s->Handle(), 8, 17 + 5 + 90);
  Pump();
  TestMouseUp(s->Handle(), 8, 17 + 5 + 90);
  Pump();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front().first, scTrack);
  // However many tracking events came before, the release ends with the position and then the end
  // of scrolling.
  EXPECT_EQ(seen[seen.size() - 2].first, scPosition);
  EXPECT_EQ(seen.back().first, scEndScroll);
  EXPECT_EQ(s->Position(), 50) << "the handler's position wins";
  EXPECT_THROW(s->SetParams(0, 10, 5), EInvalidOperation);
  s->SetPosition(500);
  EXPECT_EQ(s->Position(), 100) << "a position past the range stops at its end";
}

TEST_F(TScrollBarTest, ARangeThatCannotBeRaisesTheLibrarysMessageAndChangesNothing) {
  TForm* f = NewForm();
  TScrollBar* s = Add<TScrollBar>(f, 10, 10);
  // The starting values differ from those the cases try to set, so a partly applied change would
  // show.
  s->SetParams(30, 0, 100);
  s->SetPageSize(10);
  struct Case {
    const char* name;
    std::function<void()> set;
  };
  for (const Case& c : {Case{"maximum below minimum", [s] { s->SetParams(0, 10, 5); }},
                        Case{"minimum above maximum", [s] { s->SetMin(200); }},
                        Case{"maximum below minimum alone", [s] { s->SetMax(-1); }},
                        Case{"page larger than the range", [s] { s->SetPageSize(102); }},
                        Case{"negative page", [s] { s->SetPageSize(-1); }}}) {
    try {
      c.set();
      // This records the failure and goes on, whereas FAIL would leave the test and skip the
      // remaining cases.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), u"Scrollbar property out of range") << c.name;
    }
    // Checked after every case: a rejected SetParams(0, 10, 5), for example, must not leave the
    // position at 0 or the minimum at 10.
    EXPECT_EQ(s->Min(), 0) << c.name;
    EXPECT_EQ(s->Max(), 100) << c.name;
    EXPECT_EQ(s->Position(), 30) << c.name;
    EXPECT_EQ(s->PageSize(), 10) << c.name;
  }
}

// ---------------------------------------------------------------------------
// The gallery: every standard control on one form, in the classic look.

TEST_F(TStdCtrlsTest, TheGalleryPaintsEveryControlFromTheSystemColours) {
  TForm* f = NewForm(460, 330);
  f->SetCaption(u"Standard controls");
  TLabel* l = Add<TLabel>(f, 10, 10);
  l->SetCaption(u"&Folder:");
  TEdit* e = Add<TEdit>(f, 70, 8);
  e->SetWidth(200);
  e->SetText(u"C:\\Data\\Scans");
  l->SetFocusControl(e);
  TLabel* path = Add<TLabel>(f, 10, 36);
  path->SetCaption(u"C:\\Users\\someone\\Documents\\projects\\quillmap\\report.txt");
  path->SetEllipsisPosition(epPathEllipsis);
  path->SetWidth(260);
  TMemo* m = Add<TMemo>(f, 10, 56);
  m->SetBounds(10, 56, 260, 60);
  m->SetScrollBars(ssVertical);
  m->Lines()->SetText(u"First line\r\nSecond line\r\nThird line");
  TCheckBox* c1 = Add<TCheckBox>(f, 10, 124);
  c1->SetCaption(u"&Recurse");
  c1->SetChecked(true);
  TCheckBox* c2 = Add<TCheckBox>(f, 120, 124);
  c2->SetCaption(u"Grayed");
  c2->SetAllowGrayed(true);
  c2->SetState(cbGrayed);
  TGroupBox* g = Add<TGroupBox>(f, 10, 146);
  g->SetBounds(10, 146, 260, 60);
  g->SetCaption(u"Kind");
  // The radio buttons have the group box as parent, so their places count from its corner and the
  // two form one group.
  TRadioButton* r1 = Add<TRadioButton>(g, 10, 20);
  r1->SetCaption(u"Files");
  r1->SetChecked(true);
  TRadioButton* r2 = Add<TRadioButton>(g, 130, 20);
  r2->SetCaption(u"Folders");
  TStaticText* st = Add<TStaticText>(f, 10, 214);
  st->SetCaption(u"Static text");
  st->SetBorderStyle(sbsSunken);
  TListBox* lb = Add<TListBox>(f, 290, 8);
  lb->SetBounds(290, 8, 150, 110);
  for (const char16_t* s : {u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u"zeta", u"eta", u"theta", u"iota"})
    lb->Items()->Add(s);
  lb->SetItemIndex(1);
  TComboBox* cb = Add<TComboBox>(f, 290, 126);
  cb->SetWidth(150);
  cb->SetStyle(csDropDownList);
  cb->Items()->Add(u"Newest first");
  cb->Items()->Add(u"Oldest first");
  cb->SetItemIndex(0);
  TScrollBar* sb = Add<TScrollBar>(f, 290, 160);
  sb->SetBounds(290, 160, 150, 17);
  sb->SetParams(30, 0, 100);
  TButton* ok = Add<TButton>(f, 280, 280);
  ok->SetCaption(u"OK");
  ok->SetDefault(true);
  TButton* cancel = Add<TButton>(f, 365, 280);
  cancel->SetCaption(u"Cancel");
  cancel->SetCancel(true);
  ShowWith(f, e);
  f->Repaint();
  // Each of these windows paints its own contents, so they are repainted one by one before pixels
  // are read from them.
  for (TWinControl* w : std::vector<TWinControl*>{e, m, lb, cb, sb, ok, cancel, g, st}) w->Repaint();
  Pump();
  auto px = [](TWinControl* w, int x, int y) { return TestReadPixel(w->Handle(), x, y); };
  // System colours are symbolic values; ColorToRGB turns them into the actual colour that a pixel
  // read from the display can be compared with.
  auto sys = [](TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); };
  EXPECT_EQ(px(ok, 10, 4), sys(clBtnFace)) << "a button's face";
  // Where the strokes of a letter fall depends on the font, so the corner holding the first line
  // is searched for one pixel of text colour instead of testing a fixed point.
  bool memoInk = false;
  for (int x = 0; x < 60 && !memoInk; ++x)
    for (int y = 0; y < 14 && !memoInk; ++y) memoInk = px(m, x, y) == sys(clWindowText);
  EXPECT_TRUE(memoInk) << "the memo's window paints its text";
  EXPECT_EQ(px(ok, 0, 0), sys(clWindowFrame)) << "the default button's dark frame";
  // One pixel into item 1, which was selected above; the next check reads item 3, which was not.
  EXPECT_EQ(px(lb, 4, lb->ItemHeight() + 1), sys(clHighlight)) << "the selected item";
  EXPECT_EQ(px(lb, 4, lb->ItemHeight() * 3 + 1), sys(clWindow));
  EXPECT_EQ(px(c1, 2, 4), sys(clWindow)) << "a check box's inside";
  EXPECT_NE(px(c2, 2, 4), sys(clWindow)) << "a grayed one's is dithered in the 3-D colours";
  // The picture is written for people to look at. The test asserts that it could be saved and
  // compares it with nothing.
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(TestSaveWindowPng(f->Handle(), UTF8ToString((dir / "standard_controls.png").string())));
}

}  // namespace
