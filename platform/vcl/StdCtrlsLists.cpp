// List boxes: items with their selection, painted by the class library or
// by the owner through OnDrawItem, scrolled by the window's own scroll bar,
// and chosen by the mouse and the keys as on Windows (Shift extends a
// range, Ctrl toggles or moves the focus alone, letters find items).

#include <algorithm>

#include "platform/rtl/Strings.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/internal/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

using namespace stdctrls_detail;
using namespace vcl_detail;

// ---------------------------------------------------------------------------
// TListBoxStrings

void TListBoxStrings::Check(Integer index) const {
  if (index < 0 || index >= GetCount()) Error(u"List index out of bounds (%d)", index);
}

// Binary search, so the items must already be in AnsiCompareText order. The upper bound puts a new
// item after those equal to it: adding "bee" to "ant", "bee", "bee", "cow" gives 3.
Integer TListBoxStrings::SortedIndex(const String& s) const {
  auto it = std::upper_bound(FItems.begin(), FItems.end(), s,
                             [](const String& a, const TItem& b) { return AnsiCompareText(a, b.Text) < 0; });
  return static_cast<Integer>(it - FItems.begin());
}

String TListBoxStrings::Get(Integer index) const {
  Check(index);
  return FItems[static_cast<size_t>(index)].Text;
}

TObject* TListBoxStrings::GetObject(Integer index) const {
  Check(index);
  return FItems[static_cast<size_t>(index)].Object;
}

void TListBoxStrings::Put(Integer index, const String& s) {
  Check(index);
  if (FListBox->FSorted) {
    // A sorted list keeps its order: the item moves to where it belongs.
    TObject* o = FItems[static_cast<size_t>(index)].Object;
    // Deleting removes the TItem with its Object, so the object is read first. The item comes back
    // through AddObject as a new, unselected one, and a caret or anchor that stood on it has
    // become -1.
    Delete(index);
    AddObject(s, o);
    return;
  }
  FItems[static_cast<size_t>(index)].Text = s;
  FListBox->ItemsChanged();
}

void TListBoxStrings::PutObject(Integer index, TObject* obj) {
  Check(index);
  FItems[static_cast<size_t>(index)].Object = obj;
}

void TListBoxStrings::Insert(Integer index, const String& s) { InsertObject(index, s, nullptr); }

void TListBoxStrings::InsertObject(Integer index, const String& s, TObject* obj) {
  // An index equal to GetCount() is allowed here, unlike in Check, and appends.
  if (index < 0 || index > GetCount()) Error(u"List index out of bounds (%d)", index);
  // The new item starts unselected with height 0. ItemHeightOf reads 0 as "not measured" and uses
  // the common height until ItemsChanged has measured it.
  FItems.insert(FItems.begin() + index, TItem{s, obj, false, 0});
  // What stood at or after the new item moves down one.
  TCustomListBox* l = FListBox;
  // A value of -1 (none) is below every valid index, so it is left alone by these three steps.
  if (l->FSingleIndex >= index) ++l->FSingleIndex;
  if (l->FCaret >= index) ++l->FCaret;
  if (l->FAnchor >= index) ++l->FAnchor;
  l->ItemsChanged();
}

Integer TListBoxStrings::Add(const String& s) { return AddObject(s, nullptr); }

Integer TListBoxStrings::AddObject(const String& s, TObject* obj) {
  const Integer at = FListBox->FSorted ? SortedIndex(s) : GetCount();
  InsertObject(at, s, obj);
  return at;
}

void TListBoxStrings::Delete(Integer index) {
  Check(index);
  FItems.erase(FItems.begin() + index);
  TCustomListBox* l = FListBox;
  // Keeps a stored index on the same item after the erase. With item 2 deleted, 5 becomes 4, 1
  // stays, and 2 itself becomes -1 because its item is gone.
  auto follow = [index](Integer& i) {
    if (i == index)
      i = -1;
    else if (i > index)
      --i;
  };
  follow(l->FSingleIndex);
  follow(l->FCaret);
  follow(l->FAnchor);
  l->ItemsChanged();
}

void TListBoxStrings::Clear() {
  FItems.clear();
  FListBox->FSingleIndex = FListBox->FCaret = FListBox->FAnchor = -1;
  FListBox->FTopIndex = 0;
  FListBox->ItemsChanged();
}

// Walks the items from the front and gives the first match, or -1. It does not rely on the sort
// order, so it works the same for sorted and unsorted lists.
Integer TListBoxStrings::IndexOf(const String& s) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (CompareText(FItems[i].Text, s) == 0) return static_cast<Integer>(i);
  return -1;
}

