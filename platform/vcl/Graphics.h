#pragma once
// The graphics unit's value types: colours and font styles. Colours are
// 32-bit values: $00BBGGRR for an RGB colour, $FF0000nn for system colour
// nn (resolved through GetSysColor when drawn), and two markers, clNone
// (draw nothing) and clDefault (keep the current or default colour).

#include <cstdint>
#include <vector>

#include "platform/rtl/Delegates.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Forward.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Forward.h"
#include "platform/win/WinTypes.h"

using TColor = int32_t;

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index)); }

// System colours, by their COLOR_ index.
inline constexpr TColor clScrollBar = SystemColor(0), clBackground = SystemColor(1),
                        clActiveCaption = SystemColor(2), clInactiveCaption = SystemColor(3),
                        clMenu = SystemColor(4), clWindow = SystemColor(5), clWindowFrame = SystemColor(6),
                        clMenuText = SystemColor(7), clWindowText = SystemColor(8),
                        clCaptionText = SystemColor(9), clActiveBorder = SystemColor(10),
                        clInactiveBorder = SystemColor(11), clAppWorkSpace = SystemColor(12),
                        clHighlight = SystemColor(13), clHighlightText = SystemColor(14),
                        clBtnFace = SystemColor(15), clBtnShadow = SystemColor(16),
                        clGrayText = SystemColor(17), clBtnText = SystemColor(18),
                        clInactiveCaptionText = SystemColor(19), clBtnHighlight = SystemColor(20),
                        cl3DDkShadow = SystemColor(21), cl3DLight = SystemColor(22),
                        clInfoText = SystemColor(23), clInfoBk = SystemColor(24),
                        clHotLight = SystemColor(26), clGradientActiveCaption = SystemColor(27),
                        clGradientInactiveCaption = SystemColor(28), clMenuHighlight = SystemColor(29),
                        clMenuBar = SystemColor(30);

// The sixteen palette colours and their aliases.
inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
inline constexpr TColor clLtGray = clSilver, clDkGray = clGray;
inline constexpr TColor clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;

inline constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// An RGB colour as it is; a system colour as the system's current value of
// it. clNone and clDefault are no system colours and stay as they are.
TColor ColorToRGB(TColor color);

// The identifier of a named colour ("clRed", "clBtnFace", "clNone"); False
// (and `ident` untouched) for a colour without a name.
bool ColorToIdent(Integer color, String& ident);
// The colour of an identifier, without regard to case; False (and `color`
// untouched) for an unknown one.
bool IdentToColor(const String& ident, Integer& color);
// The identifier, else "$" and eight upper-case hexadecimal digits.
String ColorToString(TColor color);
// An identifier, or a number in decimal or $-hexadecimal (up to 32 bits);
// anything else raises EConvertError "'<text>' is not a valid integer value".
TColor StringToColor(const String& s);

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
template <>
struct TSetTraits<TFontStyle> {
  static constexpr int Count = 4;
};
using TFontStyles = TSet<TFontStyle>;

// ---------------------------------------------------------------------------
// Graphics objects, canvases and pictures.
//
// A font, pen or brush keeps its properties and makes its system handle on
// first use; a change drops the handle and tells OnChange, which a canvas
// that has the object selected answers by deselecting it before the old
// handle goes. OnChange is a comparable delegate: components save a
// canvas font's handler, put their own in and later compare and restore it.

QM_EXCEPTION(EInvalidGraphic, Exception)
QM_EXCEPTION(EInvalidGraphicOperation, Exception)
QM_EXCEPTION(EOutOfResources, EOutOfMemory)

// The unit's resource strings.
inline constexpr const char16_t* SInvalidBitmap = u"Bitmap image is not valid";
inline constexpr const char16_t* SInvalidIcon = u"Icon image is not valid";
inline constexpr const char16_t* SInvalidImage = u"Invalid image";
inline constexpr const char16_t* SUnknownExtension = u"Unknown picture file extension (.%s)";
inline constexpr const char16_t* SScanLine = u"Scan line index out of range";
inline constexpr const char16_t* SNoCanvasHandle = u"Canvas does not allow drawing";
inline constexpr const char16_t* SInvalidPixelFormat = u"Invalid pixel format";
inline constexpr const char16_t* SChangeIconSize = u"Cannot change the size of an icon";
inline constexpr const char16_t* SUnknownClipboardFormat = u"Unsupported clipboard format";
inline constexpr const char16_t* SOutOfResources = u"Out of system resources";
// A picture file that could not be read: the file, then why.
inline constexpr const char16_t* SCannotLoadPicture = u"Cannot load picture \"%s\". %s";
inline constexpr const char16_t* SVBitmaps = u"Bitmaps";
inline constexpr const char16_t* SVIcons = u"Icons";
inline constexpr const char16_t* SDefault = u"Default";
inline constexpr const char16_t* SAllFilter = u"All";

