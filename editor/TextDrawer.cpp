/*
 * Turns a font, a style set and a string into ExtTextOutW calls whose advances are built from one
 * cell width. The drawer asks its font stock for a style, and the stock picks one of sixteen
 * variants in an info shared through the global manager, creating and measuring a font only where
 * the handle is absent. Two counts govern an info: references keep it listed, locks keep its
 * handles alive, and a stock drops its lock before its reference. Drawing goes between
 * BeginDrawing and EndDrawing, while measuring needs no drawing DC.
 */
#include "editor/TextDrawer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editor/Unicode.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace editor {

// ---------------------------------------------------------------------------
// The manager of shared fonts

namespace {
TSrcFontsInfoManager* GFontsInfoManager = nullptr;
}  // namespace

TSrcFontsInfoManager* GetFontsInfoManager() {
  if (!GFontsInfoManager) GFontsInfoManager = NewObject<TSrcFontsInfoManager>();
  return GFontsInfoManager;
}

// The global is cleared first, so it never points at a manager under destruction. Stocks must be
// gone by then, because each keeps a raw pointer to an info that the manager frees.
void FinalizeTextDrawerUnit() {
  TSrcFontsInfoManager* manager = GFontsInfoManager;
  GFontsInfoManager = nullptr;
  FreeObject(manager);
}

TSrcFontsInfoManager::~TSrcFontsInfoManager() {
  while (!FFontsInfo.empty()) {
    TSrcSharedFontsInfo* info = FFontsInfo.back().get();
    // What a stock left locked goes with the info.
    info->LockCount = 0;
    for (TSrcFontData& d : info->FontsData)
      if (d.Handle) DeleteObject(d.Handle);
    FFontsInfo.pop_back();
  }
}

LOGFONTW TSrcFontsInfoManager::FontKey(TFont* AFont) {
  LOGFONTW lf{};
  GetObjectW(AFont->Handle(), sizeof lf, &lf);
  lf.lfItalic = 0;
  lf.lfUnderline = 0;
  lf.lfStrikeOut = 0;
  // GetFontsInfo compares keys with memcmp, so stray characters after the terminator would make
  // equal fonts look different. A name without a terminator puts end at the array's end, and
  // nothing is filled.
  Char* end = std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0');
  std::fill(end, lf.lfFaceName + LF_FACESIZE, u'\0');
  return lf;
}

TSrcSharedFontsInfo* TSrcFontsInfoManager::GetFontsInfo(TFont* ABaseFont) {
  Assert(ABaseFont != nullptr, u"TextDrawer: a shared font needs a base font");
  const LOGFONTW key = FontKey(ABaseFont);
  for (const auto& info : FFontsInfo)
    if (std::memcmp(&info->BaseLF, &key, sizeof key) == 0) {
      ++info->RefCount;
      return info.get();
    }
  auto info = std::make_unique<TSrcSharedFontsInfo>();
  info->BaseFont = MakeOwned<TFont>();
  info->BaseFont->Assign(ABaseFont);
  info->BaseLF = key;
  info->IsTrueType = (key.lfPitchAndFamily & TMPF_TRUETYPE) != 0;
  info->RefCount = 1;
  // Infos sit behind unique_ptr, so the raw pointers that stocks hold stay valid when the vector
  // grows. The local info is null after the move, hence the read from back().
  FFontsInfo.push_back(std::move(info));
  return FFontsInfo.back().get();
}

void TSrcFontsInfoManager::ReleaseFontsInfo(TSrcSharedFontsInfo* pFontsInfo) {
  Assert(pFontsInfo != nullptr, u"TextDrawer: releasing no shared font");
  // A stock must have unlocked before it releases: with one reference and one lock, 1 < 1 fails
  // here, and after the unlock 0 < 1 passes.
  Assert(pFontsInfo->LockCount < pFontsInfo->RefCount, u"TextDrawer: a shared font is locked by more stocks than hold it");
  if (pFontsInfo->RefCount > 1) {
    --pFontsInfo->RefCount;
    return;
  }
  auto it = std::find_if(FFontsInfo.begin(), FFontsInfo.end(),
                         [&](const std::unique_ptr<TSrcSharedFontsInfo>& p) { return p.get() == pFontsInfo; });
  Assert(it != FFontsInfo.end(), u"TextDrawer: releasing a shared font that is not listed");
  FFontsInfo.erase(it);
}

