#pragma once
// Drawing through GDI+: canvases over a graphics, paint canvases that
// double-buffer a device context GDI+ draws on poorly and that nest, the
// shared constant-alpha attributes, the routines that draw, tile and fill;
// and the image graphic whose pixels live in a GDI+ image, made from its
// data only when first needed, with its smart and PNG kinds.

#include <vector>

#include "kit/core/Core.h"
#include "kit/gdiplus/GdiPlus.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StreamAdapter.h"
#include "platform/win/Gdi.h"

namespace kit {

// ---------------------------------------------------------------------------
// Canvases

class TqmGPCanvas : public TqmGPBase {
  QM_CLASS(TqmGPCanvas, TqmGPBase)
 public:
  // Wraps a graphics (nil: none yet); the canvas deletes it when it goes.
  explicit TqmGPCanvas(GpGraphics* handle);
  // A graphics made on the device context.
  explicit TqmGPCanvas(HDC dc);
  ~TqmGPCanvas() override;

  GpGraphics* Handle() const { return FHandle; }
  int InterpolationMode();
  void SetInterpolationMode(int value);
  int SmoothingMode();
  void SetSmoothingMode(int value);

  void Clear(TColor color);
  void Draw(TqmGPImage* graphic, const TRect& r, Byte alpha = 255);
  void Draw(TqmGPImage* graphic, const TRect& dest, const TRect& source, Byte alpha = 255);
  void DrawBitmap(TBitmap* bitmap, const TRect& r, Byte alpha = 255);
  void DrawTile(TqmGPImage* graphic, const TRect& r, Byte alpha = 255);

  // Shapes: a part whose colour is clNone is not drawn; the brush goes
  // before the pen.
  void Ellipse(const TRect& r, TColor penColor, TColor brushColor, float penWidth = 1, TPenStyle penStyle = psSolid,
               Byte penAlpha = 255, Byte brushAlpha = 255);
  void Rectangle(const TRect& r, TColor penColor, TColor brushColor, float penWidth = 1,
                 TPenStyle penStyle = psSolid, Byte penAlpha = 255, Byte brushAlpha = 255);
  // Angles in degrees, counter-clockwise from the x axis.
  void Pie(const TRect& r, int startAngle, int sweepAngle, TColor penColor, TColor brushColor, float penWidth = 1,
           TPenStyle penStyle = psSolid, Byte penAlpha = 255, Byte brushAlpha = 255);
  void Polygon(const std::vector<TPoint>& points, TColor penColor, TColor brushColor, float penWidth = 1,
               TPenStyle penStyle = psSolid, Byte penAlpha = 255, Byte brushAlpha = 255);
  void Polyline(const std::vector<TPoint>& points, TColor penColor, float penWidth = 1, TPenStyle penStyle = psSolid,
                Byte penAlpha = 255);
  void Line(int x1, int y1, int x2, int y2, TColor penColor, float penWidth = 1, TPenStyle penStyle = psSolid,
            Byte penAlpha = 255);
  // Radii above a third of the rectangle's side are a third.
  void RoundRect(const TRect& r, TColor penColor, TColor brushColor, int radiusX, int radiusY, int penWidth = 1,
                 Byte penAlpha = 255, Byte brushAlpha = 255);

  HDC GetHDC();
  void ReleaseHDC(HDC dc);

 protected:
  GpGraphics* FHandle = nullptr;
};

// The type under which other units hold a paint canvas.
class TqmGPGraphics : public TqmGPCanvas {
  QM_CLASS(TqmGPGraphics, TqmGPCanvas)
 public:
  explicit TqmGPGraphics(GpGraphics* handle = nullptr) : TqmGPCanvas(handle) {}
};

class TqmGPCustomPaintCanvas : public TqmGPGraphics {
  QM_CLASS(TqmGPCustomPaintCanvas, TqmGPGraphics)
 public:
  TqmGPCustomPaintCanvas() : TqmGPGraphics(nullptr) {}
  // Paints on the DC inside R; through a 32-bit buffer one pixel larger than
  // R when qmGpNeedsDoubleBuffer says so.
  void BeginPaint(HDC dc, const TRect& r);
  // Paints on a graphics handed in.
  void BeginPaint(GpGraphics* handle);
  void EndPaint();

