// The header: its properties, the fixed-area constraints, the width
// algorithms (proportional resize, auto fit, springs, rescaling), the
// events it fires and its binary record.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "tree/LazyTreeHeader.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

// Reads one 4-byte integer as it lies in the stream. ReadBuffer raises an error when fewer than 4
// bytes are left, so a truncated record ends the load with an exception and not with a zero.
Integer ReadInt(TStream* stream) {
  int32_t v = 0;
  stream->ReadBuffer(&v, 4);
  return v;
}

// The copy into an int32_t fixes the field at 4 bytes, which is the amount ReadInt takes back.
void WriteInt(TStream* stream, Integer v) {
  const int32_t w = v;
  stream->WriteBuffer(&w, 4);
}

// Written after the -1 marker in SaveToStream. LoadFromStream compares the stored number with 0
// and 4 to decide which trailing fields a record holds, so a change to the record's layout needs a
// new number here and a matching test there.
constexpr Integer HeaderRecordVersion = 6;

}  // namespace

// ---------------------------------------------------------------------------
// The fixed-area constraints

TPersistent* TLTFixedAreaConstraints::GetOwner() { return FHeader; }

// Every setter that alters a percentage ends here. The header hooks OnChange in its constructor,
// so a change leads to ConstraintsChanged and, once the tree has a window, to a rescale.
void TLTFixedAreaConstraints::Change() {
  if (OnChange) OnChange(this);
}

// Copies the four fields directly and reports once. Going through the setters would let a new
// maximum be compared with an old minimum halfway through, and would rescale the header up to four
// times.
void TLTFixedAreaConstraints::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TLTFixedAreaConstraints*>(source);
  if (!s) {
    inherited::Assign(source);
    return;
  }
  FMaxHeightPercent = s->FMaxHeightPercent;
  FMaxWidthPercent = s->FMaxWidthPercent;
  FMinHeightPercent = s->FMinHeightPercent;
  FMinWidthPercent = s->FMinWidthPercent;
  Change();
}

// A maximum below its minimum drags the minimum down, and a minimum above
// a set maximum drags the maximum up, so the pair never crosses.
void TLTFixedAreaConstraints::SetMaxHeightPercent(TLTConstraintPercent value) {
  value = std::min<TLTConstraintPercent>(value, 100);
  if (value == FMaxHeightPercent) return;
  FMaxHeightPercent = value;
  // A maximum of 0 means that no limit is set, so it leaves the minimum alone. With a minimum of
  // 30, a maximum of 20 brings the minimum down to 20, while a maximum of 0 keeps it at 30.
  if (value > 0 && value < FMinHeightPercent) FMinHeightPercent = value;
  Change();
}

void TLTFixedAreaConstraints::SetMaxWidthPercent(TLTConstraintPercent value) {
  value = std::min<TLTConstraintPercent>(value, 100);
  if (value == FMaxWidthPercent) return;
  FMaxWidthPercent = value;
  if (value > 0 && value < FMinWidthPercent) FMinWidthPercent = value;
  Change();
}

void TLTFixedAreaConstraints::SetMinHeightPercent(TLTConstraintPercent value) {
  value = std::min<TLTConstraintPercent>(value, 100);
  if (value == FMinHeightPercent) return;
  FMinHeightPercent = value;
  // An unset maximum (0) must stay unset, hence the extra test. With a maximum of 40, a minimum of
  // 60 raises the maximum to 60; with a maximum of 0 only the minimum changes.
  if (value > 0 && FMaxHeightPercent > 0 && value > FMaxHeightPercent) FMaxHeightPercent = value;
  Change();
}

void TLTFixedAreaConstraints::SetMinWidthPercent(TLTConstraintPercent value) {
  value = std::min<TLTConstraintPercent>(value, 100);
  if (value == FMinWidthPercent) return;
  FMinWidthPercent = value;
  if (value > 0 && FMaxWidthPercent > 0 && value > FMaxWidthPercent) FMaxWidthPercent = value;
  Change();
}

// ---------------------------------------------------------------------------
// Construction

TLTHeader::TLTHeader(TComponent* owner) : FOwner(As<TBaseLazyTree>(owner)) {
  // The collection needs its header to be made, so it is made here rather
  // than from the class that ColumnsClass names.
  FColumns.reset(NewObject<TLazyTreeColumns>(this));
  FFont.reset(NewObject<TFont>());
  // Any change inside the font object, not just a call of SetFont, repaints the header through
  // this hook.
  FFont->OnChange = TNotifyDelegate(this, &TLTHeader::FontChanged);
  FImageChangeLink.reset(NewObject<TChangeLink>());
  FImageChangeLink->OnChange = [this](TObject* sender) { ImageListChange(sender); };
  FDragImage.reset(NewObject<TLTDragImage>(FOwner));
  FDragImage->SetFade(false);
  FDragImage->SetPostBlendBias(0);
  // The image is darkened before it is blended: a bias of -50 on each
  // channel (the same byte that an unsigned reading would show as 206).
  FDragImage->SetPreBlendBias(-50);
  FDragImage->SetTransparency(140);
  // The handler is attached after the object exists with its initial values, so building the
  // constraints triggers no scaling.
  FFixedAreaConstraints.reset(NewObject<TLTFixedAreaConstraints>(this));
  FFixedAreaConstraints->OnChange = [this](TObject* sender) { ConstraintsChanged(sender); };
}

// The change link is taken off the image list before it is freed, since the list would otherwise
// keep a pointer to a dead link. The parts are then released in the reverse of the order in which
// they were made.
TLTHeader::~TLTHeader() {
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FDragImage.reset();
  FFixedAreaConstraints.reset();
  FImageChangeLink.reset();
  FFont.reset();
  FColumns.reset();
}