void TSrcFontsInfoManager::LockFontsInfo(TSrcSharedFontsInfo* pFontsInfo) { ++pFontsInfo->LockCount; }

void TSrcFontsInfoManager::UnLockFontsInfo(TSrcSharedFontsInfo* pFontsInfo) {
  Assert(pFontsInfo->LockCount > 0, u"TextDrawer: unlocking a shared font that is not locked");
  // Handles stay while another stock still holds a lock: 2 goes to 1 and returns, 1 goes to 0 and
  // deletes.
  if (--pFontsInfo->LockCount > 0) return;
  for (TSrcFontData& d : pFontsInfo->FontsData)
    if (d.Handle) {
      DeleteObject(d.Handle);
      d.Handle = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Font stock

TSrcFontStock::TSrcFontStock(TFont* InitialFont) { SetBaseFont(InitialFont); }

TSrcFontStock::~TSrcFontStock() {
  ReleaseFontHandles();
  if (FpInfo) GetFontsInfoManager()->ReleaseFontsInfo(FpInfo);
  Assert(FDCRefCount == 0, u"TextDrawer: a font stock freed with its screen DC in use");
}

TFont* TSrcFontStock::BaseFont() const { return FpInfo ? FpInfo->BaseFont.get() : nullptr; }
bool TSrcFontStock::IsTrueType() const { return FpInfo && FpInfo->IsTrueType; }

void TSrcFontStock::SetBaseFont(TFont* Value) {
  if (!Value) throw ESrcFontStockException(SSrcBaseFontMissing);
  TSrcFontsInfoManager* manager = GetFontsInfoManager();
  // The new reference is taken before the old one is given up. If the font has the same key, a
  // count of 1 goes to 2 and back to 1, and the info with its measured variants survives.
  TSrcSharedFontsInfo* info = manager->GetFontsInfo(Value);
  if (info == FpInfo) {
    manager->ReleaseFontsInfo(info);
    return;
  }
  ReleaseFontHandles();
  if (FpInfo) manager->ReleaseFontsInfo(FpInfo);
  FpInfo = info;
  FBaseLF = info->BaseLF;
  // FpInfo and FBaseLF must be in place by now, since SetStyle locks the one and CreateStyledFont
  // copies the other.
  SetStyle(Value->Style());
}

void TSrcFontStock::SetStyle(TFontStyles Value) {
  const Integer idx = FontStyleIndex(Value);
  Assert(idx <= 15, u"TextDrawer: a style above 15");
  if (!FUsingFontHandles) {
    GetFontsInfoManager()->LockFontsInfo(FpInfo);
    FUsingFontHandles = true;
  }
  TSrcFontData* data = &FpInfo->FontsData[static_cast<size_t>(idx)];
  if (data == FpCrntFontData) return;
  FpCrntFontData = data;
  // Another stock with an equal font may have filled this slot already; its handle and measures
  // are then used as they stand.
  if (!data->Handle) {
    data->Handle = CreateStyledFont(Value);
    HDC dc = AcquireScreenDC();
    HGDIOBJ old = SelectObject(dc, data->Handle);
    data->CharAdv = MeasureFontAdvance(dc, data->CharHeight);
    SelectObject(dc, old);
    ReleaseScreenDC(dc);
  }
  data->Style = Value;
  FCrntFont = data->Handle;
  FCrntStyle = Value;
}

void TSrcFontStock::ReleaseFontHandles() {
  if (!FUsingFontHandles) return;
  FUsingFontHandles = false;
  GetFontsInfoManager()->UnLockFontsInfo(FpInfo);
  // The handles may be gone now: the next style write makes them again.
  FpCrntFontData = nullptr;
  FCrntFont = nullptr;
}

HDC TSrcFontStock::AcquireScreenDC() {
  if (FDCRefCount++ == 0) FDC = GetDC(nullptr);
  return FDC;
}

void TSrcFontStock::ReleaseScreenDC(HDC DC) {
  Assert(FDCRefCount > 0 && DC == FDC, u"TextDrawer: an unbalanced screen DC");
  if (--FDCRefCount == 0) {
    ReleaseDC(nullptr, FDC);
    FDC = nullptr;
  }
}

HFONT TSrcFontStock::CreateStyledFont(TFontStyles Style) {
  LOGFONTW lf = FBaseLF;
  // The weight comes from the style alone: a base font of weight 600 is made at FW_NORMAL unless
  // fsBold is set.
  lf.lfWeight = Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = Style.Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = Style.Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = Style.Contains(fsStrikeOut) ? 1 : 0;
  return CreateFontIndirectW(&lf);
}

Integer TSrcFontStock::MeasureFontAdvance(HDC DC, Integer& CharHeight) {
  TEXTMETRICW tm{};
  GetTextMetricsW(DC, &tm);
  ABC abc{};
  Integer overhang = tm.tmOverhang;
  // This call fails for raster fonts, for example; the average width then stands in for the black
  // box and the overhang is dropped.
  if (!GetCharABCWidthsW(DC, u'M', u'M', &abc)) {
    abc.abcA = 0;
    abc.abcB = static_cast<UINT>(tm.tmAveCharWidth);
    abc.abcC = 0;
    overhang = 0;
  }
  CharHeight = std::abs(static_cast<Integer>(tm.tmHeight));
  // abcA and abcC can be negative, so abcB is cast to keep the sum signed: -1 + 9 + 0 with no
  // overhang gives 8.
  return abc.abcA + static_cast<Integer>(abc.abcB) + abc.abcC + overhang;
}

// Reads 0 while no variant is selected, as after ReleaseFontHandles. The drawer works from the
// copies made in ReadBaseMetrics, so its cell size survives a release.
Integer TSrcFontStock::GetCharAdvance() const { return FpCrntFontData ? FpCrntFontData->CharAdv : 0; }
Integer TSrcFontStock::GetCharHeight() const { return FpCrntFontData ? FpCrntFontData->CharHeight : 0; }

const TSrcFontData& TSrcFontStock::GetFontData(Integer idx) const {
  Assert(idx >= 0 && idx <= 15, u"TextDrawer: a style above 15");
  return FpInfo->FontsData[static_cast<size_t>(idx)];
}

// ---------------------------------------------------------------------------
// Text drawer

TSrcTextDrawer::TSrcTextDrawer(TFontStyles CalcExtentBaseStyle, TFont* BaseFont)
    : FFontStock(MakeOwned<TSrcFontStock>(BaseFont)),
      FStockBitmap(MakeOwned<TBitmap>()),
      FCalcExtentBaseStyle(CalcExtentBaseStyle) {
  // The stock already holds this font, so its own SetBaseFont only balances the reference count;
  // this call sets up the measuring canvas and the base metrics.
  SetBaseFont(BaseFont);
}

TSrcTextDrawer::~TSrcTextDrawer() = default;

void TSrcTextDrawer::ReadBaseMetrics() {
  FFontStock->SetStyle(FCalcExtentBaseStyle);
  FBaseCharWidth = FFontStock->CharAdvance();
  FBaseCharHeight = FFontStock->CharHeight();
}

void TSrcTextDrawer::SetBaseFont(TFont* Value) {
  if (!Value) throw ESrcTextDrawerException(SSrcBaseFontMissing);
  FreeDistanceArray();
  FCharWidths.clear();
  ForgetCells();
  TFont* measure = FStockBitmap->Canvas()->Font();
  measure->Assign(Value);
  measure->SetStyle({});
  FFontStock->SetBaseFont(Value);
  ReadBaseMetrics();
  // ReadBaseMetrics leaves the stock in the calc-extent style, so the font's own style is set
  // after it.
  SetStyle(Value->Style());
}

void TSrcTextDrawer::SetBaseStyle(TFontStyles Value) {
  if (FCalcExtentBaseStyle == Value) return;
  FCalcExtentBaseStyle = Value;
  FreeDistanceArray();
  ForgetCells();
  ReadBaseMetrics();
}

void TSrcTextDrawer::SetStyle(TFontStyles Value) {
  FFontStock->SetStyle(Value);
  FCrntFont = FFontStock->FontHandle();
  SelectCurrentFont();
}

void TSrcTextDrawer::SelectCurrentFont() {
  if (FDC) SelectObject(FDC, FCrntFont);
}

void TSrcTextDrawer::FreeDistanceArray() {
  FETODist.clear();
  FETODist.shrink_to_fit();
}

void TSrcTextDrawer::ApplyCharExtra(Integer Value) { SetTextCharacterExtra(FDC, Value); }

Integer TSrcTextDrawer::GetCharWidth() const {
  // A negative character extra may not take the cell to nothing: every
  // caller divides by it.
  return std::max(FBaseCharWidth + FCharExtra, 1);
}

Integer TSrcTextDrawer::GetCharHeight() const { return FBaseCharHeight; }

void TSrcTextDrawer::BeginDrawing(HDC DC) {
  // Inner calls leave the DC's saved state and settings alone, but each needs its own EndDrawing:
  // two begins take two ends before RestoreDC runs.
  if (FDC && FDC == DC) {
    ++FDrawingCount;
    return;
  }
  Assert(!FDC && DC && FDrawingCount == 0, u"TextDrawer: BeginDrawing nested with another DC");
  FDC = DC;
  // Saved before the font, colours and character extra are set, so that RestoreDC undoes them all.
  FSaveDC = SaveDC(DC);
  // The handles go when a drawer releases its temporary resources.
  if (!FFontStock->FontHandle()) FFontStock->SetStyle(FFontStock->Style());
  // Read afresh, because the drawer's copy may name a handle deleted by a release since the last
  // SetStyle.
  FCrntFont = FFontStock->FontHandle();
  SelectCurrentFont();
  ::SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(FColor)));
  ::SetBkColor(DC, static_cast<COLORREF>(ColorToRGB(FBkColor)));
  ApplyCharExtra(FCharExtra);
  ++FDrawingCount;
}

