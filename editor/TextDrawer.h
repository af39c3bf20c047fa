#pragma once
// The editor's text on a fixed grid of character cells. A font stock holds
// the sixteen style variants (bold, italic, underline, strike-out) of one
// base font with each variant's advance and height; variants and their font
// handles are shared by every editor with an equal font through one
// process-wide manager, created on first use and freed when the unit ends.
// The drawer writes through ExtTextOutW with an advance for every
// character, so each character takes whole cells whatever the font.

#include <array>
#include <memory>
#include <vector>

#include "editor/Types.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/GdiText.h"

namespace editor {

QM_EXCEPTION(ESrcFontStockException, ESrcError)
QM_EXCEPTION(ESrcTextDrawerException, ESrcError)
inline constexpr const char16_t* SSrcBaseFontMissing = u"SetBaseFont: 'Value' must be specified.";

// One style variant of a base font.
struct TSrcFontData {
  TFontStyles Style;
  HFONT Handle = nullptr;  // nil while not made
  Integer CharAdv = 0;     // pixel advance of the variant's "M"
  Integer CharHeight = 0;
};

// The index of a style set among the variants: bold 1, italic 2,
// underline 4, strike-out 8.
inline Integer FontStyleIndex(TFontStyles S) { return S.Data()[0] & 0x0F; }

// One base font, shared by every stock whose font has the same key.
struct TSrcSharedFontsInfo {
  Integer RefCount = 0;   // stocks holding it
  Integer LockCount = 0;  // stocks using its font handles; handles exist only while above 0
  TOwned<TFont> BaseFont;
  LOGFONTW BaseLF{};  // the sharing key
  bool IsTrueType = false;
  std::array<TSrcFontData, 16> FontsData{};
};

class TSrcFontsInfoManager : public TObject {
  QM_CLASS(TSrcFontsInfoManager, TObject)
 public:
  TSrcFontsInfoManager() = default;
  ~TSrcFontsInfoManager() override;
  TSrcFontsInfoManager(const TSrcFontsInfoManager&) = delete;
  TSrcFontsInfoManager& operator=(const TSrcFontsInfoManager&) = delete;

  // The info of an equal font (one more reference), or a new one.
  TSrcSharedFontsInfo* GetFontsInfo(TFont* ABaseFont);
  void ReleaseFontsInfo(TSrcSharedFontsInfo* pFontsInfo);
  void LockFontsInfo(TSrcSharedFontsInfo* pFontsInfo);
  // The last unlock deletes the sixteen font handles.
  void UnLockFontsInfo(TSrcSharedFontsInfo* pFontsInfo);
  Integer InfoCount() const { return static_cast<Integer>(FFontsInfo.size()); }

  // The key of a font: its logical font with italic, underline and
  // strike-out cleared and nothing after the face name's end, so that two
  // equal fonts compare equal byte for byte.
  static LOGFONTW FontKey(TFont* AFont);

 private:
  std::vector<std::unique_ptr<TSrcSharedFontsInfo>> FFontsInfo;
};

TSrcFontsInfoManager* GetFontsInfoManager();
void FinalizeTextDrawerUnit();

class TSrcFontStock : public TObject {
  QM_CLASS(TSrcFontStock, TObject)
 public:
  explicit TSrcFontStock(TFont* InitialFont);
  ~TSrcFontStock() override;
  TSrcFontStock(const TSrcFontStock&) = delete;
  TSrcFontStock& operator=(const TSrcFontStock&) = delete;

  TFont* BaseFont() const;
  virtual void SetBaseFont(TFont* Value);
  TFontStyles Style() const { return FCrntStyle; }
  virtual void SetStyle(TFontStyles Value);
  HFONT FontHandle() const { return FCrntFont; }
  Integer CharAdvance() const { return GetCharAdvance(); }
  Integer CharHeight() const { return GetCharHeight(); }
  bool IsTrueType() const;
  const TSrcFontData& FontData(Integer idx) const { return GetFontData(idx); }
  // Gives up this stock's lock on the shared handles; the next style write
  // takes it again and makes handles as needed.
  virtual void ReleaseFontHandles();
  // The shared info (for tests of the sharing).
  const TSrcSharedFontsInfo* SharedInfo() const { return FpInfo; }

 protected:
  virtual HDC AcquireScreenDC();
  virtual void ReleaseScreenDC(HDC DC);
  virtual HFONT CreateStyledFont(TFontStyles Style);
  virtual Integer MeasureFontAdvance(HDC DC, Integer& CharHeight);
  virtual Integer GetCharAdvance() const;
  virtual Integer GetCharHeight() const;
  virtual const TSrcFontData& GetFontData(Integer idx) const;