// While an update is open, ItemsChanged leaves out the scroll bar and the repaint. The call at the
// end of the update makes up for both at once.
void TListBoxStrings::SetUpdateState(bool updating) {
  if (!updating) FListBox->ItemsChanged();
}

// ---------------------------------------------------------------------------
// TCustomListBox

TCustomListBox::TCustomListBox(TComponent* owner)
    : TCustomControl(owner), FItems(NewObject<TListBoxStrings>(this)) {
  // OnClick follows the selection, not the mouse alone.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csCaptureMouse};
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style |= WS_VSCROLL;
  if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
  // Without these class styles a size change does not by itself make Windows repaint the whole
  // client area.
  params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TCustomListBox::CreateWnd() {
  TCustomControl::CreateWnd();
  // UpdateScrollBar does nothing until there is a handle, so items added earlier reach the scroll
  // bar only here.
  UpdateScrollBar();
}

// A set height counts only in the owner-drawn styles; 0 means the height comes from the font. The
// result is never below 1, which VisibleCount needs because it divides by it.
Integer TCustomListBox::ItemHeight() const {
  if (FItemHeight > 0 && FStyle != lbStandard) return FItemHeight;
  return std::max(FontHeight(Font()), 1);
}

void TCustomListBox::SetItemHeight(Integer value) {
  if (value < 0 || FItemHeight == value) return;
  FItemHeight = value;
  ItemsChanged();
}

// Only lbOwnerDrawVariable has a height per item, stored by ItemsChanged. An index out of range
// gets the common height instead of an error.
Integer TCustomListBox::ItemHeightOf(Integer index) {
  if (FStyle == lbOwnerDrawVariable && index >= 0 && index < Count()) {
    const Integer h = FItems->FItems[static_cast<size_t>(index)].Height;
    return h > 0 ? h : ItemHeight();
  }
  return ItemHeight();
}

// With items 16 high and FTopIndex 3, item 5 is at 32 and item 1 at -32. The heights are added one
// by one because they may differ.
Integer TCustomListBox::ItemTop(Integer index) {
  // From the first item shown; items above it stand at negative places.
  Integer y = 0;
  if (index >= FTopIndex) {
    for (Integer i = FTopIndex; i < index; ++i) y += ItemHeightOf(i);
  } else {
    for (Integer i = index; i < FTopIndex; ++i) y -= ItemHeightOf(i);
  }
  return y;
}

TRect TCustomListBox::ItemRect(Integer index) {
  const Integer top = ItemTop(index);
  return Rect(0, top, ClientWidth(), top + ItemHeightOf(index));
}

// With existing false the result serves as a drop or drag position: a point above the client area
// gives the item just before the first one shown (or 0), and a point below the last item gives
// Count().
Integer TCustomListBox::ItemAtPos(const TPoint& pos, bool existing) {
  const Integer n = Count();
  // An existing item is one that shows: a point off the client area, also
  // where items scrolled out of sight would be, is on none.
  if (existing && !ClientRect().Contains(pos)) return -1;
  if (pos.Y < 0) return std::max(FTopIndex - 1, 0);
  Integer y = 0;
  for (Integer i = FTopIndex; i < n; ++i) {
    const Integer h = ItemHeightOf(i);
    if (pos.Y < y + h) return i;
    y += h;
  }
  return existing ? -1 : n;
}

// Counts the items that fit completely. In a client area 100 high with items of 16, six fit (96)
// and the seventh would reach 112. With just four items left, the free 36 pixels add two more, so
// the page size is again six.
Integer TCustomListBox::VisibleCount() {
  const Integer height = ClientHeight();
  Integer y = 0, n = 0;
  for (Integer i = FTopIndex; i < Count(); ++i) {
    y += ItemHeightOf(i);
    if (y > height) break;
    ++n;
  }
  // Past the last item the fixed height counts on.
  if (FTopIndex + n >= Count() && y < height) n += (height - y) / ItemHeight();
  // At least 1 even when not one item fits, so the scroll bar has a page.
  return std::max(n, 1);
}

void TCustomListBox::SetTopIndex(Integer value) {
  // The last page stays full: the list never scrolls past its end.
  Integer last = Count() - 1, room = ClientHeight(), maxTop = 0;
  // Works back from the last item to find the smallest top index from which the rest fits. With
  // ten items of 16 in a height of 100, items 9 to 4 leave 4 pixels and item 3 does not fit, so
  // the limit is 4. If everything fits, it stays 0.
  for (Integer i = last; i >= 0; --i) {
    room -= ItemHeightOf(i);
    if (room < 0) {
      maxTop = i + 1;
      break;
    }
  }
  value = std::clamp(value, 0, std::max(maxTop, 0));
  // Callers may pass any value, as it has been clamped; when the position stays the same there is
  // no repaint and no scroll bar update.
  if (value == FTopIndex) return;
  FTopIndex = value;
  UpdateScrollBar();
  Invalidate();
}

// Scrolls no further than needed. With items of 16, a height of 100 and the top at 0, item 7 needs
// 128, then 112, then 96 pixels, so the top becomes 2. An item taller than the client area ends up
// as the top one.
void TCustomListBox::MakeVisible(Integer index) {
  if (index < 0 || index >= Count()) return;
  if (index < FTopIndex) {
    SetTopIndex(index);
    return;
  }
  Integer top = FTopIndex;
  // Scroll down until the item's bottom shows.
  while (top < index) {
    Integer y = 0;
    for (Integer i = top; i <= index; ++i) y += ItemHeightOf(i);
    if (y <= ClientHeight()) break;
    ++top;
  }
  SetTopIndex(top);
}

void TCustomListBox::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // Positions are item indexes. Windows limits the thumb to nMax - nPage + 1: ten items with a
  // page of six give 9 - 6 + 1 = 4, the same limit SetTopIndex finds. When the page covers the
  // whole range, Windows hides the bar.
  si.nMax = std::max(Count() - 1, 0);
  si.nPage = static_cast<UINT>(VisibleCount());
  si.nPos = FTopIndex;
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

// The common step after a change to the items, their heights, the style or the font. Measuring and
// the index limits come before the update check, because other methods use the heights and indexes
// even while an update is open.
void TCustomListBox::ItemsChanged() {
  if (FStyle == lbOwnerDrawVariable) {
    for (Integer i = 0; i < Count(); ++i) {
      auto& item = FItems->FItems[static_cast<size_t>(i)];
      // The common height is the starting value, so an item keeps it when no handler changes it.
      // The lower limit of 1 keeps a measured item apart from an unmeasured one, whose height is
      // 0.
      Integer h = ItemHeight();
      MeasureItem(i, h);
      item.Height = std::max(h, 1);
    }
  }
  const Integer n = Count();
  if (FSingleIndex >= n) FSingleIndex = -1;
  // The caret falls back to the last item, or to -1 in an empty list, while the selection and the
  // anchor are dropped.
  if (FCaret >= n) FCaret = n - 1;
  if (FAnchor >= n) FAnchor = -1;
  if (FTopIndex >= n) FTopIndex = std::max(n - 1, 0);
  if (FItems->UpdateCount() > 0) return;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::Resize() {
  TCustomControl::Resize();
  // A taller window can leave room after the last item, so the current top is clamped again.
  // SetTopIndex returns early if the top stays, yet the page size has changed, hence the separate
  // scroll bar update.
  SetTopIndex(FTopIndex);
  UpdateScrollBar();
}

// With multiple selection this is the focused item, which need not be selected.
Integer TCustomListBox::ItemIndex() const { return FMultiSelect ? FCaret : FSingleIndex; }

// A value out of range clears the selection rather than raising an error. OnClick is not raised,
// as SelectionChanged is not called here.
void TCustomListBox::SetItemIndex(Integer value) {
  if (value < -1 || value >= Count()) value = -1;
  if (FMultiSelect) {
    for (auto& item : FItems->FItems) item.Selected = false;
    if (value >= 0) FItems->FItems[static_cast<size_t>(value)].Selected = true;
  }
  FSingleIndex = FMultiSelect ? -1 : value;
  FCaret = value;
  FAnchor = value;
  MakeVisible(value);
  Invalidate();
}

void TCustomListBox::SetMultiSelect(bool value) {
  if (FMultiSelect == value) return;
  // Must be read before the flag changes, because ItemIndex looks at a different field in each
  // mode. SetItemIndex then selects that item again under the new mode.
  const Integer keep = ItemIndex();
  FMultiSelect = value;
  for (auto& item : FItems->FItems) item.Selected = false;
  FSingleIndex = -1;
  SetItemIndex(keep);
}

bool TCustomListBox::Selected(Integer index) const {
  FItems->Check(index);
  return FMultiSelect ? FItems->FItems[static_cast<size_t>(index)].Selected : index == FSingleIndex;
}

// With single selection, setting true moves the selection and the caret, and setting false has an
// effect only on the item that is selected. With multiple selection the caret stays where it is.
void TCustomListBox::SetSelected(Integer index, bool value) {
  FItems->Check(index);
  if (FMultiSelect) {
    FItems->FItems[static_cast<size_t>(index)].Selected = value;
  } else if (value) {
    FSingleIndex = FCaret = index;
  } else if (FSingleIndex == index) {
    FSingleIndex = -1;
  }
  Invalidate();
}

Integer TCustomListBox::SelCount() const {
  if (!FMultiSelect) return -1;  // as the window answers for a single selection
  return static_cast<Integer>(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                                            [](const TListBoxStrings::TItem& i) { return i.Selected; }));
}

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  for (auto& item : FItems->FItems) item.Selected = true;
  Invalidate();
}