void TSrcTextDrawer::EndDrawing() {
  Assert(FDrawingCount > 0, u"TextDrawer: EndDrawing without BeginDrawing");
  if (--FDrawingCount > 0) return;
  if (FDC) RestoreDC(FDC, FSaveDC);
  FSaveDC = 0;
  FDC = nullptr;
}

void TSrcTextDrawer::SetForeColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (FDC) ::SetTextColor(FDC, static_cast<COLORREF>(ColorToRGB(Value)));
}

void TSrcTextDrawer::SetBackColor(TColor Value) {
  if (FBkColor == Value) return;
  FBkColor = Value;
  if (FDC) ::SetBkColor(FDC, static_cast<COLORREF>(ColorToRGB(Value)));
}

void TSrcTextDrawer::SetCharExtra(Integer Value) {
  if (FCharExtra == Value) return;
  FCharExtra = Value;
  // Cells follow the cell width: a 14-pixel glyph takes 2 cells at 8 pixels a cell, but 1 once an
  // extra of 6 makes the cell 14. The pixel widths stay valid.
  ForgetCells();
  if (FDC) ApplyCharExtra(Value);
}

void TSrcTextDrawer::TextOut(Integer X, Integer Y, const Char* Text, Integer Length) {
  const RECT r{X, Y, X, Y};
  ExtTextOutW(FDC, X, Y, 0, &r, Text, static_cast<UINT>(std::max(Length, 0)), nullptr);
}

