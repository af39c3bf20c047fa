// The common controls unit's start and end.

#include "platform/vcl/ComCtrls.h"

#include "platform/vcl/ComCtrlsPrivate.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

// The extent of text in a font, measured on a memory DC so that a control
// without a window yet can lay itself out; an empty text measures the
// font's line height with no width.
SIZE ComCtrlsTextSize(TFont* font, const String& text) {
  SIZE size{0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font->Handle());
  const String probe = text.empty() ? String(u"Ag") : text;
  GetTextExtentPoint32W(dc, probe.c_str(), static_cast<int>(probe.size()), &size);
  if (text.empty()) size.cx = 0;
  SelectObject(dc, old);
  DeleteDC(dc);
  return size;
}

void InitializeComCtrlsUnit() {
  RegisterClasses({TStatusBar::StaticClass(), TTabControl::StaticClass(), TTabSheet::StaticClass(),
                   TPageControl::StaticClass(), TToolButton::StaticClass(), TToolBar::StaticClass()});
}

void FinalizeComCtrlsUnit() {
  UnRegisterClasses({TStatusBar::StaticClass(), TTabControl::StaticClass(), TTabSheet::StaticClass(),
                     TPageControl::StaticClass(), TToolButton::StaticClass(), TToolBar::StaticClass()});
}