  TBitmap* Buffer() const { return FBuffer; }
  const TRect& DrawRect() const { return FDrawRect; }
  HDC DrawDC() const { return FDrawDC; }

 protected:
  virtual void SaveState() {}
  virtual void RestoreState() {}
  TBitmap* FBuffer = nullptr;  // owned while painting through it
  TRect FDrawRect;
  HDC FDrawDC = nullptr;  // borrowed
};

struct TqmGPPaintCanvasState {
  GpGraphics* Handle = nullptr;
  TBitmap* Buffer = nullptr;
  TRect DrawRect;
  HDC DC = nullptr;
};
using TqmGPPaintCanvasStates = std::vector<TqmGPPaintCanvasState>;

// A paint canvas whose paintings nest: each BeginPaint saves the painting
// it interrupts and each EndPaint brings it back.
class TqmGPPaintCanvas : public TqmGPCustomPaintCanvas {
  QM_CLASS(TqmGPPaintCanvas, TqmGPCustomPaintCanvas)
 public:
  int Counter() const { return FCounter; }

 protected:
  void SaveState() override;
  void RestoreState() override;

 private:
  int FCounter = 0;
  TqmGPPaintCanvasStates FSavedStates;
};

class TqmGPAlphaBlendAttributes : public TqmGPBase {
  QM_CLASS(TqmGPAlphaBlendAttributes, TqmGPBase)
 public:
  TqmGPAlphaBlendAttributes();
  ~TqmGPAlphaBlendAttributes() override;
  Byte Alpha() const { return FAlpha; }
  void SetAlpha(Byte value);
  GpImageAttributes* Handle() const { return FHandle; }

 private:
  Byte FAlpha = 0;
  TqmGPColorMatrix FColorMatrix;
  GpImageAttributes* FHandle = nullptr;  // owned
};

TqmGPCustomPaintCanvas* qmGpBeginPaint(HDC dc, const TRect& r);
// The canvas owns the graphics from here: freeing it deletes the graphics.
TqmGPCustomPaintCanvas* qmGpBeginPaintOnGraphics(GpGraphics* handle);
void qmGpEndPaint(TqmGPCustomPaintCanvas*& canvas);
// Shared, made on first use, freed by the image unit's end.
TqmGPPaintCanvas* qmGpPaintCanvas();
TqmGPAlphaBlendAttributes* qmGpAlphaBlendAttributes(Byte alpha);
bool qmGpNeedsDoubleBuffer(HDC dc);
bool qmGpIsRectVisible(GpGraphics* graphics, const TRect& r);
void qmGpDrawImage(GpGraphics* graphics, const TRect& dest, const TRect& source, Byte alpha, GpImage* image);
void qmGpTileImage(GpGraphics* graphics, const TRect& dest, const TRect& source, Byte alpha, GpImage* image);
void qmGpFillRect(GpGraphics* graphics, const TRect& r, ARGB color);
// Mode: 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward diagonal.
void qmGpFillRectByGradient(GpGraphics* graphics, const TRect& r, ARGB color1, ARGB color2, int mode);

// ---------------------------------------------------------------------------
// Image data

// A memory stream whose block is GDI+'s, grown and shrunk to exactly the
// capacity asked for.
class TqmGPMemoryStream : public TMemoryStream {
  QM_CLASS(TqmGPMemoryStream, TMemoryStream)
 public:
  TqmGPMemoryStream() = default;
  ~TqmGPMemoryStream() override;

 protected:
  void* Realloc(NativeInt& newCapacity) override;
};

// The stream adapter GDI+ reads encoded images through: Stat answers a
// zero-filled record and never raises.
class TqmGPStreamAdapter : public TStreamAdapter {
  QM_CLASS(TqmGPStreamAdapter, TStreamAdapter)
 public:
  using TStreamAdapter::TStreamAdapter;
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
};

// The source an image is made from: raw pixels or encoded bytes.
class TqmGPImageData : public TObject {
  QM_CLASS(TqmGPImageData, TObject)
 public:
  ~TqmGPImageData() override;
  bool Empty() const { return !FData && FBits.empty(); }
  void Clear();
  void Assign(TqmGPImageData* source);
  void LoadFromBits(const TRGBColors& bits, const TSize& size, bool hasAlphaChannel);
  void LoadFromStream(TStream* stream);

