#pragma once
// The editor's option objects (selection colours, gutter, bookmark
// options, glyphs, the shared strip of mark images, the abstract search
// engine) and the method chains: one sender, any number of listeners. An
// entry is a comparable delegate, so that a listener removes itself by
// handing the same method again.

#include <functional>
#include <vector>

#include "editor/Types.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Delegates.h"
#include "platform/vcl/Graphics.h"

class TCustomImageList;

namespace editor {

QM_EXCEPTION(ESrcMethodChain, ESrcError)

// The chain's messages, formatted with the chain's class name.
inline constexpr const char16_t* SSrcMethodChainAdd = u"%s.Entry : the parameter `AEvent' must be specified.";
inline constexpr const char16_t* SSrcMethodChainRemove = u"%s.Remove: the parameter `AEvent' must be specified.";
inline constexpr const char16_t* SSrcMethodChainHandler =
    u"%s.DoHandleException : MUST NOT occur any kind of exception in ExceptionHandler";

// Told of an exception an entry raised; leaving DoContinue True calls the
// remaining entries.
using TSrcExceptionEvent = std::function<void(TObject* Sender, Exception& E, bool& DoContinue)>;

class TSrcMethodChain : public TObject {
  QM_CLASS(TSrcMethodChain, TObject)
 public:
  TSrcMethodChain() = default;
  TSrcMethodChain(const TSrcMethodChain&) = delete;
  TSrcMethodChain& operator=(const TSrcMethodChain&) = delete;

  // Calls every entry in order. An entry may add or remove entries while
  // the chain fires: the walk goes by position over the live list, and a
  // removal moves the position of every walk in progress along with the
  // entries, so that none is skipped or called twice.
  void Fire();

  Integer EntryCount() const { return static_cast<Integer>(FNotifyProcs.size()); }
  TSrcExceptionEvent ExceptionHandler;

 protected:
  // A nil method raises ESrcMethodChain; an entry may be added twice.
  void AddEntry(const TMethod& AEvent);
  // Every entry equal to the method goes; a nil method raises.
  void RemoveEntry(const TMethod& AEvent);
  virtual void DoFire(const TMethod& AEvent) = 0;
  // Whether to go on after E, as the handler says; without one E passes on.
  virtual bool DoHandleException(Exception& E);

 private:
  std::vector<TMethod> FNotifyProcs;
  // The index of the next entry of each Fire in progress, the innermost
  // last (an entry may fire the chain again).
  std::vector<size_t*> FFiring;
};

using TNotifyDelegate = TDelegate<void(TObject* Sender)>;

class TSrcNotifyEventChain : public TSrcMethodChain {
  QM_CLASS(TSrcNotifyEventChain, TSrcMethodChain)
 public:
  TSrcNotifyEventChain() = default;
  // CreateEx: a chain that calls its entries with ASender.
  explicit TSrcNotifyEventChain(TObject* ASender) : FSender(ASender) {}

  void Add(const TNotifyDelegate& AEvent) { AddEntry(AEvent.Method()); }
  void Remove(const TNotifyDelegate& AEvent) { RemoveEntry(AEvent.Method()); }
  TObject* Sender() const { return FSender; }
  void SetSender(TObject* Value) { FSender = Value; }

 protected:
  void DoFire(const TMethod& AEvent) override;

 private:
  TObject* FSender = nullptr;
};

// ---------------------------------------------------------------------------
// Option objects. Each reports an effective change through its OnChange;
// the editor wires them at its construction.

class TSrcSelectedColor : public TPersistent {
  QM_CLASS(TSrcSelectedColor, TPersistent)
 public:
  void Assign(TPersistent* Source) override;
  TColor Background() const { return fBG; }
  void SetBackground(TColor Value);
  TColor Foreground() const { return fFG; }
  void SetForeground(TColor Value);
  TNotifyEvent OnChange;

 private:
  TColor fBG = clHighlight;
  TColor fFG = clHighlightText;

};

enum TSrcGutterBorderStyle : uint8_t { gbsNone, gbsMiddle, gbsRight };

class TSrcGutter : public TPersistent {
  QM_CLASS(TSrcGutter, TPersistent)
 public:
  TSrcGutter();
  ~TSrcGutter() override;
  TSrcGutter(const TSrcGutter&) = delete;
  TSrcGutter& operator=(const TSrcGutter&) = delete;
  void Assign(TPersistent* Source) override;