void TSrcTextDrawer::ExtTextOut(Integer X, Integer Y, TTextOutOptions Options, TRect ARect, const Char* Text,
                                Integer Length) {
  Length = std::max(Length, 0);
  FETODist.resize(static_cast<size_t>(Length));
  const Integer cell = GetCharWidth();
  // With an 8-pixel cell, a 7-pixel glyph advances by 8 and a 14-pixel glyph by 2 * 8 = 16.
  for (Integer i = 0; i < Length; ++i) FETODist[static_cast<size_t>(i)] = cell * CellsOf(Text[i]);
  if (Length > 0 && FDC) {
    // The last character's own extent in the style drawn: an italic or bold
    // glyph may reach past its cells, and the rectangle follows it.
    const Char last = Text[Length - 1];
    Integer realExtent = FETODist.back();
    ABC abc{};
    if (GetCharABCWidthsW(FDC, last, last, &abc)) {
      // A negative abcC is left out because the black box reaches past the advance by that much: 0
      // + 10 - 2 would give 8, while the glyph covers 10.
      realExtent = abc.abcA + static_cast<Integer>(abc.abcB) + (abc.abcC >= 0 ? abc.abcC : 0);
    } else if (last <= 254) {
      TEXTMETRICW tm{};
      if (GetTextMetricsW(FDC, &tm)) realExtent = tm.tmAveCharWidth + tm.tmOverhang;
    }
    if (realExtent > FETODist.back()) {
      // An advance of 8 and an extent of 11 move the right edge by 3. ARect is a copy, so the
      // caller's rectangle stays as it was.
      ARect.Right += realExtent - FETODist.back();
      FETODist.back() = realExtent;
    }
  }
  UINT flags = 0;
  if (Options.Contains(tooOpaque)) flags |= ETO_OPAQUE;
  if (Options.Contains(tooClipped)) flags |= ETO_CLIPPED;
  const RECT r{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom};
  ExtTextOutW(FDC, X, Y, flags, &r, Text, static_cast<UINT>(Length), FETODist.data());
}

