#pragma once
// The GDI+ layer's object types, for headers that only pass them on. Each is
// opaque: only the layer's own sources see inside.

struct GpGraphics;
struct GpImage;
struct GpBitmap;
struct GpBrush;
struct GpSolidFill;
struct GpLineGradient;
struct GpTexture;
struct GpHatch;
struct GpPen;
struct GpPath;
struct GpImageAttributes;
struct GpRegion;
struct GpCachedBitmap;
struct ImageCodecInfo;
struct EncoderParameters;
