// What all trees share: the check-box images, the split cursors, the
// registered clipboard formats and the processor's blending support, made
// by the first tree and freed at the unit's end; and the free routines the
// tree's classes call.
#include <algorithm>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/ImageList.h"
#include "platform/win/Modules.h"
#include "platform/win/Ole.h"
#include "platform/win/SystemInfo.h"
#include "tree/AccessibilityFactory.h"
#include "tree/LazyStringTree.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

void FreeClipboardFormatRegistry();

// Set at the start of InitializeTreeGlobals and tested by FinalizeTreeGlobals, so the release
// steps run only after a matching start.
bool TreeGlobalsReady = false;
// Remembers that OleInitialize succeeded, because each success must be balanced by one
// OleUninitialize.
bool OleInitializedByTrees = false;
bool MMXPresent = false;
bool SystemIsVistaOrLater = false;
// InitializeTreeUnit makes the lock. It has to exist before any strip is loaded, as
// LoadStripBitmapIntoImageList enters it.
TCriticalSection* GlobalTreeLock = nullptr;

namespace {

// The nine shared lists: the six drawn check strips, the two system sets
// and the utility images.
struct TSharedImages {
  TImageList* LightCheck = nullptr;
  TImageList* DarkCheck = nullptr;
  TImageList* LightTick = nullptr;
  TImageList* DarkTick = nullptr;
  TImageList* Flat = nullptr;
  TImageList* XP = nullptr;
  TImageList* Utilities = nullptr;
  TImageList* System = nullptr;
  TImageList* SystemFlat = nullptr;
  // The array points at this object's own fields, so one loop can free the lists and null them. A
  // copy of the struct would still point into the original.
  TImageList** All[9] = {&LightCheck, &DarkCheck, &LightTick, &DarkTick, &Flat, &XP, &Utilities, &System, &SystemFlat};
};
TSharedImages Images;

// A null name gives the module of the running program, so the bitmaps and cursors are looked up in
// its resources.
HINSTANCE TreeModule() { return GetModuleHandle(nullptr); }

TImageList* NewStripList() {
  TImageList* list = NewObject<TImageList>(nullptr);
  // The list starts empty at 16 by 16; LoadStripBitmapIntoImageList later sets the size the strip
  // really has.
  list->SetHandle(ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 0, list->AllocBy()));
  return list;
}

// A system check set: frame controls drawn into images the size of a menu
// check mark with room around it, then the four extra images of a drawn
// strip.
TImageList* NewSystemCheckList(bool flat, TImageList* extras) {
  const Integer w = GetSystemMetrics(SM_CXMENUCHECK) + 3;
  const Integer h = GetSystemMetrics(SM_CYMENUCHECK) + 3;
  TImageList* list = NewObject<TImageList>(nullptr);
  list->SetHandle(ImageList_Create(w, h, ILC_MASK | ILC_COLOR32, 0, list->AllocBy()));
  list->SetMasked(true);
  list->SetBkColor(clWhite);
  TOwned<TBitmap> image = MakeOwned<TBitmap>(w, h);
  TCanvas* c = image->Canvas();
  auto clear = [&] {
    // Red is the transparent colour of every image added here. The one bitmap is reused, so it
    // must be repainted before each drawing.
    c->Brush()->SetColor(clRed);
    c->FillRect(Rect(0, 0, w, h));
  };
  clear();
  // Image 0 stays blank, so control i of the loop below becomes image i + 1.
  list->AddMasked(image.get(), clRed);
  for (Integer i = 0; i < 20; ++i) {
    clear();
    // Radio buttons come first (0 to 7), then check boxes (8 to 15), then the mixed state (16 to
    // 19). Within each group of four the look is normal, hot, pushed, inactive. Step 13, for
    // example, is a hot, checked check box stored as image 14.
    UINT state = i < 8 ? DFCS_BUTTONRADIO : i < 16 ? DFCS_BUTTONCHECK : DFCS_BUTTON3STATE;
    switch (i % 4) {
      case 1: state |= DFCS_HOT; break;
      case 2: state |= DFCS_PUSHED; break;
      case 3: state |= DFCS_INACTIVE; break;
      default: break;
    }
    if ((i >= 4 && i <= 7) || i >= 12) state |= DFCS_CHECKED;
    if (flat) state |= DFCS_FLAT;
    RECT r{1, 2, w - 2, h - 1};
    DrawFrameControl(c->Handle(), &r, DFC_BUTTON, state);
    list->AddMasked(image.get(), clRed);
  }
  // So far the list holds images 0 to 20, so each extra gets the same index it has in the strip.
  // If the strip is missing or too short, a blank image is added and the numbering holds.
  for (Integer i = 21; i <= 24; ++i) {
    clear();
    if (extras && i < extras->Count()) extras->Draw(c, (w - extras->Width()) / 2, (h - extras->Height()) / 2, i);
    list->AddMasked(image.get(), clRed);
  }
  return list;
}

}  // namespace

