// The common controls unit's start and end.

#include "platform/vcl/ComCtrls.h"

void InitializeComCtrlsUnit() {
  RegisterClasses({TStatusBar::StaticClass(), TTabControl::StaticClass(), TTabSheet::StaticClass(),
                   TPageControl::StaticClass(), TToolButton::StaticClass(), TToolBar::StaticClass()});
}

void FinalizeComCtrlsUnit() {
  UnRegisterClasses({TStatusBar::StaticClass(), TTabControl::StaticClass(), TTabSheet::StaticClass(),
                     TPageControl::StaticClass(), TToolButton::StaticClass(), TToolBar::StaticClass()});
}
