// The class references and descriptions of Graphics.h's classes.
#include "kit/graphics/Graphics.h"

// Pairs each QM_CLASS declaration in Graphics.h with one macro here: TwkRegion takes the plain
// form, the others also pass "wkGraphics" and an empty body.
QM_CLASS_IMPL(kit::TwkRegion)

QM_CLASS_INFO(kit::TwkCanvas, "wkGraphics") {}

QM_CLASS_INFO(kit::TwkScreenCanvas, "wkGraphics") {}

QM_CLASS_INFO(kit::TwkPaintCanvas, "wkGraphics") {}

QM_CLASS_INFO(kit::TwkBitmap, "wkGraphics") {}

QM_CLASS_INFO(kit::TwkBitmap32, "wkGraphics") {}

QM_CLASS_INFO(kit::TwkColorList, "wkGraphics") {}

QM_CLASS_INFO(kit::TwkAlphaBitmap, "wkGraphics") {}