// The lists stay owned by Images and are freed in FinalizeTreeGlobals. They are null before
// InitializeTreeGlobals has run. For ckCustom there is no shared list, so the result is null as
// well.
TImageList* SharedCheckImages(TCheckImageKind kind) {
  switch (kind) {
    case ckLightCheck: return Images.LightCheck;
    case ckDarkCheck: return Images.DarkCheck;
    case ckLightTick: return Images.LightTick;
    case ckDarkTick: return Images.DarkTick;
    case ckFlat: return Images.Flat;
    case ckXP: return Images.XP;
    case ckSystemFlat: return Images.SystemFlat;
    case ckSystemDefault: return Images.System;
    case ckCustom: return nullptr;
  }
  return nullptr;
}

TImageList* UtilityImages() { return Images.Utilities; }

// ---------------------------------------------------------------------------
// Start and end

void InitializeTreeGlobals() {
  TreeGlobalsReady = true;
  MMXPresent = ProcessorSupportsMMX();
  OSVERSIONINFO info;
  // GetVersionEx fails unless the structure carries its own size.
  info.dwOSVersionInfoSize = sizeof(info);
  SystemIsVistaOrLater = GetVersionEx(&info) && info.dwMajorVersion >= 6;
  // Success includes the answer that OLE was already initialized on this thread, and that one
  // needs its OleUninitialize too.
  OleInitializedByTrees = Succeeded(OleInitialize(nullptr));

  // This format is registered with Windows alone and not in the tree registry, so EnumerateFormats
  // does not list it.
  LazyTreeReferenceFormat = static_cast<Word>(RegisterClipboardFormat(u"Lazy Tree Reference"));

  struct TStrip {
    TImageList** List;
    const char16_t* Name;
    bool Mapped;
  };
  // The flag tells whether the strip's greys are replaced by system colours while loading; LT_XP
  // keeps its own colours.
  const TStrip strips[] = {{&Images.LightCheck, u"LT_CHECK_LIGHT", true}, {&Images.DarkCheck, u"LT_CHECK_DARK", true},
                           {&Images.LightTick, u"LT_TICK_LIGHT", true},   {&Images.DarkTick, u"LT_TICK_DARK", true},
                           {&Images.Flat, u"LT_FLAT", true},              {&Images.XP, u"LT_XP", false},
                           {&Images.Utilities, u"LT_UTILITIES", true}};
  for (const TStrip& s : strips) {
    *s.List = NewStripList();
    LoadStripBitmapIntoImageList(*s.List, s.Name, s.Mapped);
  }
  // The system sets copy their last images from DarkCheck and Flat, so they can be built only
  // after the strips are loaded.
  Images.System = NewSystemCheckList(false, Images.DarkCheck);
  Images.SystemFlat = NewSystemCheckList(true, Images.Flat);

  // This asks for a timer resolution of one millisecond and must be matched by timeEndPeriod with
  // the same value.
  timeBeginPeriod(1);
  Screen()->SetCursors(63, LoadCursor(TreeModule(), u"LT_HEADERSPLIT"));
  Screen()->SetCursors(62, LoadCursor(TreeModule(), u"LT_VERTSPLIT"));

  // A lower priority number is offered first: tree data at 50, then HTML, the two rich text forms,
  // CSV, Unicode text at 95 and plain text at 100. The order of these calls does not matter. Tree
  // data is offered by every tree class, the others by string trees and their descendants.
  LazyTreeDataFormat = RegisterTreeClipboardFormat(u"Lazy Tree Data", TBaseLazyTree::StaticClass(), 50);
  HtmlFormat = RegisterTreeClipboardFormat(u"HTML Format", TCustomLazyStringTree::StaticClass(), 80);
  RtfNoObjectsFormat =
      RegisterTreeClipboardFormat(u"Rich Text Format Without Objects", TCustomLazyStringTree::StaticClass(), 84);
  RtfFormat = RegisterTreeClipboardFormat(u"Rich Text Format", TCustomLazyStringTree::StaticClass(), 85);
  CsvFormat = RegisterTreeClipboardFormat(u"CSV", TCustomLazyStringTree::StaticClass(), 90);
  RegisterTreeClipboardFormat(static_cast<CLIPFORMAT>(CF_TEXT), TCustomLazyStringTree::StaticClass(), 100);
  RegisterTreeClipboardFormat(static_cast<CLIPFORMAT>(CF_UNICODETEXT), TCustomLazyStringTree::StaticClass(), 95);
}

