// The window of the bars' item hints and screen tips: its timings, its
// rounded shape for a screen tip, and the view info that lays out and
// paints the current hint.
#include "bars/BarAccessibility.h"
#include "kit/controls/Controls.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace bars {

containers::TqmCustomHintViewInfoHelper* TqmBarHintViewInfo::CreateHelper() {
  return NewObject<containers::TqmHintViewInfoHelper>(FHint, FShortCut, FCursorPos);
}

TqmBarHintWindow::TqmBarHintWindow(TComponent* AOwner) : TwkBaseHintWindow(AOwner) {
  SetColor(clInfoBk);
  SetNeedEraseBackground(true);
  SetAnimationStyle(containers::wkhaNone);
}

TqmBarHintWindow::~TqmBarHintWindow() { FViewInfo.reset(); }

TRect TqmBarHintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void* AData) {
  (void)MaxWidth;
  FViewInfo.reset();
  // The shortcut part of the text is the manager's once it keeps the
  // hinted item's shortcut; until then the hint shows alone.
  FViewInfo.reset(NewObject<TqmBarHintViewInfo>(static_cast<TqmBarManager*>(AData), kit::wkQueryCursorPos(),
                                                String(), AHint));
  FViewInfo->BindToWindow(this);
  FViewInfo->Calculate(Canvas());
  return FViewInfo->GetHintBoundsRect();
}

void TqmBarHintWindow::MakeBoundsVisibleOnDesktop(TRect& ARect) {
  if (FIsScreenTipWindow) {
    ++ARect.Right;
    ++ARect.Bottom;
  }
  TwkBaseHintWindow::MakeBoundsVisibleOnDesktop(ARect);
}

void TqmBarHintWindow::UpdateWindowShape() {
  if (!HandleAllocated()) return;
  SetWindowRgn(Handle(), CreateRoundRectRgn(0, 0, Width(), Height(), 2, 2), TRUE);
}

void TqmBarHintWindow::Paint() {
  if (!FIsScreenTipWindow) ClearWindowRegion();
  if (FViewInfo) FViewInfo->Paint(Canvas());
}

void TqmBarHintWindow::WndProc(TMessage& Message) {
  // A hidden hint's layout is stale by the next one.
  if (Message.Msg == WM_SHOWWINDOW && Message.WParam == 0) FViewInfo.reset();
  TwkBaseHintWindow::WndProc(Message);
}

}  // namespace bars

QM_CLASS_IMPL(bars::TqmBarCustomHintViewInfo)
QM_CLASS_IMPL(bars::TqmBarHintViewInfo)
QM_CLASS_IMPL(bars::TqmBarHintWindow)