void TCustomListBox::ClearSelection() {
  for (auto& item : FItems->FItems) item.Selected = false;
  FSingleIndex = -1;
  Invalidate();
}

void TCustomListBox::DeleteSelected() {
  FItems->BeginUpdate();
  // Goes from the end so that a deletion shifts only items already looked at.
  for (Integer i = Count() - 1; i >= 0; --i)
    if (Selected(i)) FItems->Delete(i);
  FItems->EndUpdate();
}

void TCustomListBox::SetSorted(bool value) {
  if (FSorted == value) return;
  FSorted = value;
  // Turning sorting off leaves the items in their present order; only later additions go to the
  // end.
  if (!value) return;
  std::stable_sort(FItems->FItems.begin(), FItems->FItems.end(),
                   [](const TListBoxStrings::TItem& a, const TListBoxStrings::TItem& b) {
                     return AnsiCompareText(a.Text, b.Text) < 0;
                   });
  // The sort moves items without adjusting these indexes, so they would point at other items. The
  // Selected flags are part of the items and travel with them.
  FSingleIndex = FCaret = FAnchor = -1;
  ItemsChanged();
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  ItemsChanged();
}

void TCustomListBox::SetBorderStyle(TBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  // The border is an extended window style chosen in CreateParams, so it takes a new window to
  // show the change.
  RecreateWnd();
}