void FinalizeTreeGlobals() {
  if (!TreeGlobalsReady) return;
  timeEndPeriod(1);
  // FreeAndNil leaves null pointers behind, so SharedCheckImages does not return a freed list
  // afterwards.
  for (TImageList** list : Images.All) FreeAndNil(*list);
  if (OleInitializedByTrees) OleUninitialize();
  OleInitializedByTrees = false;
  TreeGlobalsReady = false;
}

void InitializeTreeUnit() {
  // This must run before the first tree calls InitializeTreeGlobals, because loading the strips
  // needs the lock.
  GlobalTreeLock = NewObject<TCriticalSection>();
  TreeGlobalsReady = false;
  OleInitializedByTrees = false;
}

void FinalizeTreeUnit() {
  // The shared images and OLE go first and the lock last.
  FinalizeTreeGlobals();
  FreeClipboardFormatRegistry();
  FreeAccessibilityFactory();
  FreeAndNil(GlobalTreeLock);
}

// ---------------------------------------------------------------------------
// Processor and blending

bool ProcessorSupportsMMX() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // The helper returns 0 when the processor does not offer leaf 1.
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  if (eax < 0x50) return false;
  // Bit 23 of edx in CPUID leaf 1 is the MMX flag.
  return (edx >> 23) & 1;
#else
  return false;
#endif
}

// The two special values equal CLR_NONE and CLR_DEFAULT, which image list drawing understands. Any
// other colour is resolved to plain RGB, since a system colour index would mean nothing there.
uint32_t ColorToBlendColor(TColor color) {
  if (color == clNone) return 0xFFFFFFFF;
  if (color == clDefault) return 0xFF000000;
  return static_cast<uint32_t>(ColorToRGB(color));
}