using TNotifyDelegate = TDelegate<void(TObject* Sender)>;

class TGraphicsObject : public TPersistent {
  QM_CLASS(TGraphicsObject, TPersistent)
 public:
  TNotifyDelegate OnChange;
  // Guards the object while another thread may draw with it; a canvas sets
  // its own lock here so that locking the canvas locks its tools.
  TCriticalSection* OwnerCriticalSection = nullptr;

  void Lock();
  void Unlock();
  virtual bool HandleAllocated() const = 0;

 protected:
  virtual void Changed();
};

enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
enum TFontQuality : uint8_t {
  fqDefault,
  fqDraft,
  fqProof,
  fqNonAntialiased,
  fqAntialiased,
  fqClearType,
  fqClearTypeNatural
};
using TFontCharset = uint8_t;
using TFontName = String;

class TFont : public TGraphicsObject {
  QM_CLASS(TFont, TGraphicsObject)
 public:
  TFont();
  ~TFont() override;
  void Assign(TPersistent* source) override;

  // The font's handle, made on first use. SetHandle takes over a handle and
  // reads the font's properties from it.
  HFONT Handle();
  void SetHandle(HFONT value);
  bool HandleAllocated() const override { return FHandle != nullptr; }

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // Height in pixels (negative: the character height without the internal
  // leading, as Windows takes it); Size in points at PixelsPerInch.
  Integer Height() const { return FHeight; }
  void SetHeight(Integer value);
  Integer Size() const;
  void SetSize(Integer value);
  const TFontName& Name() const { return FName; }
  void SetName(const TFontName& value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset value);
  Integer Orientation() const { return FOrientation; }
  void SetOrientation(Integer value);
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality value);
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer value) { FPixelsPerInch = value; }

 protected:
  void Changed() override;

 private:
  HFONT FHandle = nullptr;
  TColor FColor;
  Integer FHeight;
  TFontName FName;
  TFontStyles FStyle;
  TFontPitch FPitch = fpDefault;
  TFontCharset FCharset;
  Integer FOrientation = 0;
  TFontQuality FQuality = fqDefault;
  Integer FPixelsPerInch = 96;
};

enum TPenStyle : uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,
  psAlternate
};
enum TPenMode : uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
// The binary raster operation (R2_*) a pen of the mode draws with.
int PenModeToROP2(TPenMode mode);

class TPen : public TGraphicsObject {
  QM_CLASS(TPen, TGraphicsObject)
 public:
  ~TPen() override;
  void Assign(TPersistent* source) override;

  HPEN Handle();
  void SetHandle(HPEN value);
  bool HandleAllocated() const override { return FHandle != nullptr; }

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle value);
  // The raster operation the canvas sets for the pen (SetROP2); it is no
  // part of the handle.
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode value);

 protected:
  void Changed() override;

 private:
  HPEN FHandle = nullptr;
  TColor FColor = clBlack;
  Integer FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
  QM_CLASS(TBrush, TGraphicsObject)
 public:
  ~TBrush() override;
  void Assign(TPersistent* source) override;

  HBRUSH Handle();
  void SetHandle(HBRUSH value);
  bool HandleAllocated() const override { return FHandle != nullptr; }

  // Setting a colour on a clear brush makes it solid again.
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle value);
  // A pattern bitmap; the brush does not own it, and the bitmap's later
  // changes are not seen until the brush changes.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* value);

 protected:
  void Changed() override;

 private:
  HBRUSH FHandle = nullptr;
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
};

