// The shared radio-button images of the non-native looks: every kind, state
// and flag combination painted once from a pattern of the system radio
// button's pixels.

#include "kit/core/LookAndFeels.h"
#include "kit/core/Office11.h"
#include "kit/internal/PaintersInternal.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"

namespace kit {

namespace {

// Keeps one lazily created image list and a global map from combination number to image index. The
// constructor measures the system radio button, makes the mask and builds a grid of zone codes;
// Prepare turns the codes into colours for each combination, adds the picture and notes its index,
// and Draw looks that index up. Colours are fixed when the images are painted, so Reset has to run
// before changed system colours show. List and map must be filled and cleared together.
TwkRadioButtonImageList* gRadioButtonImageList = nullptr;
std::vector<Integer> gRadioButtonIndexMap;

// Combination number of a kind, state and the three flags.
Integer Combination(Integer kind, TwkButtonState state, bool checked, bool focused, bool designing) {
  // Kind 2, state ordinal 1, checked and focused gives 1 + 16 + 4 + 64 - 1 = 84. The steps leave
  // room for four states and four kinds; with more, two combinations would share a number.
  return static_cast<Integer>(state) + 8 * kind + 4 * (checked ? 1 : 0) + 32 * (designing ? 1 : 0) +
         64 * (focused ? 1 : 0) - 1;
}

TSize SystemCheckCellSize() {
  TSize cell{13, 13};
  HBITMAP handle = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  if (!handle) return cell;
  TScopeExit remove([&] { DeleteObject(handle); });
  BITMAP info{};
  // The system sheet holds four cells across and three down, so 52 by 39 pixels give a cell of 13
  // by 13.
  if (GetObject(handle, sizeof(info), &info)) cell = TSize{info.bmWidth / 4, info.bmHeight / 3};
  return cell;
}

// Returns a raw pointer that the caller has to put in an owner, as the uses here do.
TBitmap* NewBitmap(Integer width, Integer height, TColor fill) {
  TBitmap* bitmap = NewObject<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(fill);
  TRect r{0, 0, width, height};
  bitmap->Canvas()->FillRect(r);
  return bitmap;
}

bool IsBlack(TBitmap* bitmap, Integer x, Integer y) { return (bitmap->Canvas()->Pixels(x, y) & 0xFFFFFF) == 0; }

// The anti-diagonal test of the ring halves: below it is the bottom-right half.
bool BelowDiagonal(Integer i, Integer j, Integer w, Integer h) { return (h - 1) * (w - j - 1) < i * (w - 1); }

}  // namespace

TwkRadioButtonImageList::TwkRadioButtonImageList() {
  // Has to come first, because it sets FWidth and FHeight, which size the list, the mask and the
  // pattern.
  ComputeRects();
  FList.reset(NewObject<TImageList>(nullptr));
  FList->SetSize(FWidth, FHeight);
  FList->SetMasked(true);
  // In the mask, black marks the pixels to draw and white the transparent ones. BuildPattern draws
  // its ring with the same RoundRect, so the ring lies on the mask's edge.
  FButtonMask.reset(NewBitmap(FWidth, FHeight, clWhite));
  FButtonMask->SetMonochrome(true);
  TCanvas* c = FButtonMask->Canvas();
  c->Brush()->SetColor(clBlack);
  c->Pen()->SetColor(clBlack);
  c->RoundRect(0, 0, FWidth, FHeight, FWidth - 1, FHeight - 1);
  BuildPattern();
}

TwkRadioButtonImageList::~TwkRadioButtonImageList() = default;

void TwkRadioButtonImageList::ComputeRects() {
  const TSize cell = SystemCheckCellSize();
  TOwned<TBitmap> bitmap(NewBitmap(cell.cx, cell.cy, clBlack));
  TRect r{0, 0, cell.cx, cell.cy};
  RECT rc = ToRECT(r);
  DrawFrameControl(bitmap->Canvas()->Handle(), &rc, DFC_BUTTON, DFCS_BUTTONRADIOMASK | DFCS_FLAT);
  // Counts the columns, then the rows, that hold a black pixel, and notes the first of each. This
  // equals the extent as long as the shape has no gaps: black in columns 0 to 11 gives left 0 and
  // width 12.
  FWidth = FHeight = 0;
  Integer left = -1, top = -1;
  for (Integer x = 0; x < cell.cx; ++x)
    for (Integer y = 0; y < cell.cy; ++y)
      if (IsBlack(bitmap.get(), x, y)) {
        ++FWidth;
        if (left < 0) left = x;
        break;
      }
  for (Integer y = 0; y < cell.cy; ++y)
    for (Integer x = 0; x < cell.cx; ++x)
      if (IsBlack(bitmap.get(), x, y)) {
        ++FHeight;
        if (top < 0) top = y;
        break;
      }
  // A platform without the mask shape: a circle of the whole cell.
  if (FWidth == 0 || FHeight == 0) {
    FWidth = cell.cx, FHeight = cell.cy, left = 0, top = 0;
  }
  FRadioButtonRect = TRect{left, top, left + FWidth, top + FHeight};

  bitmap->Canvas()->Brush()->SetColor(clBlack);
  bitmap->Canvas()->FillRect(r);
  DrawFrameControl(bitmap->Canvas()->Handle(), &rc, DFC_BUTTON, DFCS_BUTTONRADIOIMAGE | DFCS_CHECKED | DFCS_FLAT);
  const TColor dot = ColorToRGB(clWindowText);
  // The range test also ends the scans below at the edge of the cell.
  auto isDot = [&](Integer x, Integer y) {
    return x >= 0 && y >= 0 && x < cell.cx && y < cell.cy && bitmap->Canvas()->Pixels(x, y) == dot;
  };
  // The scans start near the centre, go back to the first edge and then forward to one past the
  // end: dot rows 4 to 7 with cy = 5 give Top 4 and Bottom 8. With no dot there, both ends are
  // equal and the fallback takes over.
  const Integer cx = left + FWidth / 2 - 1, cy = top + FHeight / 2 - 1;
  TRect check{};
  Integer y = cy - 1;
  while (isDot(cx, y)) --y;
  check.Top = y + 1;
  y = check.Top;
  while (isDot(cx, y)) ++y;
  check.Bottom = y;
  Integer x = cx - 1;
  while (isDot(x, cy)) --x;
  check.Left = x + 1;
  x = check.Left;
  while (isDot(x, cy)) ++x;
  check.Right = x;
  // Without a dot in the system image, the middle third of the button.
  if (check.Right <= check.Left || check.Bottom <= check.Top)
    check = TRect{left + FWidth / 3, top + FHeight / 3, left + FWidth - FWidth / 3, top + FHeight - FHeight / 3};
  FRadioButtonCheckRect = check;
}

void TwkRadioButtonImageList::BuildPattern() {
  // The codes index the colours of ComputeColors: 0 outside, 1 and 2 the upper left and lower
  // right half of the outer ring, 3 and 4 the same for the inner ring, 5 the body, 6 the dot. The
  // steps must keep their order, as later ones rely on or write over earlier codes.
  const Integer w = FWidth, h = FHeight;
  FRadioButtonPattern.assign(static_cast<size_t>(h), std::vector<Integer>(static_cast<size_t>(w), 0));
  auto at = [&](Integer i, Integer j) -> Integer& { return FRadioButtonPattern[size_t(i)][size_t(j)]; };
  {
    TOwned<TBitmap> ring(NewBitmap(w, h, clWhite));
    TCanvas* c = ring->Canvas();
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetColor(clBlack);
    c->RoundRect(0, 0, w, h, w - 1, h - 1);
    for (Integer i = 0; i < h; ++i)
      for (Integer j = 0; j < w; ++j)
        if (IsBlack(ring.get(), j, i)) at(i, j) = BelowDiagonal(i, j, w, h) ? 2 : 1;
  }
  // Each row is filled from the middle outwards until it meets the ring, so pixels beyond it stay
  // 0.
  for (Integer i = 1; i < h - 1; ++i) {
    for (Integer j = w / 2 - 1; j >= 0 && at(i, j) == 0; --j) at(i, j) = 5;
    for (Integer j = w / 2; j < w && at(i, j) == 0; ++j) at(i, j) = 5;
  }
  auto innerValue = [&](Integer i, Integer j) {
    // On the diagonal itself the column decides: in a 13 by 13 button, row 3, column 9 gives 36 on
    // both sides and, being right of the middle, 4, while row 9, column 3 gives 3.
    const Integer lhs = (h - 1) * (w - j - 1), rhs = i * (w - 1);
    if (lhs < rhs) return 4;
    if (lhs > rhs) return 3;
    return j > w / 2 - 1 ? 4 : 3;
  };
  // The inner ring: the outermost body pixels of each inner row and column.
  for (Integer i = 1; i < h - 1; ++i) {
    Integer first = -1, last = -1;
    // Testing for codes above 2, and not just for 5, lets the column pass below walk across inner
    // ring pixels that this pass has written.
    for (Integer j = w / 2; j >= 0 && at(i, j) > 2; --j) first = j;
    for (Integer j = w / 2; j < w && at(i, j) > 2; ++j) last = j;
    if (first < 0 || last < 0) continue;
    if (i == 1 || i == h - 2) {
      for (Integer j = first; j <= last; ++j) at(i, j) = innerValue(i, j);
    } else {
      at(i, first) = innerValue(i, first);
      at(i, last) = innerValue(i, last);
    }
  }
  // Repeats the search by columns, for the flat stretches at the top and bottom where the end
  // pixels of the rows leave gaps.
  for (Integer j = 1; j < w - 1; ++j) {
    Integer first = -1, last = -1;
    for (Integer i = h / 2; i >= 0 && at(i, j) > 2; --i) first = i;
    for (Integer i = h / 2; i < h && at(i, j) > 2; ++i) last = i;
    if (first < 0 || last < 0) continue;
    if (j == 1 || j == w - 2) {
      for (Integer i = first; i <= last; ++i) at(i, j) = innerValue(i, j);
    } else {
      at(first, j) = innerValue(first, j);
      at(last, j) = innerValue(last, j);
    }
  }
  {
    TOwned<TBitmap> dot(NewBitmap(w, h, clWhite));
    TCanvas* c = dot->Canvas();
    c->Brush()->SetColor(clBlack);
    c->Pen()->SetColor(clBlack);
    TRect r = FRadioButtonCheckRect;
    // The dot was measured in the system cell, but the pattern starts at the button's own corner.
    r.Offset(-FRadioButtonRect.Left, -FRadioButtonRect.Top);
    c->Ellipse(r.Left, r.Top, r.Right, r.Bottom);
    for (Integer i = 0; i < h; ++i)
      for (Integer j = 0; j < w; ++j)
        if (IsBlack(dot.get(), j, i)) at(i, j) = 6;
  }
}

// q, f and d are checked, focused and designing, in the order Prepare also hands them to
// Combination.
void TwkRadioButtonImageList::ComputeColors(Integer kind, TwkButtonState s, bool q, bool f, bool d,
                                            TColor (&colors)[7]) const {
  // Indexed by kind, so the order has to follow TwkLookAndFeelKind.
  static const TwkLookAndFeelStyle kStyles[] = {lfsFlat, lfsStandard, lfsUltraFlat, lfsOffice11};
  TwkLookAndFeelPaintersManager* manager = wkLookAndFeelPaintersManager();
  TwkCustomLookAndFeelPainter* painter = manager ? manager->GetPainter(kStyles[kind]) : nullptr;
  const TColor body = painter ? painter->RadioButtonBodyColor(s) : clWindow;
  colors[0] = 0;
  colors[5] = body;
  const bool active = s == wkbsHot || s == wkbsPressed;
  switch (static_cast<TwkLookAndFeelKind>(kind)) {
    case lfFlat:
      colors[1] = clBtnShadow, colors[2] = clBtnHighlight, colors[3] = cl3DLight, colors[4] = cl3DLight;
      break;
    case lfStandard:
      colors[1] = clBtnShadow, colors[2] = clBtnHighlight, colors[3] = cl3DDkShadow, colors[4] = cl3DLight;
      break;
    case lfUltraFlat:
      // Designing highlights the ring only while the button is enabled, but focus does so even
      // when it is disabled. The inner ring takes the body colour and so disappears.
      colors[1] = f || active || (d && s != wkbsDisabled) ? clHighlight : clBtnShadow;
      colors[2] = colors[1], colors[3] = body, colors[4] = body;
      break;
    case lfOffice11:
      colors[1] = s == wkbsDisabled         ? qmOffice11DisabledSymbolColor
                  : f || d || active        ? qmOffice11SelectionBorderColor
                                            : clBtnText;
      colors[2] = colors[1], colors[3] = body, colors[4] = body;
      break;
  }
  // An unchecked button still has the dot's pixels in its pattern; painting them in the body
  // colour hides them.
  if (q)
    colors[6] = s == wkbsDisabled ? (kind == lfOffice11 ? qmOffice11DisabledSymbolColor : clBtnShadow) : clWindowText;
  else
    colors[6] = body;
}

void TwkRadioButtonImageList::Prepare() {
  if (FList->Count() > 0) return;
  TOwned<TBitmap> image(NewBitmap(FWidth, FHeight, clBlack));
  for (const bool f : {false, true})
    for (const bool d : {false, true})
      for (Integer k = 0; k < 4; ++k)
        for (const bool q : {false, true})
          for (Integer s = wkbsNormal; s <= wkbsDisabled; ++s) {
            TColor colors[7];
            ComputeColors(k, static_cast<TwkButtonState>(s), q, f, d, colors);
            // System colours such as clBtnShadow are codes and have to be resolved to RGB before
            // they are written as pixels.
            for (TColor& c : colors) c = ColorToRGB(c);
            for (Integer i = 0; i < FHeight; ++i)
              for (Integer j = 0; j < FWidth; ++j)
                image->Canvas()->SetPixels(j, i, colors[FRadioButtonPattern[size_t(i)][size_t(j)]]);
            // Add copies the picture, so the one bitmap can be painted over for the next
            // combination.
            const Integer index = FList->Add(image.get(), FButtonMask.get());
            const Integer combination = Combination(k, static_cast<TwkButtonState>(s), q, f, d);
            if (gRadioButtonIndexMap.size() <= size_t(combination)) gRadioButtonIndexMap.resize(size_t(combination) + 1);
            gRadioButtonIndexMap[size_t(combination)] = index;
          }
}

void TwkRadioButtonImageList::Reset() {
  // Prepare returns at once while the list has images, so it has to be emptied first. The measured
  // size, mask and pattern stay as they are.
  FList->Clear();
  gRadioButtonIndexMap.clear();
  Prepare();
}

TSize TwkRadioButtonImageList::GetSize() const { return TSize{FList->Width(), FList->Height()}; }

Integer TwkRadioButtonImageList::PatternAt(Integer row, Integer column) const {
  if (row < 0 || column < 0 || row >= FHeight || column >= FWidth) return 0;
  return FRadioButtonPattern[size_t(row)][size_t(column)];
}

Integer TwkRadioButtonImageList::ImageCount() const { return FList->Count(); }

Integer TwkRadioButtonImageList::ImageIndexOf(TwkLookAndFeelKind kind, TwkButtonState state, bool checked,
                                              bool focused, bool isDesigning) const {
  // The default state has no image of its own: it looks like the normal one
  // instead of reading before the map.
  if (state == wkbsDefault) state = wkbsNormal;
  const Integer combination = Combination(kind, state, checked, focused, isDesigning);
  // -1 means no such image, as for each combination while the map is empty; Draw then paints
  // nothing.
  if (combination < 0 || size_t(combination) >= gRadioButtonIndexMap.size()) return -1;
  return gRadioButtonIndexMap[size_t(combination)];
}

void TwkRadioButtonImageList::Draw(TwkCanvas* canvas, Integer x, Integer y, TColor brushColor,
                                   TwkLookAndFeelKind lookAndFeelKind, TwkButtonState buttonState, bool checked,
                                   bool focused, bool isDesigning) {
  const Integer index = ImageIndexOf(lookAndFeelKind, buttonState, checked, focused, isDesigning);
  if (index < 0) return;
  // With clDefault the masked image goes straight onto the canvas and the corners show what is
  // already there. Another colour fills the whole rectangle off screen first, so the corners take
  // that colour.
  if (brushColor == clDefault) {
    canvas->DrawImage(FList.get(), x, y, index, true);
    return;
  }
  TOwned<TwkBitmap> bitmap(TwkBitmap::CreateSize(FWidth, FHeight, pf32bit));
  bitmap->wkCanvas()->FillRect(bitmap->ClientRect(), brushColor);
  bitmap->wkCanvas()->DrawImage(FList.get(), 0, 0, index, true);
  canvas->Draw(x, y, bitmap.get());
}

TwkRadioButtonImageList* wkRadioButtonImageList() {
  if (!gRadioButtonImageList) {
    gRadioButtonImageList = NewObject<TwkRadioButtonImageList>();
    gRadioButtonImageList->Prepare();
  }
  return gRadioButtonImageList;
}

}  // namespace kit

namespace kit_detail {

// Unlike wkRadioButtonImageList this doesn't create the list, and it returns null when there is
// none.
kit::TwkRadioButtonImageList* ExistingRadioButtonImageList() { return kit::gRadioButtonImageList; }

void FreeRadioButtonImageList() {
  // The pointer is cleared before the object is freed, so a later wkRadioButtonImageList call
  // builds a new list.
  FreeObject(std::exchange(kit::gRadioButtonImageList, nullptr));
  kit::gRadioButtonIndexMap.clear();
}

}  // namespace kit_detail

QM_CLASS_IMPL(kit::TwkRadioButtonImageList)