namespace {

// The 32-bit DIB section selected into a DC.
struct TDibRows {
  uint8_t* Bits = nullptr;
  Integer Width = 0, Height = 0;
  bool BottomUp = false;
  size_t Stride = 0;
  uint8_t* Row(Integer y) const {
    // Row takes y counted from the top. In a bottom-up bitmap of height 10, row 0 is therefore the
    // tenth in memory.
    return Bits + static_cast<size_t>(BottomUp ? Height - y - 1 : y) * Stride;
  }
};

bool DibOf(HDC dc, TDibRows& rows) {
  DIBSECTION ds;
  HGDIOBJ bmp = GetCurrentObject(dc, OBJ_BITMAP);
  // GetObject fills a whole DIBSECTION only for a DIB section; for an ordinary bitmap it returns a
  // smaller size, which this comparison detects.
  const bool isDib = bmp && GetObject(bmp, sizeof(ds), &ds) == static_cast<int>(sizeof(ds));
  LT_ASSERT(isDib && ds.dsBm.bmPlanes * ds.dsBm.bmBitsPixel == 32, SAlphaBlendBpp);
  if (!ds.dsBm.bmBits) return false;
  rows.Bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
  rows.Width = ds.dsBm.bmWidth;
  // The section's header keeps the row order: a positive height is bottom-up.
  const LONG height = ds.dsBmih.biHeight ? ds.dsBmih.biHeight : ds.dsBm.bmHeight;
  // A negative height marks a top-down bitmap; the sign is kept in BottomUp and the size made
  // positive.
  rows.Height = height < 0 ? -height : height;
  rows.BottomUp = height > 0;
  rows.Stride = static_cast<size_t>(((ds.dsBm.bmWidth * 32 + 31) & ~31) / 8);
  return true;
}

// One channel in 16-bit unsigned word arithmetic, as the packed form
// computes it, then the bias with saturation.
inline uint8_t BlendChannel(unsigned s, unsigned d, unsigned a, int bias) {
  // The result is d + (s - d) * a / 256. With s 200, d 100 and a 128 the sum is 25600 + 12800 =
  // 38400, shifted to 150. If s is smaller than d the product wraps in 16 bits, and the addition
  // wraps back to the right value: 100 over 200 gives 150 as well.
  const uint16_t v = static_cast<uint16_t>(static_cast<uint16_t>(d * 256u + static_cast<uint16_t>((s - d) * a)) >> 8);
  return static_cast<uint8_t>(std::clamp(static_cast<int>(v) + bias, 0, 255));
}

}  // namespace

void AlphaBlendBitmaps(HDC source, HDC target, const TRect& r, const TPoint& targetPoint, Integer mode,
                       Integer constantAlpha, Integer bias) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  TDibRows src, dst;
  // Mode 3 fills with a colour and reads no source, so its DC is not looked at, and r is then in
  // target coordinates.
  if (mode != 3 && !DibOf(source, src)) LT_ASSERT(false, SAlphaBlendNoBits);
  if (!DibOf(target, dst)) LT_ASSERT(false, SAlphaBlendNoBits);

  // Runs are kept inside both bitmaps: a rectangle reaching past an edge
  // blends what lies inside and writes nothing beyond it.
  Integer left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
  Integer tx = mode == 3 ? r.Left : targetPoint.X, ty = mode == 3 ? r.Top : targetPoint.Y;
  const Integer dx = tx - left, dy = ty - top;  // target = source + (dx, dy)
  if (mode != 3) {
    // Both bitmaps limit the run. With dx at -10, source columns below 10 would land left of the
    // target, so left becomes at least 10; right is cut by the target's width in the same way.
    left = std::max({left, 0, -dx});
    top = std::max({top, 0, -dy});
    right = std::min({right, src.Width, dst.Width - dx});
    bottom = std::min({bottom, src.Height, dst.Height - dy});
  } else {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, dst.Width);
    bottom = std::min(bottom, dst.Height);
  }
  if (right <= left || bottom <= top) return;

  const uint32_t color = static_cast<uint32_t>(bias);
  // In mode 3 bias carries a colour with red in its low byte. DIB pixels store blue first, so the
  // bytes are turned round: 0xFF0000 becomes 255, 0, 0, 0.
  const uint8_t k[4] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                        static_cast<uint8_t>(color), 0};
  for (Integer y = top; y < bottom; ++y) {
    uint8_t* t = dst.Row(y + (mode == 3 ? 0 : dy)) + static_cast<size_t>(left + (mode == 3 ? 0 : dx)) * 4;
    const uint8_t* s = mode == 3 ? nullptr : src.Row(y) + static_cast<size_t>(left) * 4;
    for (Integer x = left; x < right; ++x, t += 4) {
      switch (mode) {
        case 0:
          // Mode 0 blends with one alpha for all pixels. The fourth byte is blended like the
          // colour channels, in modes 1 and 2 too.
          for (int c = 0; c < 4; ++c) t[c] = BlendChannel(s[c], t[c], static_cast<unsigned>(constantAlpha), bias);
          break;
        case 1: {
          const unsigned a = s[3];
          for (int c = 0; c < 4; ++c) t[c] = BlendChannel(s[c], t[c], a, bias);
          break;
        }
        case 2: {
          // Mode 2 multiplies the pixel's alpha by the constant one: 128 and 128 give 64.
          const unsigned a = (s[3] * static_cast<unsigned>(constantAlpha)) >> 8;
          for (int c = 0; c < 4; ++c) t[c] = BlendChannel(s[c], t[c], a, bias);
          break;
        }
        case 3: {
          const unsigned a = static_cast<unsigned>(constantAlpha);
          // No bias is added in this mode, as the parameter holds the colour. The fourth byte of k
          // is 0, so the target's alpha byte fades: 255 at an alpha of 128 becomes 127.
          for (int c = 0; c < 4; ++c) t[c] = static_cast<uint8_t>((t[c] * (256 - a) + k[c] * a) >> 8);
          break;
        }
        default:
          break;
      }
      if (s) s += 4;
    }
  }
}