TClass TLTHeader::ColumnsClass() { return TLazyTreeColumns::StaticClass(); }

TPersistent* TLTHeader::GetOwner() { return FOwner; }

bool TLTHeader::TreeLoading() const { return FOwner->Loading(); }

bool TLTHeader::TreeHasWindow() const { return FOwner->HandleAllocated(); }

void TLTHeader::FontChanged(TObject*) { Invalidate(nullptr); }

void TLTHeader::ImageListChange(TObject*) {
  // The image list can still report changes while the tree is being torn down; a repaint request
  // at that point would touch a window that is going away.
  if (!FOwner->ComponentState().Contains(csDestroying)) Invalidate(nullptr);
}

void TLTHeader::ConstraintsChanged(TObject*) {
  // The flag is set before the window test. Without a window, or while ReapplyHeaderScaling turns
  // the call down, it stays set as a note that the scaling is still due; a completed run clears
  // it.
  FStates.Include(hsNeedScaling);
  if (TreeHasWindow()) ReapplyHeaderScaling();
}

// Mostly goes through the setters, so their limits and repaints apply, and the order matters: the
// columns come before the main and sort column, which are clamped to the column count, and the
// font comes before the parent-font flag, which SetFont clears. The final call applies the
// percentages to the finished state.
void TLTHeader::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TLTHeader*>(source);
  if (!s) {
    inherited::Assign(source);
    return;
  }
  SetAutoSizeIndex(s->FAutoSizeIndex);
  SetBackground(s->FBackground);
  SetColumns(s->FColumns.get());
  SetFont(s->FFont.get());
  SetFixedAreaConstraints(s->FFixedAreaConstraints.get());
  SetHeight(s->FHeight);
  SetImages(s->FImages);
  SetMainColumn(s->MainColumn());
  SetOptions(s->FOptions);
  SetParentFont(s->FParentFont);
  FPopupMenu = s->FPopupMenu;
  SetSortColumn(s->FSortColumn);
  SetSortDirection(s->FSortDirection);
  SetStyle(s->FStyle);
  ReapplyHeaderScaling();
}

// ---------------------------------------------------------------------------
// Properties

TColumnIndex TLTHeader::MainColumn() const { return FColumns->Count() == 0 ? ColumnNone : FMainColumn; }

// While the tree loads, the raw value is kept, because the columns it refers to may not have been
// read yet. Later values are clamped to the existing columns: with three columns, 7 becomes 2, and
// with none the result is ColumnNone.
void TLTHeader::SetMainColumn(TColumnIndex value) {
  if (TreeLoading()) {
    FMainColumn = value;
    return;
  }
  const Integer count = FColumns->Count();
  value = count == 0 ? ColumnNone : std::clamp(value, 0, count - 1);
  if (value == FMainColumn) return;
  FMainColumn = value;
  FOwner->DropCachedNodeData();
  // Unless the tree lets the user focus single cells (toExtendedFocus), the focused column follows
  // the main column.
  if (!FOwner->TreeOptions()->SelectionOptions().Contains(toExtendedFocus)) FOwner->SetFocusedColumn(value);
  if (TreeHasWindow()) FOwner->Invalidate();
}

// During loading the value is stored without a check or a sort, for the columns may still be on
// their way. Otherwise ApplySortColumn does the work.
void TLTHeader::SetSortColumn(TColumnIndex value) {
  if (TreeLoading()) FSortColumn = value;
  else ApplySortColumn(value);
}

// Clamps to the range from ColumnNone to the last column, repaints the column that loses the sort
// and the one that gains it, and then sorts if toAutoSort is set. Inside an update block
// (UpdateCount above 0) no sort is started from here.
void TLTHeader::ApplySortColumn(TColumnIndex value) {
  value = std::min(std::max(value, ColumnNone), FColumns->Count() - 1);
  if (value == FSortColumn) return;
  // The old index can be ColumnNone, or can point past the end after columns were removed, so it
  // is checked before its column is fetched.
  if (FColumns->IsValidColumn(FSortColumn)) Invalidate(FColumns->Items(FSortColumn));
  FSortColumn = value;
  if (FColumns->IsValidColumn(FSortColumn)) Invalidate(FColumns->Items(FSortColumn));
  if (FOwner->TreeOptions()->AutoOptions().Contains(toAutoSort) && FOwner->UpdateCount() == 0)
    FOwner->SortTree(FSortColumn, FSortDirection, true);
}

void TLTHeader::SetSortDirection(TSortDirection value) {
  if (value == FSortDirection) return;
  FSortDirection = value;
  // The whole header is repainted here, not just the sort column.
  Invalidate(nullptr);
  if (FOwner->TreeOptions()->AutoOptions().Contains(toAutoSort) && FOwner->UpdateCount() == 0)
    FOwner->SortTree(FSortColumn, FSortDirection, true);
}

void TLTHeader::SetAutoSizeIndex(TColumnIndex value) {
  if (value == FAutoSizeIndex) return;
  FAutoSizeIndex = value;
  // Without hoAutoResize the index is only remembered; it takes effect when SetOptions turns that
  // option on and fits the column.
  if (FOptions.Contains(hoAutoResize)) FColumns->FitAutoSizeColumn(false);
}

void TLTHeader::SetBackground(TColor value) {
  if (value == FBackground) return;
  FBackground = value;
  Invalidate(nullptr);
}

void TLTHeader::SetStyle(TLTHeaderStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  if (!TreeLoading()) Invalidate(nullptr);
}

