// The show animation of the menus: the frames' sizes, the thread that
// times them and the steps it has the GUI thread run on the menu's window.

#include "bars/BarEffects.h"

#include "kit/core/Classes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace bars {

TSize BarAnimationFrameSize(const TqmBarAnimationInfo& AInfo, Integer AFrame) {
  Integer vw = 0, vh = 0;
  if (AInfo.FirstValue < 0) {
    vh = AFrame * AInfo.Step;
    vw = vh - AInfo.FirstValue;
  } else {
    vw = AFrame * AInfo.Step;
    vh = AInfo.FirstValue + vw;
    if (AInfo.AnimationType == maSlide) vw = AInfo.RealClientWidth;
  }
  return TSize{vw, vh};
}

Integer BarAnimationFrameCount(const TqmBarAnimationInfo& AInfo) {
  return AInfo.Step > 0 ? AInfo.Delta / AInfo.Step : 0;
}

TqmBarAnimationThread::TqmBarAnimationThread(const TqmBarAnimationInfo& AAnimationInfo)
    : TThread(true), FAnimationInfo(AAnimationInfo) {
  SetFreeOnTerminate(true);
  TWinControl* menu = FAnimationInfo.AnimationMenu ? FAnimationInfo.AnimationMenu->AnimationControl() : nullptr;
  if (!menu) return;
  HWND wnd = menu->Handle();
  HDC windowDC = GetDC(wnd);
  {
    TScopeExit release([&] { ReleaseDC(wnd, windowDC); });
    FCompatibleDC = CreateCompatibleDC(windowDC);
    HBITMAP image = CreateCompatibleBitmap(windowDC, FAnimationInfo.RealClientWidth, FAnimationInfo.RealClientHeight);
    FPrevGDIObject = SelectObject(FCompatibleDC, image);
  }
  FAnimationInfo.AnimationMenu->PaintAnimationImage(FCompatibleDC);
  FAnimationWindowLink = kit::wkAddObjectLink(menu);
}

TqmBarAnimationThread::~TqmBarAnimationThread() {
  // Released already by the last step on the GUI thread when the thread
  // ran; a thread freed before it started lets go here, on that thread.
  ReleaseImage();
}

void TqmBarAnimationThread::ReleaseImage() {
  kit::wkRemoveObjectLink(FAnimationWindowLink);
  FAnimationWindowLink = nullptr;
  if (FCompatibleDC) {
    DeleteObject(SelectObject(FCompatibleDC, FPrevGDIObject));
    DeleteDC(FCompatibleDC);
    FCompatibleDC = nullptr;
  }
}

TWinControl* TqmBarAnimationThread::LiveMenuControl() const {
  if (!FAnimationWindowLink || !FAnimationWindowLink->Ref) return nullptr;
  auto* menu = static_cast<TWinControl*>(FAnimationWindowLink->Ref);
  if (menu->ComponentState().Contains(csDestroying) || !menu->HandleAllocated()) return nullptr;
  return menu;
}

void TqmBarAnimationThread::Execute() {
  const Integer frames = BarAnimationFrameCount(FAnimationInfo);
  for (Integer i = 1; i <= frames && !Terminated(); ++i) {
    const Cardinal tick = GetTickCount();
    Synchronize([this, i] { ShowFrame(i); });
    // At least one tick of the system timer a frame, whatever the speed of
    // the machine.
    Sleep(1);
    while (GetTickCount() == tick && !Terminated()) {
    }
  }
  FFinished = true;
}

void TqmBarAnimationThread::ShowFrame(Integer AFrame) {
  TWinControl* menu = LiveMenuControl();
  if (!menu) return;
  const TqmBarAnimationInfo& info = FAnimationInfo;
  const TSize visible = BarAnimationFrameSize(info, AFrame);
  Integer left = info.RealLeft, top = info.RealTop;
  if (info.LeftDirection) left += info.RealClientWidth - visible.cx;
  if (info.TopDirection) top += info.RealClientHeight - visible.cy;
  HWND wnd = menu->Handle();
  SetWindowPos(wnd, nullptr, left, top, visible.cx + info.BorderWidth, visible.cy + info.BorderHeight,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  if (!LiveMenuControl()) return;
  // The window shows the part of the finished image that lies at its
  // fixed corner: the top-left when it grows upward, the bottom-right when
  // it grows to the left, else the bottom-left, so that the image slides
  // out of the top edge. The whole visible part is copied each frame: the
  // same pixels as moving what was drawn and adding the new strips, in one
  // copy that does not depend on what a resize left in the window.
  Integer sourceX = 0, sourceY = 0;
  if (!info.TopDirection) {
    sourceY = info.RealClientHeight - visible.cy;
    if (info.LeftDirection) sourceX = info.RealClientWidth - visible.cx;
  }
  HDC dc = GetDC(wnd);
  TScopeExit release([&] { ReleaseDC(wnd, dc); });
  FAnimationInfo.AnimationMenu->SelectLightPalette(dc);
  BitBlt(dc, 0, 0, visible.cx, visible.cy, FCompatibleDC, sourceX, sourceY, SRCCOPY);
  RECT client{};
  GetClientRect(wnd, &client);
  FAnimationInfo.OldClientRect = TRect{client.left, client.top, client.right, client.bottom};
  FAnimationInfo.AnimationMenu->RestoreDefaultPalette(dc);
}

void TqmBarAnimationThread::DoTerminate() {
  // One step on the GUI thread, even with nothing to finish: until it has
  // run the thread cannot free itself under a TerminateAnimation.
  Synchronize([this] { FinishOnGuiThread(); });
}

void TqmBarAnimationThread::FinishOnGuiThread() {
  TScopeExit release([this] { ReleaseImage(); });
  if (OnTerminate && FAnimationWindowLink && FAnimationWindowLink->Ref) OnTerminate(this);
  if (!FNeedFinishAnimation) return;
  TWinControl* menu = LiveMenuControl();
  if (!menu) return;
  const TqmBarAnimationInfo& info = FAnimationInfo;
  info.AnimationMenu->ClearShowAnimation();
  SetWindowPos(menu->Handle(), nullptr, info.RealLeft, info.RealTop, info.BorderWidth + info.RealClientWidth,
               info.BorderHeight + info.RealClientHeight,
               SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
  if (LiveMenuControl()) menu->Repaint();
}

void TqmBarAnimationThread::TerminateAnimation(bool ANeedFinish) {
  FNeedFinishAnimation = ANeedFinish;
  // A finished thread frees itself once its last step has run here.
  if (FFinished) return;
  TScopeExit free([this] { FreeObject(this); });
  if (!Started()) return;
  SetFreeOnTerminate(false);
  Terminate();
  WaitFor();
}

}  // namespace bars

QM_CLASS_IMPL(bars::TqmBarAnimationThread)