// ---------------------------------------------------------------------------
// Text

namespace {

Integer TextWidth(HDC dc, const Char* s, size_t n) {
  // The size starts at zero, so a failed call yields the width 0.
  SIZE size{};
  GetTextExtentPoint32W(dc, s, static_cast<int>(n), &size);
  return size.cx;
}

}  // namespace

String ShortenTextWithEllipsis(HDC dc, const String& s, Integer width, Integer ellipsisWidth) {
  // The text is not tested for fitting as it is: at least its last character is replaced, so the
  // function is meant for text known to be too wide. An empty text, or a width with no room beyond
  // the ellipsis, gives an empty string.
  if (s.empty() || width <= 0) return String();
  // A caller that shortens many texts in one font can measure the ellipsis once and pass its
  // width; 0 asks for it to be measured here.
  if (ellipsisWidth == 0) ellipsisWidth = TextWidth(dc, u"...", 3);
  if (ellipsisWidth >= width) return String();
  // The longest start that leaves room for the ellipsis, found by halving.
  Integer low = 0, high = static_cast<Integer>(s.size()) - 1;
  while (low < high) {
    // Rounding up is needed for the loop to end: with low 3 and high 4, rounding down would try 3
    // again and again.
    const Integer n = (low + high + 1) >> 1;
    if (TextWidth(dc, s.data(), static_cast<size_t>(n)) + ellipsisWidth > width) high = n - 1;
    else low = n;
  }
  return s.substr(0, static_cast<size_t>(low)) + u"...";
}

void GetTextBoundsRect(HDC dc, const String& text, TRect& r, UINT flags) {
  // With DT_CALCRECT nothing is drawn; DrawTextW only changes the rectangle to the text's extent,
  // starting from a one-pixel box at the given corner.
  RECT rr{r.Left, r.Top, r.Left + 1, r.Top + 1};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rr, flags | DT_CALCRECT);
  r = Rect(rr.left, rr.top, rr.right, rr.bottom);
}

