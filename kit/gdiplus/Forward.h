#pragma once
// The GDI+ classes of the component base, for headers that only hold
// pointers or references to them.

namespace kit {

// GdiPlus.h
class EqmGdipException;
class TqmGPBase;

// GPImage.h
class TqmGPCanvas;
class TqmGPGraphics;
class TqmGPCustomPaintCanvas;
class TqmGPPaintCanvas;
class TqmGPAlphaBlendAttributes;
class TqmGPMemoryStream;
class TqmGPStreamAdapter;
class TqmGPImageData;
class TqmGPImage;
class TqmSmartImage;
class TqmPNGImage;

}  // namespace kit