// A font set explicitly ends the link to the tree's font. SetParentFont assigns to FFont directly
// and not through this setter, as the flag it has just set would be cleared again.
void TLTHeader::SetFont(TFont* value) {
  FFont->Assign(value);
  FParentFont = false;
}

void TLTHeader::SetParentFont(bool value) {
  if (value == FParentFont) return;
  FParentFont = value;
  if (FParentFont) FFont->Assign(FOwner->Font());
}

// Keeps two ties in step with the list: the change link, which repaints the header when images
// change, and the free notification, which tells the tree when the list is destroyed. Both are
// undone on the old list before the new one is stored.
void TLTHeader::SetImages(TCustomImageList* value) {
  if (value == FImages) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages->RemoveFreeNotification(FOwner);
  }
  FImages = value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    FImages->FreeNotification(FOwner);
  }
  if (!TreeLoading()) Invalidate(nullptr);
}

// A header that still has the default height follows the new default; one that was sized otherwise
// keeps its height. With default and height both 19, a value of 25 moves both to 25, but with a
// height of 40 only the default changes. The comparison therefore has to come before
// FDefaultHeight is overwritten.
void TLTHeader::SetDefaultHeight(Integer value) {
  value = std::min(std::max(value, FMinHeight), FMaxHeight);
  if (FHeight == FDefaultHeight) SetHeight(value);
  FDefaultHeight = value;
}

// The minimum is held between 0 and the current maximum, and the current height is then set again
// so that it is pulled into the new limits. To raise both limits, the maximum has to be set first.
void TLTHeader::SetMinHeight(Integer value) {
  if (value < 0) value = 0;
  FMinHeight = std::min(value, FMaxHeight);
  SetHeight(FHeight);
}

void TLTHeader::SetMaxHeight(Integer value) {
  FMaxHeight = std::max(value, FMinHeight);
  SetHeight(FHeight);
}

// Puts the height within the absolute limits and the percentage limits, with the percentages
// winning. With a client height of 380 and a header of 20 the total is 400, so a maximum of 10
// percent gives 40: a request for 60 ends at 40, even if FMinHeight is 50.
void TLTHeader::SetHeight(Integer value) {
  if (!TreeHasWindow()) {
    // The limits need the tree's size: they apply once the window exists.
    FHeight = value;
    // The raw height is kept, and the flag records that the limits have yet to be applied to it.
    FStates.Include(hsNeedScaling);
    return;
  }
  const TLTFixedAreaConstraints* k = FFixedAreaConstraints.get();
  // The header lies outside the client area, so its current height is added back to get the space
  // that the percentages refer to. The sum stays the same when the header grows at the client
  // area's expense.
  const Integer total = FOwner->ClientHeight() + FHeight;
  const Integer relMax = total * k->MaxHeightPercent() / 100;
  const Integer relMin = total * k->MinHeightPercent() / 100;
  const Integer lower = k->MaxHeightPercent() > 0 ? std::min(relMax, FMinHeight) : FMinHeight;
  const Integer upper = k->MinHeightPercent() > 0 ? std::max(relMin, FMaxHeight) : FMaxHeight;
  value = std::min(std::max(value, lower), upper);
  // The percentage limits are applied last and the maximum after the minimum, so the maximum has
  // the final word.
  if (k->MinHeightPercent() > 0) value = std::max(value, relMin);
  if (k->MaxHeightPercent() > 0) value = std::min(value, relMax);
  if (value == FHeight) return;
  FHeight = value;
  // During scaling the frame update is left out, because ReapplyHeaderScaling does one itself
  // right after its SetHeight call.
  if (!TreeLoading() && !FStates.Contains(hsScaling)) UpdateHeaderFrame();
  FOwner->Invalidate();
  // Paints the pending area at once, so the tree keeps up while the height is being dragged.
  UpdateWindow(FOwner->Handle());
}

void TLTHeader::SetOptions(TLTHeaderOptions value) {
  // Both differences have to be taken before FOptions is overwritten; the steps below act only on
  // options that really changed. FOptions is then set before the fit, so the code called from here
  // sees the new options.
  const TLTHeaderOptions toBeSet = value - FOptions, toBeCleared = FOptions - value;
  FOptions = value;
  if ((toBeSet.Contains(hoAutoResize) || toBeCleared.Contains(hoAutoResize)) && FColumns->Count() > 0) {
    FColumns->FitAutoSizeColumn(false);
    if (TreeHasWindow()) {
      FOwner->UpdateHorizontalScrollBar(false);
      if (toBeSet.Contains(hoAutoResize)) FOwner->Invalidate();
    }
  }
  // The options are already stored at this point; what follows is only repainting and frame work,
  // which needs a loaded tree with a window.
  if (TreeLoading() || !TreeHasWindow()) return;
  if (toBeSet.Contains(hoVisible) || toBeCleared.Contains(hoVisible)) UpdateHeaderFrame();
  Invalidate(nullptr);
  FOwner->Invalidate();
}

bool TLTHeader::AllowFocus(TColumnIndex column) const {
  return FColumns->IsValidColumn(column) && FColumns->Items(column)->Options().Contains(coAllowFocus);
}

// The header is part of the window's frame, so a new height or visibility has to make Windows
// recompute the client area. SWP_FRAMECHANGED does that, while the other flags keep position,
// size, z-order and activation as they are. The header rectangle is refreshed first, so that it is
// current when the frame is recalculated.
void TLTHeader::UpdateHeaderFrame() {
  FOwner->UpdateHeaderRect();
  if (TreeHasWindow())
    SetWindowPos(FOwner->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING |
                     SWP_NOSIZE | SWP_NOZORDER);
}

