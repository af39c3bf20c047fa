// The bars' font handles: the caption font of floating bars and the edit
// font of their controls, made from the manager's font and the system's.

#include <algorithm>

#include "bars/BarRoutines.h"
#include "kit/controls/Controls.h"
#include "kit/graphics/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace bars {

namespace {

// Smaller fonts are hard to read on a bar: a character height below 11
// pixels (a logical height above -11) is raised to it.
constexpr LONG kMinBarFontHeight = -11;

void RaiseToMinHeight(LOGFONTW& font) { font.lfHeight = std::min(font.lfHeight, kMinBarFontHeight); }

// The face name fits the logical font's field with its terminator, however
// long the name is.
void SetFaceName(LOGFONTW& font, const String& name) {
  const size_t n = std::min(name.size(), static_cast<size_t>(LF_FACESIZE - 1));
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), WCHAR{0});
  std::copy_n(name.begin(), n, font.lfFaceName);
}

bool SystemParameter(UINT parameter, void* value) {
  if (kit::TqmSystemInfo* info = kit::qmGlobalSystemInfo()) return info->GetParameter(parameter, value);
  return false;
}

}  // namespace

HFONT CreateSmallCaptionFontHandle(TFont* font, bool useSystemFont) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  LOGFONTW caption{};
  if (SystemParameter(SPI_GETNONCLIENTMETRICS, &metrics)) caption = metrics.lfSmCaptionFont;
  if (!useSystemFont) {
    RaiseToMinHeight(caption);
    SetFaceName(caption, font->Name());
  }
  return CreateFontIndirect(&caption);
}

void AssignBarFontHandle(TFont* font, TFont* target, bool scaled) {
  LOGFONTW logFont{};
  kit::wkGetLogFont(font->Handle(), logFont);
  if (scaled) {
    LOGFONTW iconTitle{};
    if (SystemParameter(SPI_GETICONTITLELOGFONT, &iconTitle)) logFont.lfHeight = iconTitle.lfHeight;
    RaiseToMinHeight(logFont);
  }
  target->SetHandle(CreateFontIndirect(&logFont));
}

}  // namespace bars