using TCopyMode = Integer;
inline constexpr TCopyMode cmBlackness = 0x00000042, cmDstInvert = 0x00550009, cmMergeCopy = 0x00C000CA,
                           cmMergePaint = 0x00BB0226, cmNotSrcCopy = 0x00330008, cmNotSrcErase = 0x001100A6,
                           cmPatCopy = 0x00F00021, cmPatInvert = 0x005A0049, cmPatPaint = 0x00FB0A09,
                           cmSrcAnd = 0x008800C6, cmSrcCopy = 0x00CC0020, cmSrcErase = 0x00440328,
                           cmSrcInvert = 0x00660046, cmSrcPaint = 0x00EE0086, cmWhiteness = 0x00FF0062;

enum TFillStyle : uint8_t { fsSurface, fsBorder };

enum TCanvasStates : uint8_t { csHandleValid, csFontValid, csPenValid, csBrushValid };
template <>
struct TSetTraits<TCanvasStates> {
  static constexpr int Count = 4;
};
using TCanvasState = TSet<TCanvasStates>;

enum TTextFormats : uint8_t {
  tfBottom,
  tfCalcRect,
  tfCenter,
  tfEditControl,
  tfEndEllipsis,
  tfPathEllipsis,
  tfExpandTabs,
  tfExternalLeading,
  tfLeft,
  tfModifyString,
  tfNoClip,
  tfNoPrefix,
  tfRight,
  tfRtlReading,
  tfSingleLine,
  tfTop,
  tfVerticalCenter,
  tfWordBreak,
  tfHidePrefix,
  tfNoFullWidthCharBreak,
  tfPrefixOnly,
  tfTabStop,
  tfWordEllipsis,
  tfComposited
};
template <>
struct TSetTraits<TTextFormats> {
  static constexpr int Count = 24;
};
using TTextFormat = TSet<TTextFormats>;
// The DrawText flags of a text format (tfComposited has none: there are no
// visual styles to compose with).
UINT TextFormatFlags(TTextFormat format);

// Drawing on a device context with a font, pen and brush that are selected
// only when a drawing call needs them. A canvas without a handle asks
// CreateHandle for one; the base class has none to give and raises
// EInvalidOperation "Canvas does not allow drawing".
class TCanvas : public TPersistent {
  QM_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // The device context with the font, pen and brush selected.
  HDC Handle();
  // Puts the canvas on another device context (nil: none); the tools of the
  // old one are deselected first.
  void SetHandle(HDC value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  void Lock();
  void Unlock();
  bool TryLock();
  Integer LockCount() const { return FLockCount; }

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* value);
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* value);
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode value) { FCopyMode = value; }
  // The ETO_ options of TextOut and the first form of TextRect.
  Integer TextFlags() const { return FTextFlags; }
  void SetTextFlags(Integer value) { FTextFlags = value; }

  TPoint PenPos();
  void SetPenPos(TPoint value);
  TRect ClipRect();
  TColor Pixels(Integer x, Integer y);
  void SetPixels(Integer x, Integer y, TColor value);

  void Arc(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4);
  void ArcTo(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4);
  void AngleArc(Integer x, Integer y, Cardinal radius, Single startAngle, Single sweepAngle);
  void Chord(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4);
  void Pie(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4);
  void Ellipse(Integer x1, Integer y1, Integer x2, Integer y2);
  void Ellipse(const TRect& rect) { Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  void Rectangle(Integer x1, Integer y1, Integer x2, Integer y2);
  void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  void RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3);
  void RoundRect(const TRect& rect, Integer cx, Integer cy) {
    RoundRect(rect.Left, rect.Top, rect.Right, rect.Bottom, cx, cy);
  }
  void MoveTo(Integer x, Integer y);
  void LineTo(Integer x, Integer y);
  void Polygon(const TPoint* points, Integer count);
  void Polygon(const std::vector<TPoint>& points) { Polygon(points.data(), static_cast<Integer>(points.size())); }
  void Polyline(const TPoint* points, Integer count);
  void Polyline(const std::vector<TPoint>& points) { Polyline(points.data(), static_cast<Integer>(points.size())); }
  void PolyBezier(const TPoint* points, Integer count);
  void PolyBezierTo(const TPoint* points, Integer count);
  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  void DrawFocusRect(const TRect& rect);
  void FloodFill(Integer x, Integer y, TColor color, TFillStyle fillStyle);

  // A graphic at its own size, or stretched into a rectangle.
  void Draw(Integer x, Integer y, TGraphic* graphic);
  // The same blended with a constant opacity (255: as Draw).
  void Draw(Integer x, Integer y, TGraphic* graphic, Byte opacity);
  void StretchDraw(const TRect& rect, TGraphic* graphic);
  // Part of another canvas with CopyMode, stretched to dest.
  void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);
  // Part of a bitmap with the pixels of `color` replaced by the brush: the
  // way a glyph with a background colour is drawn transparently.
  void BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor color);

  // Text at (x, y) with TextFlags; the pen position moves to the text's end.
  void TextOut(Integer x, Integer y, const String& text);
  // Text clipped to rect, opaque unless the brush is clear.
  void TextRect(const TRect& rect, Integer x, Integer y, const String& text);
  // Text laid out by DrawText: tfCalcRect changes rect, tfModifyString the
  // text (to what was drawn with its ellipsis).
  void TextRect(TRect& rect, String& text, TTextFormat format);
  TSize TextExtent(const String& text);
  Integer TextWidth(const String& text) { return TextExtent(text).cx; }
  Integer TextHeight(const String& text) { return TextExtent(text).cy; }
  // Drops the selected tools so that the next call selects them anew: for
  // when someone else changed the device context.
  void Refresh();

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  virtual void CreateHandle();
  virtual void Changing();
  virtual void Changed();
  void RequiredState(TCanvasState required);
  TCanvasState State() const { return FState; }

 private:
  void FontChanged(TObject* sender);
  void PenChanged(TObject* sender);
  void BrushChanged(TObject* sender);
  void DeselectHandles();
  void SelectFont();
  void SelectPen();
  void SelectBrush();

  HDC FHandle = nullptr;
  TCanvasState FState;
  TOwned<TFont> FFont;
  TOwned<TPen> FPen;
  TOwned<TBrush> FBrush;
  TPoint FPenPos;
  TCopyMode FCopyMode = cmSrcCopy;
  Integer FTextFlags = 0;
  Integer FLockCount = 0;
  TOwned<TCriticalSection> FLock;
  HGDIOBJ FOldFont = nullptr, FOldPen = nullptr, FOldBrush = nullptr;
};