void TSrcTextDrawer::ReleaseTemporaryResources() { FFontStock->ReleaseFontHandles(); }

TSize TSrcTextDrawer::TextExtent(const String& Text) {
  return TextExtent(Text.c_str(), static_cast<Integer>(Text.size()));
}

TSize TSrcTextDrawer::TextExtent(const Char* Text, Integer Count) {
  SIZE size{};
  // A Count of 0 or less gives 0 by 0 and never reaches the size_t cast, where a negative count
  // would become huge.
  if (Count > 0) MeasureCanvasTextExtent(FStockBitmap->Canvas(), String(Text, static_cast<size_t>(Count)), size);
  return TSize{size.cx, size.cy};
}

Integer TSrcTextDrawer::CharPixelWidth(Char C) {
  if (FCharWidths.empty()) FCharWidths.assign(0x10000, 0);
  uint16_t& w = FCharWidths[C];
  // 0 means "not measured yet"; a glyph of no width is stored as one pixel,
  // which still makes one cell.
  if (w == 0) w = static_cast<uint16_t>(std::clamp<Integer>(TextWidth(&C, 1), 1, 0xFFFF));
  return w;
}

// Rounds the pixel width up to whole cells: at 8 pixels a cell, 16 pixels give 2 and 17 give 3.
// The result is at least 1, because CellsOf takes a stored 0 as not measured. The cell width is
// capped at 0xFFFF, since casting 0x10000 to Word would give a divisor of 0.
Integer TSrcTextDrawer::MeasureCells(Char C) {
  Integer cells = 1;
  if (C != WideGlyphFiller)
    cells = std::max<Integer>(CeilOfIntDiv(static_cast<Cardinal>(CharPixelWidth(C)),
                                           static_cast<Word>(std::min(GetCharWidth(), 0xFFFF))),
                              1);
  // A glyph wider than 255 cells is stored as 255; no font has one.
  FCells[C] = static_cast<uint8_t>(std::min(cells, 255));
  return FCells[C];
}

void TSrcTextDrawer::ForgetCells() { std::fill(FCells.begin(), FCells.end(), uint8_t{0}); }

}  // namespace editor

QM_CLASS_IMPL(editor::TSrcFontsInfoManager)

QM_CLASS_IMPL(editor::TSrcFontStock)

QM_CLASS_IMPL(editor::TSrcTextDrawer)

QM_CLASS_IMPL(editor::ESrcFontStockException)

QM_CLASS_IMPL(editor::ESrcTextDrawerException)