// Repaints one column, or the whole header when column is null. With expandToBorder the area runs
// from the column to the border on its trailing side, as a new width also shifts the columns
// behind it.
void TLTHeader::Invalidate(TLazyTreeColumn* column, bool expandToBorder) {
  if (!FOptions.Contains(hoVisible) || !TreeHasWindow()) return;
  const TRect header = FOwner->HeaderRect();
  TRect r = header;
  if (column) {
    r = column->GetRect();
    // Fixed columns do not scroll, so only the others are moved by the horizontal offset.
    if (!column->Options().Contains(coFixed)) r.Offset(-FOwner->FEffectiveOffsetX, 0);
    if (FOwner->UseRightToLeftAlignment()) r.Offset(FOwner->GetRightToLeftShift(false), 0);
    if (expandToBorder) {
      if (FOptions.Contains(hoFullRepaintOnResize)) {
        r.Left = header.Left;
        r.Right = header.Right;
      } else if (FOwner->UseRightToLeftAlignment()) {
        // In right-to-left layout the following columns lie to the left, so the area grows towards
        // that side.
        r.Left = header.Left;
      } else {
        r.Right = header.Right;
      }
    }
  }
  // The header band lies in the frame right above the client area: the
  // rectangle is told in client coordinates, where the band's y runs below
  // 0, and the frame is redrawn.
  r.Offset(-header.Left, -header.Bottom);
  const RECT rr{r.Left, r.Top, r.Right, r.Bottom};
  RedrawWindow(FOwner->Handle(), &rr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
}

void TLTHeader::ScaleHeaderFont(Integer multiplier, Integer divider) {
  // MulDiv rounds to the nearest integer: a size of 9 scaled by 120/96 is 11.25 and becomes 11.
  FFont->SetSize(MulDiv(FFont->Size(), multiplier, divider));
}

// ---------------------------------------------------------------------------
// The width algorithms

void TLTHeader::ReapplyHeaderScaling() {
  const TComponentState cs = FOwner->ComponentState();
  if (cs.Contains(csLoading) || cs.Contains(csReading) || cs.Contains(csWriting) || cs.Contains(csDestroying) ||
      FStates.Contains(hsLoading) || !TreeHasWindow())
    return;
  // This flag has two effects while it is set: SetHeight leaves the frame update to this method,
  // and ResizeColumns may go below the columns' minimum widths when it shrinks. The scope exit
  // removes it, together with hsNeedScaling, on every way out, exceptions included.
  FStates.Include(hsScaling);
  TScopeExit done([this] { FStates -= THeaderStates{hsScaling, hsNeedScaling}; });
  // Setting the unchanged height again is what applies the limits, for instance to a height stored
  // before the window existed.
  SetHeight(FHeight);
  UpdateHeaderFrame();
  const TLTFixedAreaConstraints* k = FFixedAreaConstraints.get();
  // The height percentages, not the width ones, open this step: it is the
  // order the constraints have always been applied in.
  if (k->MinHeightPercent() > 0 || k->MaxHeightPercent() > 0) {
    // Writes FWidth directly, which avoids the side effects of SetWidth for each column. It has to
    // precede the measuring below, so that the fixed width already includes these corrections.
    for (int i = 0; i < FColumns->Count(); ++i) {
      TLazyTreeColumn* c = FColumns->Items(i);
      if (c->FOptions.Contains(coVisible) && c->FOptions.Contains(coFixed) && c->FWidth < c->FMinWidth)
        c->FWidth = c->FMinWidth;
    }
    const Integer fixedWidth = FColumns->GetVisibleFixedWidth();
    const Integer clientWidth = FOwner->ClientWidth();
    // The percentages refer to the client width. With a client width of 500 and a maximum of 40
    // percent, the fixed columns may take 200; if they take 260, ResizeColumns is asked for a
    // change of -60.
    const Integer minFixed = clientWidth * k->MinWidthPercent() / 100;
    const Integer maxFixed = clientWidth * k->MaxWidthPercent() / 100;
    const TLTColumnOptions fixedVisible{coVisible, coFixed};
    if (k->MaxWidthPercent() > 0 && fixedWidth > maxFixed)
      ResizeColumns(maxFixed - fixedWidth, 0, FColumns->Count() - 1, fixedVisible);
    else if (k->MinWidthPercent() > 0 && fixedWidth < minFixed)
      ResizeColumns(minFixed - fixedWidth, 0, FColumns->Count() - 1, fixedVisible);
    FColumns->ComputeColumnLefts(false);
  }
}

// Spreads changeBy over the columns in the range that have all the given options, and returns the
// signed change it planned. That can be less than was asked for when columns reach their limits.
// All the arithmetic runs on local copies; the columns get their widths in one go at the end.
Integer TLTHeader::ResizeColumns(Integer changeBy, TColumnIndex rangeStartCol, TColumnIndex rangeEndCol,
                                 TLTColumnOptions options) {
  if (changeBy == 0) return 0;
  rangeStartCol = std::max(rangeStartCol, 0);
  rangeEndCol = std::min(rangeEndCol, FColumns->Count() - 1);
  if (rangeStartCol > rangeEndCol) return 0;
  const bool growing = changeBy > 0;
  const Integer sign = growing ? 1 : -1;
  // Odd pixels are handed out from the first column when growing and from the last one when
  // shrinking.
  const TColumnIndex start = growing ? rangeStartCol : rangeEndCol;
  Integer remaining = std::abs(changeBy);
  const auto n = static_cast<size_t>(rangeEndCol - rangeStartCol + 1);
  std::vector<Integer> widths(n), limits(n);
  auto column = [&](size_t i) { return FColumns->Items(rangeStartCol + static_cast<TColumnIndex>(i)); };
  auto matches = [&](size_t i) { return options.SubsetOf(column(i)->FOptions); };
  for (size_t i = 0; i < n; ++i) {
    widths[i] = column(i)->FWidth;
    limits[i] = growing ? column(i)->FMaxWidth : column(i)->FMinWidth;
  }
  auto resizable = [&](size_t i) { return matches(i) && (growing ? widths[i] < limits[i] : widths[i] > limits[i]); };
  // One step of a column towards its limit, never past it.
  auto change = [&](size_t i, Integer by) {
    const Integer room = growing ? limits[i] - widths[i] : widths[i] - limits[i];
    const Integer applied = std::min(by, room);
    widths[i] += sign * applied;
    return applied;
  };
  // Each pass shares what remains among the columns that still have room. A column that reaches
  // its limit drops out, and the next pass gives its unused part to the others. With 20 pixels for
  // two columns that have room for 2 and 50, the first pass applies 2 and 10, and the second gives
  // the remaining 8 to the second column.
  for (;;) {
    Integer colCount = 0, headroom = 0;
    for (;;) {
      colCount = 0;
      headroom = 0;
      for (size_t i = 0; i < n; ++i)
        if (resizable(i)) {
          ++colCount;
          headroom += growing ? column(i)->FMaxWidth - widths[i] : widths[i] - limits[i];
        }
      // The limits are relaxed only when shrinking during a rescale; in other cases columns simply
      // stop at their limits.
      if (headroom >= std::abs(changeBy) || !FStates.Contains(hsScaling) || growing) break;
      // Shrinking under scaling with too little room: the widest column
      // gives up a tenth of its minimum, as long as that stays above 10.
      Integer candidate = -1;
      for (size_t i = 0; i < n; ++i)
        if (matches(i) && column(i)->FWidth > (candidate < 0 ? 0 : widths[static_cast<size_t>(candidate)]))
          candidate = static_cast<Integer>(i);
      if (candidate < 0 || limits[static_cast<size_t>(candidate)] <= 10) break;
      // Only the local limit is lowered, the column's own FMinWidth stays. A limit of 50 becomes
      // 45; one of 11 becomes 10 and is then left alone. Each step takes off at least 1, so this
      // inner loop comes to an end.
      limits[static_cast<size_t>(candidate)] -= limits[static_cast<size_t>(candidate)] / 10;
    }
    if (colCount == 0) break;
    // What exceeds the available room is dropped here: of 100 pixels with room for 60, only 60 are
    // handed out.
    const Integer toGo = std::min(remaining, headroom);
    remaining = toGo;
    // For 10 pixels over three columns the share is 3 and the rest is 1. With fewer pixels than
    // columns the share is 0, and the loop for the odd pixels does all the work.
    const Integer share = toGo / colCount;
    Integer rest = toGo % colCount;
    if (share > 0) {
      for (size_t i = 0; i < n; ++i)
        if (resizable(i)) remaining -= change(i, share);
    }
    // The odd pixels go to columns that have not had one in this direction;
    // once every column had one the flags turn over.
    size_t i = static_cast<size_t>(start - rangeStartCol);
    Integer stalled = 0;
    // FBonusPixel outlives the call, so a drag that arrives pixel by pixel does not widen the same
    // column each time. With three columns whose flags are false, three calls that each grow by 1
    // serve the first, the second and the third column; the end of the range is then reached, the
    // flags flip back to false, and the next call starts with the first again.
    while (rest > 0) {
      if (resizable(i) && column(i)->FBonusPixel != growing) {
        const Integer applied = change(i, 1);
        column(i)->FBonusPixel = growing;
        rest -= applied;
        // Each pixel handed out here is one less for the outer loop.
        remaining -= applied;
        stalled = 0;
      }
      const bool pastEnd = growing ? i + 1 >= n : i == 0;
      if (pastEnd) {
        for (size_t j = 0; j < n; ++j)
          if (matches(j)) column(j)->FBonusPixel = !column(j)->FBonusPixel;
        i = static_cast<size_t>(start - rangeStartCol);
        // Two passes without a taker: no column can take a pixel.
        if (++stalled > 2) break;
      } else {
        i = growing ? i + 1 : i - 1;
      }
    }
    if (remaining <= 0) break;
  }
  Integer result = 0;
  // The flag covers all the SetWidth calls below, and the scope exit takes it off even if one of
  // them throws.
  FStates.Include(hsResizing);
  TScopeExit done([this] { FStates.Exclude(hsResizing); });
  for (size_t i = 0; i < n; ++i)
    if (matches(i)) {
      // The difference has to be summed before SetWidth, while FWidth still holds the old width.
      result += widths[i] - column(i)->FWidth;
      column(i)->SetWidth(widths[i]);
    }
  return result;
}

// Fits the visible, resizable columns to their content. The range is given in positions, that is
// in display order, and not in column indexes; a negative end stands for the last column.
void TLTHeader::AutoFitColumns(bool animated, TSmartAutoFitType smartAutoFitType, Integer rangeStartCol,
                               Integer rangeEndCol) {
  const Integer count = FColumns->Count();
  if (rangeStartCol < 0) rangeStartCol = 0;
  rangeEndCol = rangeEndCol < 0 ? count - 1 : std::min(rangeEndCol, count - 1);
  if (rangeStartCol > rangeEndCol) return;
  FOwner->StartOperation(okAutoFitColumns);
  // Ends the operation on every exit. It is declared before restorePlan, so the outer plan is back
  // in place by the time EndOperation runs.
  TScopeExit end([this] { FOwner->EndOperation(okAutoFitColumns); });
  if (FOwner->OnBeforeAutoFitColumns) FOwner->OnBeforeAutoFitColumns(this, smartAutoFitType);
  // A fit run from a handler inside another keeps the outer one's plan.
  TBaseLazyTree::TFitPlan outer = std::exchange(FOwner->FFitPlan, TBaseLazyTree::TFitPlan{});
  TScopeExit restorePlan([this, &outer] { FOwner->FFitPlan = std::move(outer); });
  PlanFit(smartAutoFitType, rangeStartCol, rangeEndCol);
  for (Integer p = rangeStartCol; p <= rangeEndCol; ++p) {
    const TColumnIndex index = FColumns->ColumnFromPosition(static_cast<TColumnPosition>(p));
    if (!FColumns->IsValidColumn(index)) continue;
    TLazyTreeColumn* c = FColumns->Items(index);
    if (!c->FOptions.Contains(coResizable) || !c->FOptions.Contains(coVisible)) continue;
    bool allowed = true;
    DoBeforeAutoFitColumn(index, smartAutoFitType, allowed);
    // A cancelled operation does not leave the loop: the remaining columns are skipped one by one,
    // and the closing event is still fired.
    if (!allowed || FOwner->OperationCanceled()) continue;
    // Smart fitting applies to all columns or to those with coSmartResize, depending on the type.
    // PlanFit repeats this test and the option test above, and they have to stay in step, or the
    // plan would list columns that the fit treats differently.
    const bool smart = smartAutoFitType == smaAllColumns ||
                       (smartAutoFitType == smaUseColumnOption && c->FOptions.Contains(coSmartResize));
    const Integer width = FOwner->GetMaxColumnWidth(index, smart);
    if (animated) FColumns->AnimatedResize(index, width);
    else c->SetWidth(width);
    DoAfterAutoFitColumn(index);
  }
  if (FOwner->OnAfterAutoFitColumns) FOwner->OnAfterAutoFitColumns(this);
}

// With none of these handlers, nothing runs between two columns' widths
// that could change what the next one measures (a column's new width
// changes no cell's text width), so the tree may measure every column the
// fit will ask for in one walk over its nodes. A descendant's own
// GetMaxColumnWidth still answers for each column.
void TLTHeader::PlanFit(TSmartAutoFitType smartAutoFitType, Integer rangeStartCol, Integer rangeEndCol) {
  TBaseLazyTree* t = FOwner;
  // Leaving here keeps the empty plan that AutoFitColumns has just put in place, so no column is
  // measured ahead.
  if (t->OnBeforeAutoFitColumn || t->OnAfterAutoFitColumn || t->OnBeforeGetMaxColumnWidth ||
      t->OnAfterGetMaxColumnWidth || t->OnColumnResize || t->OnStartOperation || t->OnEndOperation)
    return;
  std::vector<TColumnIndex> planned;
  for (Integer p = rangeStartCol; p <= rangeEndCol; ++p) {
    const TColumnIndex index = FColumns->ColumnFromPosition(static_cast<TColumnPosition>(p));
    if (!FColumns->IsValidColumn(index)) continue;
    const TLazyTreeColumn* c = FColumns->Items(index);
    if (!c->FOptions.Contains(coResizable) || !c->FOptions.Contains(coVisible)) continue;
    const bool smart = smartAutoFitType == smaAllColumns ||
                       (smartAutoFitType == smaUseColumnOption && c->FOptions.Contains(coSmartResize));
    // Only columns measured without the smart mode enter the plan; the others are left to their
    // own GetMaxColumnWidth call.
    if (!smart) planned.push_back(index);
  }
  // One column gains nothing.
  if (planned.size() > 1) t->FFitPlan.Columns = std::move(planned);
}

// Takes the columns from the last position to the first and gives each visible, resizable one its
// previous width back.
void TLTHeader::RestoreColumns() {
  for (Integer p = FColumns->Count() - 1; p >= 0; --p) {
    const TColumnIndex index = FColumns->ColumnFromPosition(static_cast<TColumnPosition>(p));
    if (!FColumns->IsValidColumn(index)) continue;
    TLazyTreeColumn* c = FColumns->Items(index);
    if (c->FOptions.Contains(coResizable) && c->FOptions.Contains(coVisible)) c->RestoreLastWidth();
  }
}

// Shares a change of the header's width equally among the visible columns with coAutoSpring.
// Fractions of a pixel are kept in each column's FSpringRest, so that small resizes add up and are
// not lost.
void TLTHeader::ApplyAutoSpring() {
  const Integer headerWidth = FOwner->HeaderRect().Right - FOwner->HeaderRect().Left;
  // Remembers the new width on every exit, the early ones included. The first call finds
  // FLastWidth at 0 and so only records the width, and turning hoAutoSpring on later does not
  // bring up old differences.
  TScopeExit remember([this, headerWidth] { FLastWidth = headerWidth; });
  if (!FOptions.Contains(hoAutoSpring) || FLastWidth == 0) return;
  // Single precision throughout, each value rounded as it is computed: the
  // rests carry from one resize to the next.
  const auto diff = static_cast<float>(headerWidth - FLastWidth);
  const Integer sign = diff >= 0 ? 1 : -1;
  if (diff == 0) return;
  std::vector<TLazyTreeColumn*> springs;
  for (int i = 0; i < FColumns->Count(); ++i) {
    TLazyTreeColumn* c = FColumns->Items(i);
    if (c->FOptions.Contains(coVisible) && c->FOptions.Contains(coAutoSpring)) springs.push_back(c);
  }
  if (springs.empty()) return;
  const float part = std::fabs(diff) / static_cast<float>(springs.size());
  float left = std::fabs(diff);
  for (TLazyTreeColumn* c : springs) {
    // The rest is a magnitude without a sign. Four springs and 10 more pixels give 2.5 each: the
    // column is asked to grow by 2 and keeps 0.5. Another 10 pixels give 3.0, so it is asked to
    // grow by 3 and keeps nothing.
    const float value = c->FSpringRest + part;
    if (value >= 1) c->SetWidth(c->FWidth + sign * static_cast<Integer>(std::trunc(value)));
    c->FSpringRest = value - std::trunc(value);
    // Counts down what is still to be shared. Rounding can push it slightly below 0, which ends
    // the loop.
    left = left - part;
    if (left < 0) break;
  }
}

// The order of the two tests matters for an empty collection: the index goes to 0 first and then
// to -1, the count less one.
void TLTHeader::ClampMainColumn() {
  if (FMainColumn < 0) FMainColumn = 0;
  if (FMainColumn > FColumns->Count() - 1) FMainColumn = FColumns->Count() - 1;
}

// ---------------------------------------------------------------------------
// Events

void TLTHeader::DoAfterAutoFitColumn(TColumnIndex column) {
  if (FOwner->OnAfterAutoFitColumn) FOwner->OnAfterAutoFitColumn(this, column);
}

void TLTHeader::DoAfterColumnWidthTracking(TColumnIndex column) {
  if (FOwner->OnAfterColumnWidthTracking) FOwner->OnAfterColumnWidthTracking(this, column);
}

void TLTHeader::DoAfterHeightTracking() {
  if (FOwner->OnAfterHeaderHeightTracking) FOwner->OnAfterHeaderHeightTracking(this);
}

void TLTHeader::DoBeforeAutoFitColumn(TColumnIndex column, TSmartAutoFitType smartAutoFitType, bool& allowed) {
  // The handler may change the fit type; the fit goes on with the caller's.
  if (FOwner->OnBeforeAutoFitColumn) FOwner->OnBeforeAutoFitColumn(this, column, smartAutoFitType, allowed);
}

void TLTHeader::DoBeforeColumnWidthTracking(TColumnIndex column, TShiftState shift) {
  if (FOwner->OnBeforeColumnWidthTracking) FOwner->OnBeforeColumnWidthTracking(this, column, shift);
}

void TLTHeader::DoBeforeHeightTracking(TShiftState shift) {
  if (FOwner->OnBeforeHeaderHeightTracking) FOwner->OnBeforeHeaderHeightTracking(this, shift);
}

void TLTHeader::DoCanSplitterResize(const TPoint& p, bool& allowed) {
  if (FOwner->OnCanSplitterResizeHeader) FOwner->OnCanSplitterResizeHeader(this, p, allowed);
}

// Without a handler the answer is true, so the default action goes ahead; a handler can veto it
// through allowed. The other bool events here follow the same pattern.
bool TLTHeader::DoColumnWidthDblClickResize(TColumnIndex column, const TPoint& p, TShiftState shift) {
  bool allowed = true;
  if (FOwner->OnColumnWidthDblClickResize) FOwner->OnColumnWidthDblClickResize(this, column, shift, p, allowed);
  return allowed;
}

// trackPoint is passed on by reference, so a handler can shift the point the tracking is measured
// from as well as refuse the step.
bool TLTHeader::DoColumnWidthTracking(TColumnIndex column, TShiftState shift, TPoint& trackPoint, const TPoint& p) {
  bool allowed = true;
  if (FOwner->OnColumnWidthTracking) FOwner->OnColumnWidthTracking(this, column, shift, trackPoint, p, allowed);
  return allowed;
}

// Returns null when there is no handler or when it sets no menu. Unlike the other events here,
// this one is sent in the tree's name and with a null node, which marks the request as one for the
// header.
TPopupMenu* TLTHeader::DoGetPopupMenu(TColumnIndex column, const TPoint& position) {
  TPopupMenu* menu = nullptr;
  bool askParent = true;
  if (FOwner->OnGetPopupMenu) FOwner->OnGetPopupMenu(FOwner, nullptr, column, position, askParent, menu);
  return menu;
}

bool TLTHeader::DoHeightTracking(TPoint& p, TShiftState shift) {
  bool allowed = true;
  if (FOwner->OnHeaderHeightTracking) FOwner->OnHeaderHeightTracking(this, p, shift, allowed);
  return allowed;
}

bool TLTHeader::DoHeightDblClickResize(TPoint& p, TShiftState shift) {
  bool allowed = true;
  if (FOwner->OnHeaderHeightDblClickResize) FOwner->OnHeaderHeightDblClickResize(this, p, shift, allowed);
  return allowed;
}

// ---------------------------------------------------------------------------
// The form property "Columns"

void TLTHeader::ReadColumns(TReader* reader) {
  // While hsLoading is set, ReapplyHeaderScaling returns at once, so half-read columns are not
  // rescaled.
  FStates.Include(hsLoading);
  TScopeExit done([this] { FStates.Exclude(hsLoading); });
  // Clearing first makes sure no earlier column survives, even if the stored collection is empty.
  FColumns->Clear();
  reader->ReadCollection(FColumns.get());
}

void TLTHeader::WriteColumns(TWriter* writer) {
  // The writer writes a collection's items without the property path, so
  // that column properties carry no prefix.
  writer->WriteCollection(FColumns.get());
}

// ---------------------------------------------------------------------------
// The header's record

void TLTHeader::SaveToStream(TStream* stream) {
  // A negative first value tells the reader that a version number follows; a record without one
  // starts with a value of 0 or more.
  WriteInt(stream, -1);
  WriteInt(stream, HeaderRecordVersion);
  FColumns->SaveToStream(stream);
  WriteInt(stream, FAutoSizeIndex);
  WriteInt(stream, static_cast<Integer>(FBackground));
  WriteInt(stream, FHeight);
  WriteInt(stream, static_cast<Integer>(FOptions.ToBits()));
  WriteInt(stream, FStyle);
  WriteInt(stream, static_cast<Integer>(FFont->Color()));
  WriteInt(stream, FFont->Height());
  const UTF8String name = UTF8Encode(FFont->Name());
  // The length counts UTF-8 bytes, not characters: a name with one accented Latin letter takes one
  // byte more than it has letters.
  WriteInt(stream, static_cast<Integer>(name.size()));
  if (!name.empty()) stream->WriteBuffer(name.data(), static_cast<Integer>(name.size()));
  WriteInt(stream, FFont->Pitch() & 0x7F);
  WriteInt(stream, static_cast<Integer>(FFont->Style().ToBits()));
  WriteInt(stream, FMainColumn);
  WriteInt(stream, FSortColumn);
  WriteInt(stream, FSortDirection);
  WriteInt(stream, FParentFont ? 1 : 0);
  WriteInt(stream, FMaxHeight);
  WriteInt(stream, FMinHeight);
  WriteInt(stream, FDefaultHeight);
  const TLTFixedAreaConstraints* k = FFixedAreaConstraints.get();
  WriteInt(stream, k->MaxHeightPercent());
  WriteInt(stream, k->MaxWidthPercent());
  WriteInt(stream, k->MinHeightPercent());
  WriteInt(stream, k->MinWidthPercent());
}

void TLTHeader::LoadFromStream(TStream* stream) {
  FStates.Include(hsLoading);
  // Reading the columns with the options cleared runs no auto-size.
  const TLTHeaderOptions saved = FOptions;
  FOptions = {};
  bool restored = false;
  // If reading fails before the options are put back, they are restored here, so a broken stream
  // does not leave the header with none. In every case the loading flag is cleared and the tree is
  // told of a resize that concerns no single column.
  TScopeExit done([this, saved, &restored] {
    if (!restored) FOptions = saved;
    FStates.Exclude(hsLoading);
    FOwner->DoColumnResize(ColumnNone);
  });
  Integer version = ReadInt(stream);
  if (version < 0) {
    version = ReadInt(stream);
  } else {
    // The value belongs to the columns' own data, so the 4 bytes are given back before the columns
    // are read. Version -1 then skips both versioned blocks at the end.
    stream->Seek(Int64(-4), soCurrent);
    version = -1;
  }
  FColumns->LoadFromStream(stream, version);
  SetAutoSizeIndex(ReadInt(stream));
  SetBackground(static_cast<TColor>(ReadInt(stream)));
  SetHeight(ReadInt(stream));
  // The former options return before SetOptions runs, because it works on the difference between
  // old and new. Compared with the cleared set, each stored option would look newly set. From here
  // on the scope exit must not touch the options, hence the restored flag.
  FOptions = saved;
  restored = true;
  SetOptions(TLTHeaderOptions::FromBits(static_cast<uint32_t>(ReadInt(stream))));
  SetStyle(static_cast<TLTHeaderStyle>(std::clamp(ReadInt(stream), 0, 2)));
  FFont->SetColor(static_cast<TColor>(ReadInt(stream)));
  FFont->SetHeight(ReadInt(stream));
  const Integer length = ReadInt(stream);
  // The length is checked before memory is reserved for it. A negative length, or one beyond what
  // the stream still holds, raises an error.
  if (length < 0 || length > stream->Size() - stream->Position()) throw EReadError(u"Stream read error");
  UTF8String name(static_cast<size_t>(length), '\0');
  if (length > 0) stream->ReadBuffer(name.data(), length);
  FFont->SetName(UTF8ToString(name));
  // The pitch is masked as it was on saving and then clamped to the three values 0 to 2, so that
  // another number in the stream does not become an invalid enum value.
  FFont->SetPitch(static_cast<TFontPitch>(std::clamp(ReadInt(stream) & 0x7F, 0, 2)));
  FFont->SetStyle(TFontStyles::FromBits(static_cast<uint32_t>(ReadInt(stream))));
  if (version > 0) {
    // The columns have been read by now, so outside of tree loading the index is clamped against
    // the new column count.
    SetMainColumn(ReadInt(stream));
    SetSortColumn(ReadInt(stream));
    SetSortDirection(ReadInt(stream) == 0 ? sdAscending : sdDescending);
  }
  if (version > 4) {
    // When this turns the flag from false to true, the tree's font replaces the one read above.
    SetParentFont(ReadInt(stream) != 0);
    // The limits go straight into the fields. The setters would check each one against a limit
    // left over from before the load and would set the height again each time.
    FMaxHeight = ReadInt(stream);
    FMinHeight = ReadInt(stream);
    FDefaultHeight = ReadInt(stream);
    TLTFixedAreaConstraints* k = FFixedAreaConstraints.get();
    // Also written past the setters: no change is reported, and no value is adjusted to a partner
    // that has not been read yet.
    k->FMaxHeightPercent = static_cast<TLTConstraintPercent>(ReadInt(stream));
    k->FMaxWidthPercent = static_cast<TLTConstraintPercent>(ReadInt(stream));
    k->FMinHeightPercent = static_cast<TLTConstraintPercent>(ReadInt(stream));
    k->FMinWidthPercent = static_cast<TLTConstraintPercent>(ReadInt(stream));
  }
}

}  // namespace tree
