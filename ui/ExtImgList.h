#pragma once
// What every image list of the user-interface components can do beyond its
// own operations: take any graphic with the transparency it needs, and the
// images of a PNG resource. Plain functions on the list, since the list
// carries no extra state.

#include "kit/Forward.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"

namespace ui {

struct TExtImageList {
  // Icons go in as icons; a bitmap, a PNG image of either PNG class or any
  // other graphic as a picture, masked by its own mask or colour. A picture
  // wider than the list's images makes several; answers the first index.
  static Integer AddFromGraphic(kit::TwkImageList* list, TGraphic* graphic);
  // The images of the program's RCDATA resource `name`, a PNG. A missing
  // resource or bad data raises what the PNG reader raises.
  static void AddPNGFromResource(kit::TwkImageList* list, const String& name);
  // clNone when the mask is there and not empty or the image has alpha,
  // else the colour of the image's bottom-left pixel.
  static TColor GetDefaultTransparentColor(TBitmap* image, TBitmap* mask);
  // Whether the bitmap's alpha format is one that is used.
  static bool IsAlphaBitmap(TBitmap* bitmap);
};

}  // namespace ui