  // The number shown for Line, right-aligned in the digit count in use.
  String FormatLineNumber(Integer Line) const;
  // Sets the digit count in use from the highest line number shown.
  void AutoSizeDigitCount(Integer LinesCount);
  Integer RealGutterWidth(Integer CharWidth) const;

  TFont* Font() const { return fFont.get(); }
  void SetFont(TFont* Value);
  TColor Color() const { return fColor; }
  void SetColor(TColor Value);
  TColor BorderColor() const { return fBorderColor; }
  void SetBorderColor(TColor Value);
  Integer Width() const { return fVisible ? fWidth : 0; }
  // The width as set, also while the gutter is hidden: what a form stores.
  Integer StoredWidth() const { return fWidth; }
  void SetWidth(Integer Value);
  bool ShowLineNumbers() const { return fShowLineNumbers; }
  void SetShowLineNumbers(bool Value);
  Integer DigitCount() const { return fDigitCount; }
  void SetDigitCount(Integer Value);
  Integer AutoSizeDigits() const { return fAutoSizeDigitCount; }
  bool LeadingZeros() const { return fLeadingZeros; }
  void SetLeadingZeros(bool Value);
  bool ZeroStart() const { return fZeroStart; }
  void SetZeroStart(bool Value);
  Integer LeftOffset() const { return fLeftOffset; }
  void SetLeftOffset(Integer Value);
  Integer RightOffset() const { return fRightOffset; }
  void SetRightOffset(Integer Value);
  int16_t Cursor() const { return fCursor; }
  void SetCursor(int16_t Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  bool UseFontStyle() const { return fUseFontStyle; }
  void SetUseFontStyle(bool Value);
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool Value);
  TSrcGutterBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TSrcGutterBorderStyle Value);
  Integer LineNumberStart() const { return fLineNumberStart; }
  void SetLineNumberStart(Integer Value);
  bool Gradient() const { return fGradient; }
  void SetGradient(bool Value);
  TColor GradientStartColor() const { return fGradientStartColor; }
  void SetGradientStartColor(TColor Value);
  TColor GradientEndColor() const { return fGradientEndColor; }
  void SetGradientEndColor(TColor Value);
  Integer GradientSteps() const { return fGradientSteps; }
  void SetGradientSteps(Integer Value);

  TNotifyEvent OnChange;

 private:
  void Changed();
  void FontChanged(TObject* Sender);
  // The number shown for Line before formatting; 64 bits, since a start
  // near MaxInt plus a line number leaves the 32-bit range.
  int64_t ShownNumber(Integer Line) const;

  TOwned<TFont> fFont;
  TColor fColor = clBtnFace;
  TColor fBorderColor = clWindow;
  Integer fWidth = 30;
  bool fShowLineNumbers = false;
  Integer fDigitCount = 4;
  bool fLeadingZeros = false;
  bool fZeroStart = false;
  Integer fLeftOffset = 16;
  Integer fRightOffset = 2;
  int16_t fCursor = 0;  // a TCursor: crDefault
  bool fVisible = true;
  bool fUseFontStyle = true;
  bool fAutoSize = false;
  Integer fAutoSizeDigitCount = 4;
  TSrcGutterBorderStyle fBorderStyle = gbsMiddle;
  Integer fLineNumberStart = 1;
  bool fGradient = false;
  TColor fGradientStartColor = clWindow;
  TColor fGradientEndColor = clBtnFace;
  Integer fGradientSteps = 48;

};

class TSrcBookMarkOpt : public TPersistent {
  QM_CLASS(TSrcBookMarkOpt, TPersistent)
 public:
  // AOwner: the editor, borrowed; told when the image list goes.
  explicit TSrcBookMarkOpt(TComponent* AOwner) : fOwner(AOwner) {}
  void Assign(TPersistent* Source) override;

  TCustomImageList* BookmarkImages() const { return fBookmarkImages; }
  void SetBookmarkImages(TCustomImageList* Value);
  bool DrawBookmarksFirst() const { return fDrawBookmarksFirst; }
  void SetDrawBookmarksFirst(bool Value);
  bool EnableKeys() const { return fEnableKeys; }
  void SetEnableKeys(bool Value) { fEnableKeys = Value; }
  bool GlyphsVisible() const { return fGlyphsVisible; }
  void SetGlyphsVisible(bool Value);
  Integer LeftMargin() const { return fLeftMargin; }
  void SetLeftMargin(Integer Value);
  Integer Xoffset() const { return fXoffset; }
  void SetXoffset(Integer Value);
  TNotifyEvent OnChange;