String WrapTextToWidth(HDC dc, const String& text, const TRect& r, UINT flags, bool rightToLeft) {
  const Integer maxWidth = r.Right - r.Left;
  const String trimmed = Trim(text);
  std::vector<String> words;
  // Empty pieces are not stored, so several spaces in a row act as one. After the last word start
  // becomes size + 1, which ends the loop.
  for (size_t start = 0; start <= trimmed.size();) {
    size_t end = trimmed.find(u' ', start);
    if (end == String::npos) end = trimmed.size();
    if (end > start) words.push_back(trimmed.substr(start, end - start));
    start = end + 1;
  }
  if (words.empty()) return String();
  // For right-to-left text the words are taken from the end and each new one is put before the
  // line. "a b c" grows as "c", "b c", "a b c".
  if (rightToLeft) std::reverse(words.begin(), words.end());

  auto width = [&](const String& s) {
    TRect b = Rect(0, 0, 0, 0);
    GetTextBoundsRect(dc, s, b, flags);
    return b.Right - b.Left;
  };
  String result, line;
  size_t next = 0;
  while (next < words.size()) {
    String& word = words[next];
    const String candidate = line.empty() ? word : rightToLeft ? word + u" " + line : line + u" " + word;
    if (width(candidate) <= maxWidth) {
      line = candidate;
      ++next;
      continue;
    }
    // The finished line is written without advancing next, so the same word is tried again on an
    // empty line.
    if (!line.empty()) {
      result += line + u"\n";
      line.clear();
      continue;
    }
    // A word wider than the line alone: the longest part that fits (at
    // least one character) makes the line, the rest is the next word.
    size_t n = 1;
    while (n < word.size()) {
      const String part = rightToLeft ? word.substr(word.size() - n - 1) : word.substr(0, n + 1);
      if (width(part) > maxWidth) break;
      ++n;
    }
    line = rightToLeft ? word.substr(word.size() - n) : word.substr(0, n);
    // word refers to the entry in words, so the rest is stored there and taken up in the next
    // round. Only a word of a single character can become empty here, and next must then advance.
    word = rightToLeft ? word.substr(0, word.size() - n) : word.substr(n);
    if (word.empty()) ++next;
  }
  if (!line.empty()) result += line + u"\n";
  // Each line was written with a line break, and the last one is not wanted.
  if (!result.empty()) result.pop_back();
  return result;
}

// ---------------------------------------------------------------------------
// Images

void LoadStripBitmapIntoImageList(TCustomImageList* list, const String& resourceName, bool mapped) {
  GlobalTreeLock->Enter();
  // The guard leaves the lock on every way out, including a failed assertion that throws.
  TScopeExit leave([] { GlobalTreeLock->Leave(); });
  TOwned<TBitmap> strip = MakeOwned<TBitmap>();
  // If the resource is not found the bitmap stays empty with height 0, which the next line reports
  // by name.
  if (HBITMAP handle = LoadBitmapW(TreeModule(), resourceName.c_str())) strip->SetHandle(handle);
  LT_ASSERT(strip->Height() >= 1, u"Internal image \"" + resourceName + u"\" is missing or corrupt.");
  if (mapped) {
    // The drawing's white, silver, grey and black stand for the system's
    // window, face, shadow and text colours.
    const TColor from[4] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x000000};
    const TColor to[4] = {ColorToRGB(clWindow), ColorToRGB(clBtnFace), ColorToRGB(clBtnShadow),
                          ColorToRGB(clBtnText)};
    TCanvas* c = strip->Canvas();
    for (Integer y = 0; y < strip->Height(); ++y)
      for (Integer x = 0; x < strip->Width(); ++x) {
        // The pixel is read once, so a colour that was just replaced is not mapped a second time.
        // Only exact matches change; all other colours stay.
        const TColor p = c->Pixels(x, y);
        for (int i = 0; i < 4; ++i)
          if (p == from[i]) {
            c->SetPixels(x, y, to[i]);
            break;
          }
      }
  }
  // The images are square and stand side by side, so the height gives their size: a strip of 400
  // by 16 holds 25. A remainder narrower than one image is ignored.
  const Integer side = strip->Height();
  list->Clear();
  list->SetSize(side, side);
  // The top left pixel gives the transparent colour. It is read after the mapping, so it matches
  // the pixels as they are now.
  const TColor mask = strip->Canvas()->Pixels(0, 0);
  TOwned<TBitmap> square = MakeOwned<TBitmap>(side, side);
  for (Integer i = 0; i < strip->Width() / side; ++i) {
    square->Canvas()->CopyRect(Rect(0, 0, side, side), strip->Canvas(), Rect(i * side, 0, (i + 1) * side, side));
    list->AddMasked(square.get(), mask);
  }
}

// ---------------------------------------------------------------------------
// Canvas coordinates

