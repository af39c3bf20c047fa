#pragma once
// What the common controls' sources share.

#include "platform/vcl/Graphics.h"

// The extent of text in a font; an empty text gives the line height.
SIZE ComCtrlsTextSize(TFont* font, const String& text);
