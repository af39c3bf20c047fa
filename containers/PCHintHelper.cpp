// The tab control's hint helper and the controller's hint updates.
#include "containers/PCHintHelper.h"

#include "kit/controls/Controls.h"
#include "kit/graphics/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/WinUser.h"

namespace containers {

// Only moves R after the inherited inflation; its size stays. With the pointer at y 200, a cursor
// 32 high and its hot spot at 10, the top lands at 200 + 32 - 10 = 222. If GetIconInfo fails, the
// full cursor height is used.
void TwkCustomTabControlHintHelper::InflateForHintWindowFrame(TRect& R) {
  TwkCustomHintHelper::InflateForHintWindowFrame(R);
  const TPoint cursor = kit::wkQueryCursorPos();
  Integer below = kit::wkGetCursorSize().cy;
  ICONINFO icon{};
  if (GetIconInfo(GetCursor(), &icon)) {
    below -= static_cast<Integer>(icon.yHotspot);
    // GetIconInfo makes copies of both bitmaps for the caller, which would leak at each call if
    // not deleted here.
    if (icon.hbmMask) DeleteObject(icon.hbmMask);
    if (icon.hbmColor) DeleteObject(icon.hbmColor);
  }
  R.Offset(cursor.X - R.Left, cursor.Y + below - R.Top);
}

TWinControl* TwkCustomTabControlHintHelper::GetHintOwnerControl() {
  return FController && FController->IControl() ? FController->IControl()->ControlInstance() : nullptr;
}

void TwkCustomTabControlController::UpdateHint() {
  TwkPCCustomElementViewInfo* previous = FHintObject;
  FHintObject = dynamic_cast<TwkPCCustomElementViewInfo*>(FHitTest->HitObject());
  // Reset also when the cursor leaves for no element, before the return below.
  if (FHintObject != previous) FHintHelper->ResetLastHintElement();
  if (!FHintObject) return;
  const String text = FHintObject->Hint();
  const TRect bounds = FHintObject->AbsoluteBounds();
  if (!text.empty()) FHintHelper->ShowHint(bounds, bounds, text, false, FHintObject);
}

}  // namespace containers

QM_CLASS_IMPL(containers::TwkCustomTabControlHintHelper)