void SetCanvasClipRegion(TCanvas* canvas, const TRect& r, HRGN region) {
  // Clip regions are in device units, so the logical corners are converted first. For the same
  // reason region must already be in device units; null means the rectangle alone clips.
  POINT pts[2] = {{r.Left, r.Top}, {r.Right, r.Bottom}};
  LPtoDP(canvas->Handle(), pts, 2);
  HRGN clip = CreateRectRgn(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
  if (region) CombineRgn(clip, clip, region, RGN_AND);
  SelectClipRgn(canvas->Handle(), clip);
  // SelectClipRgn works with a copy, so the region made here can and must be deleted.
  DeleteObject(clip);
}

void MoveCanvasWindowOrigin(TCanvas* canvas, Integer x, Integer y) {
  // The origin is reset first so that the conversion does not include an earlier shift. Repeated
  // calls therefore set the origin anew and do not add up.
  SetWindowOrgEx(canvas->Handle(), 0, 0, nullptr);
  POINT p{x, y};
  LPtoDP(canvas->Handle(), &p, 1);
  SetWindowOrgEx(canvas->Handle(), p.x, p.y, nullptr);
}

void SetBrushOriginLogical(TCanvas* canvas, Integer x, Integer y) {
  // The brush origin is held in device units, while the caller gives a logical point.
  POINT p{x, y};
  LPtoDP(canvas->Handle(), &p, 1);
  SetBrushOrgEx(canvas->Handle(), p.x, p.y, nullptr);
}

void StretchBitmapBits(TCanvas* canvas, const TRect& r, TBitmap* bitmap) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bitmap->Width();
  // A positive height asks for bottom-up rows. StretchDIBits gets the same header, so reading and
  // drawing agree.
  info.bmiHeader.biHeight = bitmap->Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // At 32 bits per pixel each row is already a multiple of four bytes, so no padding is needed.
  std::vector<uint8_t> bits(static_cast<size_t>(bitmap->Width()) * static_cast<size_t>(bitmap->Height()) * 4);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap->Handle(), 0, static_cast<UINT>(bitmap->Height()), bits.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  StretchDIBits(canvas->Handle(), r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, 0, 0, bitmap->Width(),
                bitmap->Height(), bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// A rectangle spanned toward the upper left comes in reversed: (50, 40, 20, 10) becomes (20, 10,
// 50, 40).
TRect RectWithOrderedCorners(const TRect& r) {
  TRect result = r;
  if (result.Left > result.Right) std::swap(result.Left, result.Right);
  if (result.Top > result.Bottom) std::swap(result.Top, result.Bottom);
  return result;
}

// ---------------------------------------------------------------------------
// Nodes and errors

TBaseLazyTree* OwnerTreeOfNode(PLazyNode node) {
  // The climb stops at the node that is its own next sibling, which marks the root. The node must
  // therefore be linked into a tree, or the loop has no end to reach.
  LT_ASSERT(node, SNodeNotNil);
  while (node->NextSibling != node) node = node->Parent;
  // The root's parent is the sentinel that holds the tree.
  return reinterpret_cast<TBaseLazyTree*>(node->Parent);
}

// Both bounds are inclusive, so a high below low, as for an empty array with -1, does nothing. The
// order is that of the addresses and says nothing about positions in the tree.
void QuickSortNodesByAddress(TNodeArray& nodes, Integer low, Integer high) {
  while (low < high) {
    Integer i = low, j = high;
    const PLazyNode pivot = nodes[static_cast<size_t>((low + high) >> 1)];
    while (i <= j) {
      while (nodes[static_cast<size_t>(i)] < pivot) ++i;
      while (nodes[static_cast<size_t>(j)] > pivot) --j;
      // Both indexes move on after a swap, even for equal elements, so duplicates cannot stall the
      // loop.
      if (i <= j) std::swap(nodes[static_cast<size_t>(i++)], nodes[static_cast<size_t>(j--)]);
    }
    // The smaller side by recursion, the larger by the loop: the depth
    // stays logarithmic.
    if (j - low < high - i) {
      if (low < j) QuickSortNodesByAddress(nodes, low, j);
      low = i;
    } else {
      if (i < high) QuickSortNodesByAddress(nodes, i, high);
      high = j;
    }
  }
}

void RaiseLazyTreeError(const String& message, Integer helpContext) { throw ELazyTreeError(message, helpContext); }

// Scroll is the part of the image left after cutting |dX| columns and |dY| rows; the strips are
// the cut-off area on the sampling side and on the drawing side. With both distances 0 Scroll is
// the whole image and no strip is set.
TDragImageRects ComputeDragImageRects(Integer w, Integer h, Integer dX, Integer dY) {
  TDragImageRects r;
  r.Clip = Rect(0, 0, w, h);
  r.Scroll = Rect(0, 0, w, h);
  auto strip = [](Integer x, Integer y, Integer sw, Integer sh) { return TDragImageStrip{x, y, sw, sh}; };
  if (dX > 0) {
    if (dY == 0) {
      // For an image of 100 by 50 and dX 10, Scroll covers 0 to 90, Sample1 is the 10 columns at 0
      // and Draw1 the 10 columns at 90.
      r.Scroll = Rect(0, 0, w - dX, h);
      r.Sample1 = strip(0, 0, dX, h);
      r.Draw1 = strip(w - dX, 0, dX, h);
    } else if (dY < 0) {
      // In a diagonal move one strip has the full height and the other is shortened, so the corner
      // is not covered twice. With 100 by 50, dX 10 and dY -5, the samples are 10 by 50 at (0, 0)
      // and 90 by 5 at (10, 45). The sizes pair crosswise: Sample1 has the size of Draw2, Sample2
      // that of Draw1.
      r.Scroll = Rect(0, -dY, w - dX, h);
      r.Sample1 = strip(0, 0, dX, h);
      r.Sample2 = strip(dX, h + dY, w - dX, -dY);
      r.Draw1 = strip(0, 0, w - dX, -dY);
      r.Draw2 = strip(w - dX, 0, dX, h);
    } else {
      r.Scroll = Rect(0, 0, w - dX, h - dY);
      r.Sample1 = strip(0, 0, dX, h);
      r.Sample2 = strip(dX, 0, w - dX, dY);
      r.Draw1 = strip(0, h - dY, w - dX, dY);
      r.Draw2 = strip(w - dX, 0, dX, h);
    }
  } else if (dX == 0) {
    if (dY < 0) {
      // A purely vertical move uses only the second pair of strips; the first stays as
      // constructed.
      r.Scroll = Rect(0, -dY, w, h);
      r.Sample2 = strip(0, h + dY, w, -dY);
      r.Draw2 = strip(0, 0, w, -dY);
    } else if (dY > 0) {
      r.Scroll = Rect(0, 0, w, h - dY);
      r.Sample2 = strip(0, 0, w, dY);
      r.Draw2 = strip(0, h - dY, w, dY);
    }
  } else {
    if (dY > 0) {
      // For a negative dX the remaining width is w + dX: 100 and -10 give 90. Scroll then starts
      // at -dX, the full-height sample lies at the right edge and its drawing strip at the left.
      r.Scroll = Rect(-dX, 0, w, h);
      r.Sample1 = strip(0, 0, w + dX, dY);
      r.Sample2 = strip(w + dX, 0, -dX, h);
      r.Draw1 = strip(0, 0, -dX, h);
      r.Draw2 = strip(-dX, h - dY, w + dX, dY);
    } else if (dY == 0) {
      r.Scroll = Rect(-dX, 0, w, h);
      r.Sample1 = strip(w + dX, 0, -dX, h);
      r.Draw1 = strip(0, 0, -dX, h);
    } else {
      r.Scroll = Rect(-dX, -dY, w, h);
      r.Sample1 = strip(0, h + dY, w + dX, -dY);
      r.Sample2 = strip(w + dX, 0, -dX, h);
      r.Draw1 = strip(0, 0, -dX, h);
      r.Draw2 = strip(-dX, 0, w + dX, -dY);
    }
  }
  return r;
}

}  // namespace tree