void TCustomListBox::MeasureItem(Integer index, Integer& height) {
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TCustomListBox::DrawItem(Integer index, TRect rect, TOwnerDrawState state) {
  // An owner's handler is ignored in the lbStandard style. Otherwise the item is drawn with the
  // brush and font that Paint has set.
  if (OnDrawItem && FStyle != lbStandard) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  TCanvas* c = Canvas();
  c->FillRect(rect);
  TRect text = rect;
  text.Left += 2;
  // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter. DT_VCENTER
  // works only together with DT_SINGLELINE.
  DrawTextOn(c, text, FItems->Get(index), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TCustomListBox::Paint() {
  TCanvas* c = Canvas();
  const TRect cr = ClientRect();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(cr);
  Integer y = 0;
  // Stops at the first item that starts below the client area, so an item cut off at the bottom is
  // still drawn.
  for (Integer i = FTopIndex; i < Count() && y < cr.Bottom; ++i) {
    const TRect r = Rect(0, y, cr.Right, y + ItemHeightOf(i));
    y = r.Bottom;
    TOwnerDrawState state;
    const bool selected = Selected(i);
    if (selected) state.Include(odSelected);
    if (!Enabled()) state.Include(odDisabled);
    const bool focusItem = Focused() && i == FCaret;
    if (focusItem) state.Include(odFocused);
    // The owner paints with the colours of the item's state set up.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(selected ? clHighlight : Color());
    c->Font()->Assign(Font());
    c->Font()->SetColor(selected ? clHighlightText : (Enabled() ? Font()->Color() : clGrayText));
    DrawItem(i, r, state);
    if (focusItem) {
      // The brush is set again because an OnDrawItem handler may have changed it.
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(selected ? clHighlight : Color());
      c->DrawFocusRect(r);
    }
  }
  // An empty list shows where the focus is.
  if (Count() == 0 && Focused()) c->DrawFocusRect(Rect(0, 0, cr.Right, ItemHeight()));
}

// Called by MoveTo and by the space key, so OnClick follows the user's choices; SetItemIndex,
// SetSelected and SelectAll do not come here.
void TCustomListBox::SelectionChanged() { Click(); }

// The one place where mouse and movement keys change the selection and the caret. Any index may be
// passed, as it is clamped, so callers can add or subtract a page without checking the ends.
void TCustomListBox::MoveTo(Integer index, bool shift, bool ctrl, bool byMouse) {
  const Integer n = Count();
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  auto& items = FItems->FItems;
  std::vector<bool> before;
  // A copy of the flags, compared at the end, so that choosing an already selected item again does
  // not raise OnClick.
  for (auto& i : items) before.push_back(i.Selected);
  const Integer oldSingle = FSingleIndex;
  if (!FMultiSelect) {
    FSingleIndex = index;
  } else if (!FExtendedSelect) {
    // Each click toggles; the keys only move the focus.
    if (byMouse) items[static_cast<size_t>(index)].Selected = !items[static_cast<size_t>(index)].Selected;
  } else if (shift) {
    // The anchor is set only if there is none, and a Shift move leaves it in place. From anchor 2,
    // Shift to 5 selects 2 to 5, and Shift to 1 after that selects 1 to 2. Ctrl as well keeps what
    // was selected before.
    if (FAnchor < 0) FAnchor = FCaret >= 0 ? FCaret : index;
    if (!ctrl)
      for (auto& i : items) i.Selected = false;
    const Integer a = std::min(FAnchor, index), b = std::max(FAnchor, index);
    for (Integer i = a; i <= b; ++i) items[static_cast<size_t>(i)].Selected = true;
  } else if (ctrl) {
    // With Ctrl the keys change nothing here, so only the caret moves below; a later Space with
    // Ctrl can then toggle that item.
    if (byMouse) {
      items[static_cast<size_t>(index)].Selected = !items[static_cast<size_t>(index)].Selected;
      FAnchor = index;
    }
  } else {
    for (auto& i : items) i.Selected = false;
    items[static_cast<size_t>(index)].Selected = true;
    FAnchor = index;
  }
  FCaret = index;
  if (!FMultiSelect) FAnchor = index;
  MakeVisible(index);
  Invalidate();
  bool changed = oldSingle != FSingleIndex;
  for (size_t i = 0; i < items.size(); ++i) changed = changed || before[i] != items[i].Selected;
  // This stays the last step: the OnClick handler may free the list box, so no member may be
  // touched after it.
  if (changed) SelectionChanged();
}

void TCustomListBox::KeyDown(Word& key, TShiftState shift) {
  auto alive = FLife.Watch();
  TCustomControl::KeyDown(key, shift);
  // The inherited call may run a handler that frees this control. The watch tells whether it still
  // lives before any member is read; key belongs to the caller and can still be set.
  if (!*alive) {
    key = 0;
    return;
  }
  const Integer n = Count();
  if (n == 0) return;
  const Integer at = FCaret < 0 ? -1 : FCaret;
  // One item less than a page, so that one item of the old page stays in sight.
  const Integer page = std::max(VisibleCount() - 1, 1);
  Integer to;
  switch (key) {
    case VK_UP:
    // Without a caret, Up and Down both go to the first item: Up by this case, Down because -1 + 1
    // is 0. Targets beyond either end are clamped by MoveTo.
    case VK_LEFT: to = at < 0 ? 0 : at - 1; break;
    case VK_DOWN:
    case VK_RIGHT: to = at + 1; break;
    case VK_PRIOR: to = at - page; break;
    case VK_NEXT: to = at < 0 ? page : at + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
      // Space selects the focused item; with Ctrl (or without extended
      // selection) it toggles it.
      if (FMultiSelect && at >= 0) {
        auto& item = FItems->FItems[static_cast<size_t>(at)];
        item.Selected = (shift.Contains(ssCtrl) || !FExtendedSelect) ? !item.Selected : true;
        FAnchor = at;
        Invalidate();
        key = 0;
        SelectionChanged();
        if (!*alive) return;
      }
      // With single selection, or without a caret, Space is not used up here and key keeps its
      // value.
      return;
    default: return;
  }
  key = 0;
  MoveTo(to, shift.Contains(ssShift), shift.Contains(ssCtrl), false);
}

void TCustomListBox::KeyPress(Char& key) {
  auto alive = FLife.Watch();
  TCustomControl::KeyPress(key);
  if (!*alive) {
    key = 0;
    return;
  }
  // Leaves out control characters, and also a key that the inherited call has set to 0.
  if (key < u' ' || Count() == 0) return;
  // A letter goes to the next item that starts with it.
  const String k = UpperCase(String(1, key));
  const Integer n = Count();
  for (Integer step = 1; step <= n; ++step) {
    // Starts after the caret and wraps round. With five items and the caret on 2 it tries 3, 4, 0,
    // 1 and then 2, so repeated presses go through all matches and a sole match keeps the caret.
    // With no caret it starts at 0.
    const Integer i = ((FCaret < 0 ? -1 : FCaret) + step + n) % n;
    const String s = FItems->Get(i);
    if (!s.empty() && UpperCase(s.substr(0, 1)) == k) {
      MoveTo(i, false, false, false);
      break;
    }
  }
  // The key is used up whether or not an item matched. The check comes first because MoveTo may
  // have run a handler that freed the control.
  if (*alive) key = 0;
}

bool TCustomListBox::DoMouseWheel(TShiftState shift, Integer wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // One wheel notch (120) scrolls three items: a positive delta goes towards the start, and -240
  // goes six items down.
  SetTopIndex(FTopIndex - wheelDelta / WHEEL_DELTA * 3);
  return true;
}

// Used for both the press and the drag. Outside the client area each call scrolls by one item, and
// the clamped position then picks the item at that edge. The inner maximum keeps the clamp's
// bounds in order when the client height is 0.
void TCustomListBox::MouseTo(Integer y, TShiftState shift, bool down) {
  if (y < 0) SetTopIndex(FTopIndex - 1);
  if (y >= ClientHeight()) SetTopIndex(FTopIndex + 1);
  const Integer i = ItemAtPos(Point(0, std::clamp(y, 0, std::max(ClientHeight() - 1, 0))), false);
  // Below the last item ItemAtPos gives Count(), which also covers an empty list; nothing is
  // chosen then.
  if (i >= Count()) return;
  // Mouse moves within one item would otherwise repeat the same choice.
  if (!down && i == FCaret) return;
  // Dragging extends from the anchor as Shift does; a toggling click does
  // not drag.
  const bool ctrl = shift.Contains(ssCtrl);
  if (!down && FMultiSelect && (ctrl || !FExtendedSelect)) return;
  MoveTo(i, shift.Contains(ssShift) || (!down && FMultiSelect), ctrl, true);
}

void TCustomListBox::WndProc(TMessage& message) {
  auto alive = FLife.Watch();
  switch (message.Msg) {
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow keys to move the focus, so that they and the typed
      // letters reach KeyDown and KeyPress.
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!Focused() && CanFocus()) {
        SetFocus();
        // Focus handlers may free the control, so the watch is checked before going on.
        if (!*alive) return;
      }
      const TShiftState shift = KeysToShiftState(static_cast<WORD>(message.WParam));
      const Integer y = LParamToPoint(message.LParam).Y;
      // A press below the last item only takes the focus and starts no drag. A double click does
      // not choose again, as its first press already came as WM_LBUTTONDOWN.
      if (message.Msg == WM_LBUTTONDOWN && ItemAtPos(Point(0, y), true) >= 0) {
        FTracking = true;
        // The selection changes before the inherited handling of the press, so code run from there
        // already sees the new ItemIndex.
        MouseTo(y, shift, true);
        if (!*alive) return;
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (FTracking && (message.WParam & MK_LBUTTON)) {
        MouseTo(LParamToPoint(message.LParam).Y, KeysToShiftState(static_cast<WORD>(message.WParam)), false);
        if (!*alive) return;
      }
      break;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      FTracking = false;
      break;
    case WM_VSCROLL: {
      switch (LOWORD(message.WParam)) {
        case SB_LINEUP: SetTopIndex(FTopIndex - 1); break;
        case SB_LINEDOWN: SetTopIndex(FTopIndex + 1); break;
        case SB_PAGEUP: SetTopIndex(FTopIndex - std::max(VisibleCount() - 1, 1)); break;
        case SB_PAGEDOWN: SetTopIndex(FTopIndex + std::max(VisibleCount() - 1, 1)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetTopIndex(static_cast<int16_t>(HIWORD(message.WParam))); break;
        case SB_TOP: SetTopIndex(0); break;
        // Count() is past the end on purpose; SetTopIndex brings it back to the last full page.
        case SB_BOTTOM: SetTopIndex(Count()); break;
        default: break;
      }
      message.Result = 0;
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Paint draws the focus rectangle only while focused, so both gaining and losing the focus
      // need a repaint.
      Invalidate();
      break;
    case CM_FONTCHANGED:
      // Without a set height the items take theirs from the font, so heights, page size and scroll
      // bar are worked out again.
      ItemsChanged();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}