// The extent of text in a font, measured on a memory DC so that a control
// without a window yet can lay itself out. FontTextExtent measures as
// GetTextExtentPoint32 does (an empty text has the font's line height and
// no width), MeasureText as DrawText does with DT_CALCRECT and `flags` in
// `width` (prefixes, word breaks, several lines).
TSize FontTextExtent(TFont* font, const String& text);
TSize MeasureText(TFont* font, const String& text, UINT flags, Integer width);
inline Integer FontHeight(TFont* font) { return FontTextExtent(font, String()).cy; }

// A picture that can draw itself and live in a stream or a file. Draw is
// reached through TCanvas::Draw and StretchDraw.
class TGraphic : public TPersistent {
  QM_CLASS(TGraphic, TPersistent)
 public:
  virtual bool Empty() = 0;
  virtual Integer Width() = 0;
  virtual void SetWidth(Integer value) = 0;
  virtual Integer Height() = 0;
  virtual void SetHeight(Integer value) = 0;
  virtual void SetSize(Integer width, Integer height);

  virtual void LoadFromStream(TStream* stream) = 0;
  virtual void SaveToStream(TStream* stream) = 0;
  virtual void LoadFromFile(const String& fileName);
  virtual void SaveToFile(const String& fileName);
  // The clipboard forms; the base knows none and raises EInvalidGraphic
  // "Unsupported clipboard format".
  virtual void LoadFromClipboardFormat(Word format, HANDLE data, HPALETTE palette);
  virtual void SaveToClipboardFormat(Word& format, HANDLE& data, HPALETTE& palette);

  virtual bool Transparent() { return FTransparent; }
  virtual void SetTransparent(bool value);
  virtual HPALETTE Palette() { return nullptr; }
  virtual void SetPalette(HPALETTE value) { (void)value; }
  bool Modified() const { return FModified; }
  // True counts as a change (OnChange fires); False only clears the mark.
  void SetModified(bool value);

  TNotifyEvent OnChange;