 private:
  HDC FDC = nullptr;
  Integer FDCRefCount = 0;
  TSrcSharedFontsInfo* FpInfo = nullptr;  // held by reference count
  bool FUsingFontHandles = false;
  HFONT FCrntFont = nullptr;
  TFontStyles FCrntStyle;
  TSrcFontData* FpCrntFontData = nullptr;
  LOGFONTW FBaseLF{};
};

enum TTextOutOption : uint8_t { tooOpaque, tooClipped };

}  // namespace editor

template <>
struct TSetTraits<editor::TTextOutOption> {
  static constexpr int Count = 2;
};

namespace editor {

using TTextOutOptions = TSet<TTextOutOption>;

class TSrcTextDrawer : public TObject {
  QM_CLASS(TSrcTextDrawer, TObject)
 public:
  TSrcTextDrawer(TFontStyles CalcExtentBaseStyle, TFont* BaseFont);
  ~TSrcTextDrawer() override;
  TSrcTextDrawer(const TSrcTextDrawer&) = delete;
  TSrcTextDrawer& operator=(const TSrcTextDrawer&) = delete;

  // Nested calls with the same DC only count; a first call needs a DC and
  // no drawing under way.
  virtual void BeginDrawing(HDC DC);
  virtual void EndDrawing();
  virtual void TextOut(Integer X, Integer Y, const Char* Text, Integer Length);
  // Every character gets whole cells; a last character wider than its
  // cells (italic, bold) widens the rectangle instead of being clipped.
  virtual void ExtTextOut(Integer X, Integer Y, TTextOutOptions Options, TRect ARect, const Char* Text,
                          Integer Length);
  virtual void ReleaseTemporaryResources();

  // The cell: the advance of "M" in the calc-extent style plus the
  // character extra, at least 1 pixel.
  Integer CharWidth() const { return GetCharWidth(); }
  Integer CharHeight() const { return GetCharHeight(); }
  TFont* BaseFont() const { return FFontStock->BaseFont(); }
  virtual void SetBaseFont(TFont* Value);
  TFontStyles BaseStyle() const { return FCalcExtentBaseStyle; }
  virtual void SetBaseStyle(TFontStyles Value);
  TFontStyles Style() const { return FFontStock->Style(); }
  virtual void SetStyle(TFontStyles Value);
  TColor ForeColor() const { return FColor; }
  virtual void SetForeColor(TColor Value);
  TColor BackColor() const { return FBkColor; }
  virtual void SetBackColor(TColor Value);
  Integer CharExtra() const { return FCharExtra; }
  virtual void SetCharExtra(Integer Value);

  // Measured in the base font with no style.
  TSize TextExtent(const String& Text);
  TSize TextExtent(const Char* Text, Integer Count);
  Integer TextWidth(const String& Text) { return TextExtent(Text).cx; }
  Integer TextWidth(const Char* Text, Integer Count) { return TextExtent(Text, Count).cx; }
  // The pixel width of one character in the base font with no style, from
  // a table of this base font (measured once a character).
  Integer CharPixelWidth(Char C);
  // The cells a character takes, at least one; from a table of this base
  // font and cell, so that a look-up costs one read once a character has
  // been measured.
  Integer CellsOf(Char C) {
    const uint8_t cells = FCells[C];
    return cells ? cells : MeasureCells(C);
  }

  TSrcFontStock* FontStock() const { return FFontStock.get(); }
  HDC DrawingDC() const { return FDC; }

 protected:
  virtual void FreeDistanceArray();
  virtual void SelectCurrentFont();
  virtual void ApplyCharExtra(Integer Value);
  virtual Integer GetCharWidth() const;
  virtual Integer GetCharHeight() const;

 private:
  void ReadBaseMetrics();
  Integer MeasureCells(Char C);
  // The cells of each character are measured again after a change of the
  // base font, the base style or the character extra.
  void ForgetCells();

  HDC FDC = nullptr;
  int FSaveDC = 0;
  TOwned<TSrcFontStock> FFontStock;
  TOwned<TBitmap> FStockBitmap;  // its canvas measures text
  TFontStyles FCalcExtentBaseStyle;
  Integer FBaseCharWidth = 0;
  Integer FBaseCharHeight = 0;
  HFONT FCrntFont = nullptr;
  std::vector<INT> FETODist;
  TColor FColor = clWindowText;
  TColor FBkColor = clWindow;
  Integer FCharExtra = 0;
  Integer FDrawingCount = 0;
  // Pixel widths by character of the base font, 0 while not measured.
  std::vector<uint16_t> FCharWidths;
  // Cells by character for the current cell width, 0 while not known.
  std::vector<uint8_t> FCells = std::vector<uint8_t>(0x10000, 0);
};

}  // namespace editor