 private:
  void Changed();
  TCustomImageList* fBookmarkImages = nullptr;  // borrowed
  bool fDrawBookmarksFirst = true;
  bool fEnableKeys = true;
  bool fGlyphsVisible = true;
  Integer fLeftMargin = 2;
  TComponent* fOwner;  // borrowed: the editor
  Integer fXoffset = 12;

};

// A small picture drawn in a line's height: the user's bitmap when there is
// one, else the one loaded from a resource; the mask colour is transparent.
class TSrcGlyph : public TPersistent {
  QM_CLASS(TSrcGlyph, TPersistent)
 public:
  // Without a resource name (empty) there is no internal bitmap.
  TSrcGlyph(const void* aModule, const String& aName, TColor aMaskColor);
  ~TSrcGlyph() override;
  TSrcGlyph(const TSrcGlyph&) = delete;
  TSrcGlyph& operator=(const TSrcGlyph&) = delete;
  void Assign(TPersistent* aSource) override;

  void Draw(TCanvas* aCanvas, Integer aX, Integer aY, Integer aLineHeight);

  TBitmap* Glyph() const { return fGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TColor MaskColor() const { return fMaskColor; }
  void SetMaskColor(TColor Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  Integer Width() const;
  Integer Height() const;
  TNotifyEvent OnChange;

 private:
  void GlyphChanged(TObject* Sender);
  bool fVisible = true;
  TOwned<TBitmap> fInternalGlyph;
  TOwned<TBitmap> fGlyph;
  TColor fInternalMaskColor = clNone;
  TColor fMaskColor = clNone;

};

// A strip of Count equal images side by side, loaded once per process for
// every user of the same resource.
class TSrcInternalImage : public TObject {
  QM_CLASS(TSrcInternalImage, TObject)
 public:
  TSrcInternalImage(const void* aModule, const String& Name, Integer Count);
  ~TSrcInternalImage() override;
  TSrcInternalImage(const TSrcInternalImage&) = delete;
  TSrcInternalImage& operator=(const TSrcInternalImage&) = delete;

  // Nothing for a Number outside 0..Count-1.
  void Draw(TCanvas* ACanvas, Integer Number, Integer X, Integer Y, Integer LineHeight);
  void DrawTransparent(TCanvas* ACanvas, Integer Number, Integer X, Integer Y, Integer LineHeight,
                       TColor TransparentColor);
  Integer ImageWidth() const { return fWidth; }
  Integer ImageHeight() const { return fHeight; }
  Integer Count() const { return fCount; }

 private:
  enum class TCopyKind : uint8_t { Opaque, Transparent };
  void DrawImage(TCanvas* ACanvas, Integer Number, Integer X, Integer Y, Integer LineHeight, TCopyKind Kind,
                 TColor TransparentColor);
  String fName;
  TBitmap* fImages;  // shared through the process-wide resource list
  Integer fWidth = 0;
  Integer fHeight = 0;
  Integer fCount = 0;
};

// How many strips the process-wide list holds (for tests of the sharing).
Integer InternalImageResourceCount();

// The search engine the editor's search and replace talks to; this base
// has no search of its own.
class TSrcEditSearchCustom : public TComponent {
  QM_CLASS(TSrcEditSearchCustom, TComponent)
 public:
  explicit TSrcEditSearchCustom(TComponent* AOwner) : TComponent(AOwner) {}
  virtual String GetPattern() const;
  virtual void SetPattern(const String& Value);
  virtual Integer GetLength(Integer aIndex) const;
  virtual Integer GetResult(Integer aIndex) const;
  virtual Integer GetResultCount() const;
  virtual void SetOptions(TSrcSearchOptions Value);
  virtual Integer FindAll(const String& NewText);
  virtual String Replace(const String& aOccurrence, const String& aReplacement);
  String Pattern() const { return GetPattern(); }
  Integer ResultCount() const { return GetResultCount(); }
  Integer Results(Integer aIndex) const { return GetResult(aIndex); }
  Integer Lengths(Integer aIndex) const { return GetLength(aIndex); }
};

}  // namespace editor