 protected:
  friend class TCanvas;
  friend class TPicture;
  // Form files keep the picture as the binary property "Data", written
  // when there is a picture (with an ancestor: when it differs from its).
  void DefineProperties(TFiler* filer) override;
  // The bytes of the "Data" property; the stream form unless a class says
  // otherwise.
  virtual void ReadData(TStream* stream);
  virtual void WriteData(TStream* stream);
  virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;
  // Drawing with a constant opacity; the base draws into a copy of the
  // destination and blends that back.
  virtual void DrawTransparent(TCanvas* canvas, const TRect& rect, Byte opacity);
  virtual void Changed(TObject* sender);
  // Any graphic can become a bitmap: it is drawn on one of its size.
  // Graphics with an alpha channel do better and override this.
  void AssignTo(TPersistent* dest) override;

  bool FTransparent = false;

 private:
  bool FModified = false;
};

enum TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TBitmapHandleType : uint8_t { bmDIB, bmDDB };
enum TTransparentMode : uint8_t { tmAuto, tmFixed };
enum TAlphaFormat : uint8_t { afIgnored, afDefined, afPremultiplied };

class TBitmapCanvas;

// A bitmap: a device-dependent bitmap for pfDevice, a DIB section of the
// pixel format otherwise. Its canvas draws on it through a memory DC.
class TBitmap : public TGraphic {
  QM_CLASS(TBitmap, TGraphic)
 public:
  TBitmap();
  TBitmap(Integer width, Integer height);
  ~TBitmap() override;
  void Assign(TPersistent* source) override;

  HBITMAP Handle();
  // Takes over a bitmap handle (its pixel format and size follow it).
  void SetHandle(HBITMAP value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Hands the bitmap to the caller and leaves this one empty.
  HBITMAP ReleaseHandle();
  // A monochrome mask of the transparent colour: 1 where it is, 0 elsewhere.
  HBITMAP MaskHandle();
  void SetMaskHandle(HBITMAP value);
  HBITMAP ReleaseMaskHandle();
  HPALETTE ReleasePalette() { return nullptr; }

  TCanvas* Canvas();

  bool Empty() override { return FWidth == 0 || FHeight == 0; }
  Integer Width() override { return FWidth; }
  void SetWidth(Integer value) override { SetSize(value, FHeight); }
  Integer Height() override { return FHeight; }
  void SetHeight(Integer value) override { SetSize(FWidth, value); }
  // A new size keeps the pixels that still fit; the rest is filled with the
  // canvas's brush when the canvas was used, black otherwise.
  void SetSize(Integer width, Integer height) override;

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat value);
  TBitmapHandleType HandleType() const { return FHandleType; }
  void SetHandleType(TBitmapHandleType value);
  bool Monochrome() const { return FPixelFormat == pf1bit; }
  void SetMonochrome(bool value);
  TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
  // Between afDefined and afPremultiplied the pixels are converted.
  void SetAlphaFormat(TAlphaFormat value);

  // The bytes of a row of the DIB (a device bitmap becomes a DIB first).
  // Raises EInvalidGraphicOperation "Scan line index out of range".
  void* ScanLine(Integer row);

  // tmAuto takes the colour of the bottom-left pixel (white for a
  // monochrome bitmap); setting a colour makes the mode tmFixed.
  TColor TransparentColor();
  void SetTransparentColor(TColor value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode value);

  // Frees the handle and the canvas's memory DC, keeping the pixels in
  // memory; the next use of Handle makes the bitmap again.
  void Dormant();
  // Frees the kept copy of a dormant bitmap; the handle stays.
  void FreeImage();
  // Turns the bitmap into its monochrome mask of the colour.
  void Mask(TColor transparentColor);

  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;
  void LoadFromResourceName(const void* instance, const String& resName);
  void LoadFromResourceID(const void* instance, Integer resID);
  void LoadFromClipboardFormat(Word format, HANDLE data, HPALETTE palette) override;
  void SaveToClipboardFormat(Word& format, HANDLE& data, HPALETTE& palette) override;

 protected:
  // In form files the BMP file stands after its length (an Int32).
  void ReadData(TStream* stream) override;
  void WriteData(TStream* stream) override;
  void Draw(TCanvas* canvas, const TRect& rect) override;
  void DrawTransparent(TCanvas* canvas, const TRect& rect, Byte opacity) override;
  void Changed(TObject* sender) override;