  TRGBColors FBits;
  TSize FBitsBounds;
  TqmGPMemoryStream* FData = nullptr;  // owned
  TSize FNewSize;
};

// ---------------------------------------------------------------------------
// Images

class TqmGPImage : public TGraphic {
  QM_CLASS(TqmGPImage, TGraphic)
 public:
  TqmGPImage();
  ~TqmGPImage() override;
  // The constructors of the texts, as factories: each makes an instance of
  // the class asked for through its virtual constructor.
  static TqmGPImage* CreateSize(const TSize& size, Cardinal color, TClass cls = nullptr);
  static TqmGPImage* CreateFromBitmap(TBitmap* bitmap, TClass cls = nullptr);
  static TqmGPImage* CreateFromHBitmap(HBITMAP bitmap, TClass cls = nullptr);
  static TqmGPImage* CreateFromBits(int width, int height, const TRGBColors& bits, bool hasAlphaChannel,
                                    TClass cls = nullptr);
  static TqmGPImage* CreateFromStream(TStream* stream, TClass cls = nullptr);

  void Assign(TPersistent* source) override;
  bool Empty() override;
  Integer Width() override;
  Integer Height() override;
  void SetWidth(Integer) override {}
  void SetHeight(Integer) override {}
  bool Transparent() override { return IsAlphaUsed(); }

  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;
  void LoadFromClipboardFormat(Word format, HANDLE data, HPALETTE palette) override;
  void SaveToClipboardFormat(Word& format, HANDLE& data, HPALETTE& palette) override;
  void LoadFromBits(int width, int height, const TRGBColors& bits, bool hasAlphaChannel);
  void LoadFromResource(const void* instance, const String& resName, const String& resType);
  void LoadFromFieldValue(const Variant& value);
  void SaveToStreamByCodec(TStream* stream, TqmImageDataFormat format);
  void SetBitmap(TBitmap* bitmap);

  TqmGPImage* Clone();
  bool Compare(TqmGPImage* image);
  void Clear();
  // A new 32-bit bitmap (the caller frees it) of the pixels composed over
  // nothing: premultiplied.
  TBitmap* GetAsBitmap();
  TRGBColors GetBitmapBits();
  TqmGPImage* MakeComposition(TqmGPImage* overlay, Byte overlayAlpha);
  TqmGPImage* MakeComposition(TqmGPImage* overlay, Byte overlayAlpha, Byte sourceAlpha);
  void ConvertToBitmap();
  void Resize(int width, int height);
  void Resize(const TSize& size) { Resize(size.cx, size.cy); }
  void Scale(int m, int d);
  void StretchDraw(HDC dc, const TRect& dest, Byte alpha = 255);
  void StretchDraw(HDC dc, const TRect& dest, const TRect& source, Byte alpha = 255);

  TRect ClientRect() { return Rect(0, 0, Width(), Height()); }
  GpImage* Handle();
  void SetHandle(GpImage* value);
  TqmImageDataFormat ImageDataFormat();
  bool IsAlphaUsed();
  // What the image was made from, for tests and the skins.
  const TqmGPImageData* ImageData() const { return FImageData; }

 protected:
  void AssignTo(TPersistent* dest) override;
  void Changed(TObject* sender) override;
  void Draw(TCanvas* canvas, const TRect& rect) override;
  virtual void AssignFromGPImage(TqmGPImage* source);
  virtual bool HasHandleOrNoData();

 private:
  void CreateHandle();
  void FreeHandle();
  void UpdateImageDataFormat();

  GpImage* FHandle = nullptr;  // owned
  TqmGPImageData* FImageData;  // owned
  TqmImageDataFormat FImageDataFormat = qmImageUnknown;
  bool FIsAlphaUsed = false;
  bool FIsAlphaUsedAssigned = false;
};

// An image that form files keep in its own encoded form.
class TqmSmartImage : public TqmGPImage {
  QM_CLASS(TqmSmartImage, TqmGPImage)
 protected:
  void ReadData(TStream* stream) override { LoadFromStream(stream); }
  void WriteData(TStream* stream) override { SaveToStream(stream); }
};

// An image that saves as PNG whatever it was loaded from.
class TqmPNGImage : public TqmSmartImage {
  QM_CLASS(TqmPNGImage, TqmSmartImage)
 public:
  void SaveToStream(TStream* stream) override;
};

void InitializeGPImageUnit();
void FinalizeGPImageUnit();

}  // namespace kit
