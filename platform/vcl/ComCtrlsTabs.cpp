// Tab controls, page controls and tab sheets.

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

namespace {

// Fills a one-pixel-high rectangle. FillRect leaves out the right and bottom edges, so x1 itself
// is not painted: x0 = 2, x1 = 5 colours pixels 2, 3 and 4. The brush is made and deleted within
// the call, so nothing stays selected in the device context.
void HLine(HDC dc, int x0, int x1, int y, TColor color) {
  HBRUSH b = CreateSolidBrush(ColorToRGB(color));
  RECT r{x0, y, x1, y + 1};
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// The upright counterpart of HLine, with y1 left out in the same way.
void VLine(HDC dc, int x, int y0, int y1, TColor color) {
  HBRUSH b = CreateSolidBrush(ColorToRGB(color));
  RECT r{x, y0, x + 1, y1};
  FillRect(dc, &r, b);
  DeleteObject(b);
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomTabControl

TCustomTabControl::TCustomTabControl(TComponent* owner) : TCustomControl(owner) {
  FControlStyle = TControlStyle{csAcceptsControls, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clBtnFace);
}

// Zero means that the height follows the font, and negative values count as zero. The row's height
// decides where DisplayRect starts, so the children must be aligned again as well as the tabs
// repainted.
void TCustomTabControl::SetTabHeight(Integer value) {
  value = std::max<Integer>(value, 0);
  if (FTabHeight == value) return;
  FTabHeight = value;
  Realign();
  Invalidate();
}

// Zero lets each tab fit its own caption. Tab widths do not enter into DisplayRect, so a repaint
// is enough and no realignment is needed.
void TCustomTabControl::SetTabWidth(Integer value) {
  value = std::max<Integer>(value, 0);
  if (FTabWidth == value) return;
  FTabWidth = value;
  Invalidate();
}

Integer TCustomTabControl::RowHeight() { return FTabHeight > 0 ? FTabHeight : FontHeight(Font()) + 6; }

// The area left for the children below the tab row. With a client area of 289 by 193 and a row
// height of 20, top is 22 and the result is (4, 26, 285, 189).
TRect TCustomTabControl::DisplayRect() {
  const TRect cr = ClientRect();
  const Integer top = 2 + RowHeight();
  // Inside the frame's two rings and a margin of two pixels.
  TRect r = Rect(cr.Left + 4, top + 4, cr.Right - 4, cr.Bottom - 4);
  // A control smaller than its tab row and margins yields an empty rectangle, not one turned
  // inside out.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

// Adds up the widths of the tabs before the one asked for, so each call measures captions from the
// first tab on. With a tab width of 50 and a row height of 20, tab 1 is (52, 2, 102, 22) when
// unselected and (50, 0, 104, 23) when selected. An index out of range gives an empty rectangle,
// which no point can hit.
TRect TCustomTabControl::TabRect(Integer index) {
  const Integer count = TabCount();
  if (index < 0 || index >= count) return Rect(0, 0, 0, 0);
  const Integer bottom = 2 + RowHeight();
  Integer x = 2;
  for (Integer i = 0; i < count; ++i) {
    const Integer w = FTabWidth > 0 ? FTabWidth : FontTextExtent(Font(), TabCaption(i)).cx + 12;
    if (i == index) {
      // The selected tab stands two pixels out and covers the frame below it.
      if (i == CurrentTab()) return Rect(x - 2, 0, x + w + 2, bottom + 1);
      return Rect(x, 2, x + w, bottom);
    }
    x += w;
  }
  return Rect(0, 0, 0, 0);
}

// The selected tab is tried first because its rectangle overlaps its neighbours by two pixels and
// is painted over them, so a point in the overlap belongs to it. Returns -1 when the point is on
// no tab.
Integer TCustomTabControl::IndexOfTabAt(Integer x, Integer y) {
  auto inside = [&](const TRect& r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; };
  const Integer current = CurrentTab();
  if (current >= 0 && inside(TabRect(current))) return current;
  for (Integer i = 0; i < TabCount(); ++i)
    if (i != current && inside(TabRect(i))) return i;
  return -1;
}

// The answer starts as true, so a control without an OnChanging handler lets the change through,
// and a handler has to clear it to refuse.
bool TCustomTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

// The path for changes made by mouse and keyboard: ask OnChanging, select, then tell OnChange.
// Choosing the current tab again or an index out of range raises neither event. Setters such as
// SetTabIndex and SetActivePage do not come through here, so a change made in code raises no
// events.
void TCustomTabControl::UserSelectTab(Integer index) {
  if (index < 0 || index >= TabCount() || index == CurrentTab()) return;
  if (!CanChange()) return;
  SelectTab(index);
  Change();
}

void TCustomTabControl::TabsChanged() { Invalidate(); }

// Replaces the rectangle passed in with the display area, so that aligned children stay below the
// tabs and inside the frame.
void TCustomTabControl::AdjustClientRect(TRect& rect) {
  rect = DisplayRect();
  TCustomControl::AdjustClientRect(rect);
}

void TCustomTabControl::PaintTab(Integer index, const TRect& r, bool selected) {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(Rect(r.Left, r.Top, r.Right, r.Bottom));
  // Rounded at the top: light on the left and top, shadows on the right.
  const Integer bottom = selected ? r.Bottom + 1 : r.Bottom;
  VLine(dc, r.Left, r.Top + 2, bottom, clBtnHighlight);
  VLine(dc, r.Left + 1, r.Top + 2, bottom, cl3DLight);
  HLine(dc, r.Left + 1, r.Left + 2, r.Top + 1, clBtnHighlight);
  HLine(dc, r.Left + 2, r.Right - 2, r.Top, clBtnHighlight);
  VLine(dc, r.Right - 2, r.Top + 1, bottom, clBtnShadow);
  VLine(dc, r.Right - 1, r.Top + 2, bottom, cl3DDkShadow);
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  // Taken again: a change of the canvas's font or brush takes the old one
  // off the device context, and only the handle selects the new.
  dc = c->Handle();
  SetTextColor(dc, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
  const String text = TabCaption(index);
  RECT tr = ToRECT(r);
  if (!selected) ++tr.top;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  c->Brush()->SetStyle(bsSolid);
  if (selected && Focused()) {
    RECT fr = ToRECT(Rect(r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 1));
    DrawFocusRect(dc, &fr);
  }
}

// Painting goes from back to front: background, frame, unselected tabs, then the selected tab. It
// has to be last because its rectangle reaches over its neighbours and over the frame's top edge.
void TCustomTabControl::Paint() {
  TCanvas* c = Canvas();
  const TRect cr = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(cr);
  const Integer frameTop = 2 + RowHeight();
  RECT fr = ToRECT(Rect(cr.Left, frameTop, cr.Right, cr.Bottom));
  DrawEdge(c->Handle(), &fr, EDGE_RAISED, BF_RECT);
  const Integer current = CurrentTab();
  for (Integer i = 0; i < TabCount(); ++i)
    if (i != current) PaintTab(i, TabRect(i), false);
  if (current >= 0 && current < TabCount()) PaintTab(current, TabRect(current), true);
}

void TCustomTabControl::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  // The inherited call runs the OnMouseDown handler, which may free the control, so no member may
  // be touched afterwards until the watch has been checked.
  auto alive = FLife.Watch();
  TCustomControl::MouseDown(button, shift, x, y);
  if (!*alive || button != mbLeft) return;
  const Integer index = IndexOfTabAt(x, y);
  if (index < 0) return;
  // The tab control takes the focus on a press, as the system's does.
  if (CanFocus() && !Focused()) SetFocus();
  // Last: OnChange may free the control.
  UserSelectTab(index);
}

// The inherited call comes first, so an OnKeyDown handler that sets key to zero keeps the tabs
// from moving. The arrows stop at the ends and do not wrap. With nothing selected (current is -1),
// both left and right lead to tab 0.
void TCustomTabControl::KeyDown(Word& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  const Integer count = TabCount();
  if (count == 0 || shift.Contains(ssAlt) || shift.Contains(ssCtrl)) return;
  const Integer current = CurrentTab();
  Integer next = -1;
  switch (key) {
    case VK_LEFT:
    case VK_UP: next = current <= 0 ? 0 : current - 1; break;
    case VK_RIGHT:
    case VK_DOWN: next = std::min(current + 1, count - 1); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    default: return;
  }
  // Marks the key as used. This is done before the selection because UserSelectTab ends in
  // OnChange.
  key = 0;
  UserSelectTab(next);
}

void TCustomTabControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      // Asks dialog navigation to leave the arrow keys to this control, as KeyDown needs them to
      // move between tabs.
      message.Result = DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle on the selected tab depends on Focused(), so gaining or losing the
      // focus needs a repaint.
      Invalidate();
      break;
    case CM_FONTCHANGED:
      // Without a fixed tab height the row is as high as the font needs, so a new font moves the
      // display area and the children in it.
      Realign();
      break;
    case WM_SIZE:
      Invalidate();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TTabControl

TTabControl::TTabControl(TComponent* owner) : TCustomTabControl(owner) {
  FTabs.reset(NewObject<TStringList>());
  FTabs->OnChange = [this](TObject*) {
    // A first tab is selected as it comes, and a selection past the end
    // falls back to the last tab.
    const Integer count = FTabs->Count();
    // With three tabs and index 2, deleting one leaves a count of 2 and the index becomes 1.
    // Clearing the list gives -1, and the next tab added brings the index back to 0 through the
    // line below.
    if (FTabIndex >= count) FTabIndex = count - 1;
    if (FTabIndex < 0 && count > 0) FTabIndex = 0;
    TabsChanged();
  };
}

TTabControl::~TTabControl() {
  // The handler captures this control, so it is taken off before the list goes, and nothing the
  // list does while it is freed can call back into a control being destroyed.
  FTabs->OnChange = nullptr;
  FTabs.reset();
}

// -1 is accepted and means that no tab is selected. Other values out of range are ignored without
// an exception, and OnChanging and OnChange are not raised.
void TTabControl::SetTabIndex(Integer value) {
  if (value < -1 || value >= FTabs->Count() || value == FTabIndex) return;
  FTabIndex = value;
  TabsChanged();
}

// ---------------------------------------------------------------------------
// TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TCustomControl(owner) {
  FControlStyle = TControlStyle{csAcceptsControls, csNoDesignVisible, csParentBackground, csOpaque};
  SetAlign(alClient);
  // A sheet starts hidden. Its page control shows it when it becomes the active page, so that only
  // one of the sheets filling the same area is visible.
  SetVisible(false);
}

void TTabSheet::BeforeDestruction() {
  // RemovePage clears FPageControl, so when the control later leaves its parent during
  // destruction, SetParent finds no page control on either side and does not remove the page
  // twice.
  if (FPageControl) FPageControl->RemovePage(this);
  TCustomControl::BeforeDestruction();
}

// Membership follows the parent: SetParent does the work of leaving one page control and joining
// the next.
void TTabSheet::SetPageControl(TPageControl* value) { SetParent(value); }

// FParent is read after the inherited call, so the page lists follow the parent the sheet really
// has. On a move between page controls the sheet leaves the old list before it joins the new one.
// A parent that is null or no page control leaves the sheet without one.
void TTabSheet::SetParent(TWinControl* value) {
  TCustomControl::SetParent(value);
  auto* pc = dynamic_cast<TPageControl*>(FParent);
  if (pc == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  if (pc) pc->InsertPage(this);
}

// The place among all pages, including those whose tab is hidden; TabIndex counts only the visible
// tabs.
Integer TTabSheet::PageIndex() {
  if (!FPageControl) return -1;
  auto& pages = FPageControl->FPages;
  return static_cast<Integer>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(Integer value) {
  if (!FPageControl) return;
  const Integer last = FPageControl->PageCount() - 1;
  if (value < 0 || value > last) throw EListError(Format(SPageIndexError, {value, last}));
  FPageControl->MovePage(this, value);
}

// The place in the tab row. With pages A, B and C and the tab of B hidden, C has page index 2 but
// tab index 1, and B gives -1.
Integer TTabSheet::TabIndex() {
  if (!FPageControl || !FTabVisible) return -1;
  Integer n = 0;
  for (TTabSheet* p : FPageControl->FPages) {
    if (p == this) return n;
    if (p->FTabVisible) ++n;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool value) {
  if (FTabVisible == value) return;
  // Read before the flag changes, since TabIndex gives -1 once the tab is hidden.
  const Integer place = TabIndex();
  FTabVisible = value;
  if (!FPageControl) return;
  FPageControl->TabsChanged();
  if (value) {
    FPageControl->TabShown(this);
  } else if (FPageControl->FActivePage == this) {
    // The page goes with its tab: the tab that takes its place (or the
    // last, when it was the last) brings its own page, and with no tab
    // left no page shows.
    const Integer count = FPageControl->TabCount();
    // With tabs A, B and C and C active, place is 2 and count is now 2, so index 1 brings B. If A
    // was active, place 0 also brings B, which has moved into its place.
    FPageControl->SetActivePage(count > 0 ? FPageControl->VisibleTab(std::min(place, count - 1)) : nullptr);
  }
}

void TTabSheet::SetImageIndex(Integer value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  if (FPageControl) FPageControl->TabsChanged();
}

void TTabSheet::Paint() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

void TTabSheet::WndProc(TMessage& message) {
  // The inherited handling runs first, so the sheet's own state is up to date before the tab row
  // repaints or OnShow and OnHide run.
  TCustomControl::WndProc(message);
  switch (message.Msg) {
    case CM_TEXTCHANGED:
      if (FPageControl) FPageControl->TabsChanged();
      break;
    case CM_SHOWINGCHANGED:
      if (Showing()) {
        if (OnShow) OnShow(this);
      } else if (OnHide) {
        OnHide(this);
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// TPageControl

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner) {
  // Only tab sheets go on a page control.
  FControlStyle.Exclude(csAcceptsControls);
}

TPageControl::~TPageControl() {
  // Has nothing to do once BeforeDestruction has emptied the list.
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
}

void TPageControl::BeforeDestruction() {
  // Sheets that others own outlive us: they forget us first, so that
  // their going later asks nothing of a page control that is gone.
  FDestroying = true;
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
  TCustomTabControl::BeforeDestruction();
}

TTabSheet* TPageControl::Pages(Integer index) const {
  if (index < 0 || index >= PageCount()) throw EListError(Format(u"List index out of bounds (%d)", {index}));
  return FPages[static_cast<size_t>(index)];
}

// Called from TTabSheet::SetParent once the sheet has its parent. A new page is not the active
// one, so it is hidden here, and TabShown may then make it active.
void TPageControl::InsertPage(TTabSheet* page) {
  FPages.push_back(page);
  page->FPageControl = this;
  page->SetVisible(page == FActivePage);
  TabsChanged();
  TabShown(page);
}

void TPageControl::TabShown(TTabSheet* page) {
  // The first tab to show on a page control that shows none brings its
  // page, as a tab row selects its first tab as it comes. Form text names
  // its page, or Loaded takes the first.
  if (FActivePage || !page->FTabVisible || TabCount() != 1) return;
  if (ComponentState().Contains(csLoading) || page->ComponentState().Contains(csLoading)) return;
  SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
  // The successor has to be found while the page is still in the list, because the search starts
  // from its place. It goes forward and wraps, so removing C from A, B, C gives A. When the page
  // is the only one with a tab the search comes back to it, which counts as none.
  TTabSheet* next = FindNextPage(page, true, true);
  if (next == page) next = nullptr;
  FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
  page->FPageControl = nullptr;
  if (page == FActivePage) {
    // Cleared before the successor is activated, so that SetActivePage does not treat the removed
    // page as the old one and hide it or look for the focus in it.
    FActivePage = nullptr;
    if (!FDestroying) SetActivePage(next);
  }
  TabsChanged();
}

// The index is the place the page has after the move. Moving A to 2 in A, B, C first leaves B, C
// and then inserts at 2, giving B, C, A. The index is not checked here: SetPageIndex has done so
// before.
void TPageControl::MovePage(TTabSheet* page, Integer index) {
  auto it = std::find(FPages.begin(), FPages.end(), page);
  if (it == FPages.end()) return;
  FPages.erase(it);
  FPages.insert(FPages.begin() + index, page);
  TabsChanged();
}

// The code here for switching pages, used by the tabs, the keyboard and the setters alike. A sheet
// of another page control is ignored, and null leaves no page showing. It raises neither
// OnChanging nor OnChange.
void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->FPageControl != this) return;
  if (page == FActivePage) return;
  TTabSheet* old = FActivePage;
  TCustomForm* form = ::GetParentForm(this);
  TWinControl* focused = form ? form->ActiveControl() : nullptr;
  // Worked out before anything is shown or hidden, because hiding the old page would move the
  // focus and lose the answer.
  const bool hadFocus = old && focused && (focused == old || old->ContainsControl(focused));
  if (page) {
    page->BringToFront();
    page->SetVisible(true);
  }
  // The focus leaves the page that hides for the page control, and goes on
  // to the new page's first control.
  if (hadFocus && CanFocus()) SetFocus();
  // Set between the showing and the hiding: handlers run by showing the new page still see the old
  // one as active, while those run by hiding the old page see the new one.
  FActivePage = page;
  if (old) old->SetVisible(false);
  if (hadFocus && page) page->SelectNext(nullptr, true, true);
  TabsChanged();
}

Integer TPageControl::ActivePageIndex() const {
  for (size_t i = 0; i < FPages.size(); ++i)
    if (FPages[i] == FActivePage) return static_cast<Integer>(i);
  return -1;
}

void TPageControl::SetActivePageIndex(Integer value) {
  // An index out of range, such as -1, does not throw but deactivates the current page.
  SetActivePage(value >= 0 && value < PageCount() ? FPages[static_cast<size_t>(value)] : nullptr);
}

// Goes round the list once, visiting the starting page last. It can therefore return the current
// page itself when no other qualifies, and callers must compare. It gives null when no page
// qualifies.
TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) {
  const Integer count = PageCount();
  if (count == 0) return nullptr;
  Integer start = -1;
  for (Integer i = 0; i < count; ++i)
    if (FPages[static_cast<size_t>(i)] == current) start = i;
  // For a null or unknown page the start is chosen so that the first step lands on the end of the
  // list: forward starts at count - 1 and wraps to 0, backward starts at 0 and wraps to count - 1.
  // Loaded uses this to find the first page with a tab.
  if (start < 0) start = goForward ? count - 1 : 0;
  Integer i = start;
  do {
    if (goForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TTabSheet* p = FPages[static_cast<size_t>(i)];
    if (!checkTabVisible || p->FTabVisible) return p;
  } while (i != start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
  TTabSheet* page = FindNextPage(FActivePage, goForward, checkTabVisible);
  if (!page || page == FActivePage || !CanChange()) return;
  SetActivePage(page);
  // Last: OnChange may free a sheet or the page control.
  Change();
}

Integer TPageControl::TabIndex() { return FActivePage ? FActivePage->TabIndex() : -1; }

// Turns a tab index back into a page by counting only the pages with a visible tab, the reverse of
// TTabSheet::TabIndex. An index out of range gives null.
TTabSheet* TPageControl::VisibleTab(Integer index) {
  Integer n = 0;
  for (TTabSheet* p : FPages) {
    if (!p->FTabVisible) continue;
    if (n++ == index) return p;
  }
  return nullptr;
}

Integer TPageControl::TabCount() {
  return static_cast<Integer>(std::count_if(FPages.begin(), FPages.end(), [](TTabSheet* p) { return p->FTabVisible; }));
}

String TPageControl::TabCaption(Integer index) {
  TTabSheet* p = VisibleTab(index);
  return p ? p->Caption() : String();
}

void TPageControl::SelectTab(Integer index) { SetActivePage(VisibleTab(index)); }

void TPageControl::Loaded() {
  TCustomTabControl::Loaded();
  // A page control read without an active page shows its first tab's.
  if (!FActivePage) SetActivePage(FindNextPage(nullptr, true, true));
}

// TControl::Show calls this on the parent, so showing a sheet also makes it the active page.
void TPageControl::ShowControl(TControl* control) {
  if (auto* sheet = dynamic_cast<TTabSheet*>(control); sheet && sheet->FPageControl == this) SetActivePage(sheet);
  TCustomTabControl::ShowControl(control);
}

void TPageControl::GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) {
  // In page order, which is what the text keeps.
  for (TTabSheet* p : FPages)
    if (p->Owner() == root) proc(p);
}

void TPageControl::WndProc(TMessage& message) {
  // Ctrl+Tab goes to the next page and Ctrl+Shift+Tab to the previous one; a negative GetKeyState
  // means that the key is down. It is taken only when the focus is on this control or a window
  // inside it, and otherwise passes on to the inherited handling.
  if (message.Msg == CM_DIALOGKEY && message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 &&
      GetKeyState(VK_MENU) >= 0 && HandleAllocated()) {
    HWND focus = GetFocus();
    if (focus && (focus == Handle() || IsChild(Handle(), focus))) {
      message.Result = 1;
      SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
      return;
    }
  }
  TCustomTabControl::WndProc(message);
}