 private:
  friend class TBitmapCanvas;
  friend class TGraphic;
  void DrawFrom(TGraphic* graphic);
  void HandleNeeded();
  void NewImage(HBITMAP handle);
  void FreeContext();
  HBITMAP MakeBitmap(Integer width, Integer height, TPixelFormat format, TBitmapHandleType type) const;
  void Convert(TPixelFormat format, TBitmapHandleType type);
  void ReadBytes(const uint8_t* data, size_t size);

  HBITMAP FHandle = nullptr;
  HBITMAP FMaskHandle = nullptr;
  bool FMaskValid = false;
  TOwned<TBitmapCanvas> FCanvas;
  Integer FWidth = 0, FHeight = 0;
  TPixelFormat FPixelFormat = pfDevice;
  TBitmapHandleType FHandleType = bmDDB;
  TAlphaFormat FAlphaFormat = afIgnored;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  TBytes FDormantImage;  // the bitmap as a BMP file while dormant
};

// An icon: the images of an icon file, drawn through its best-fitting image
// (the one nearest 32 x 32 pixels unless a size was asked for).
class TIcon : public TGraphic {
  QM_CLASS(TIcon, TGraphic)
 public:
  TIcon();
  ~TIcon() override;
  void Assign(TPersistent* source) override;

  HICON Handle();
  // Takes over an icon handle.
  void SetHandle(HICON value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  HICON ReleaseHandle();

  bool Empty() override;
  Integer Width() override;
  Integer Height() override;
  // Chooses the image of the icon file nearest this size; an icon made
  // from a handle cannot change size and raises EInvalidGraphicOperation
  // "Cannot change the size of an icon".
  void SetWidth(Integer value) override;
  void SetHeight(Integer value) override;
  void SetSize(Integer width, Integer height) override;
  // An icon draws through its mask whatever it is told: it stays
  // transparent.
  void SetTransparent(bool) override {}

  // The icon file format; an icon from a handle is written as a file of
  // one 32-bit image. EInvalidGraphic "Icon image is not valid" for data
  // that is no icon.
  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;

 protected:
  void Draw(TCanvas* canvas, const TRect& rect) override;

 private:
  void HandleNeeded();
  void FreeHandle();

  HICON FHandle = nullptr;
  TBytes FData;  // the icon file as read
  Integer FRequestedWidth = 0, FRequestedHeight = 0;
  Integer FWidth = 0, FHeight = 0;
};

// A holder of any graphic, which knows the file formats by extension.
class TPicture : public TPersistent {
  QM_CLASS(TPicture, TPersistent)
 public:
  TPicture() = default;
  ~TPicture() override;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;
  void Assign(TPersistent* source) override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  // A copy of the graphic (of its class) becomes the picture's.
  void SetGraphic(TGraphic* value);
  // The graphic as a bitmap (or icon), made empty of that class when the
  // picture holds something else.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* value) { SetGraphic(value); }
  TIcon* Icon();
  void SetIcon(TIcon* value) { SetGraphic(value); }
  Integer Width() const;
  Integer Height() const;

  // The graphic class is the one registered for the extension; EInvalidGraphic
  // "Unknown picture file extension (.%s)" for none. A failed load leaves
  // the picture as it was.
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName);

  static void RegisterFileFormat(const String& extension, const String& description, TClass graphicClass);
  static void UnregisterGraphicClass(TClass graphicClass);
  // The graphic class of an extension ("bmp", without the dot), nil when none.
  static TClass FindGraphicClass(const String& extension);
  // "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|..." for the
  // formats of graphicClass and its descendants.
  static String GraphicFilter(TClass graphicClass);
  static String GraphicExtension(TClass graphicClass);
  static String GraphicFileMask(TClass graphicClass);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed(TObject* sender);
  void AssignTo(TPersistent* dest) override;
  // Form files keep the picture as the binary property "Data": the graphic's
  // class name as a short string (empty for none), then the graphic's data.
  // A class that is no registered picture format reads as no picture.
  void DefineProperties(TFiler* filer) override;

 private:
  void ReadData(TStream* stream);
  void WriteData(TStream* stream);
  void ForceType(TClass graphicClass);
  void TakeGraphic(TGraphic* graphic);

  TOwned<TGraphic> FGraphic;
};

// The graphics unit's start and end: the built-in file formats.
void InitializeGraphicsUnit();
void FinalizeGraphicsUnit();
