// The painter base's answers that the buttons and tabs ask of every style.
#include "containers/PC.h"

namespace containers {

void TwkPCCustomPainter::GetLookAndFeelTabButtonMargins(TRect& AMargins) {
  AMargins = PaintsNatively() ? TRect{1, 1, 1, 1} : TRect{};
}

Integer TwkPCCustomPainter::GetTabHeightForButtons(Integer AVisibleIndex) {
  TRect offsets{};
  GetTabContentOffsets(AVisibleIndex, offsets);
  return offsets.Top + FViewInfo->TabButtonHeight() + offsets.Bottom;
}

Integer TwkPCCustomPainter::GetTabWidthForButton(Integer AVisibleIndex) {
  TRect offsets{};
  GetTabContentOffsets(AVisibleIndex, offsets);
  TSize size{};
  GetTabButtonSize(size);
  return offsets.Left + size.cx + offsets.Right;
}

void TwkPCCustomPainter::GetTabContentOffsets(Integer AVisibleIndex, TRect& AMargins) {
  AMargins = TRect{4, 2, 0, 2};
  if (AVisibleIndex == -1) return;
  TRect image{};
  GetTabImageMargins(AVisibleIndex, image);
  AMargins.Top = image.Top;
  AMargins.Bottom = image.Bottom - 1;
}

void TwkPCCustomPainter::GetFrameSideWidths(TRect& AMargins) {
  const Integer w = GetPageFrameWidth();
  AMargins = TRect{w, w, w, w};
}

Integer TwkPCCustomPainter::GetTabButtonsAreaWidth(Integer AVisibleIndex) {
  TRect offsets{};
  GetTabContentOffsets(AVisibleIndex, offsets);
  TwkPCButtonViewInfos* buttons = FViewInfo->TabsViewInfo()->ViewInfo(AVisibleIndex)->ButtonInfos();
  Integer width = offsets.Left + offsets.Right;
  for (Integer i = 0; i < buttons->Count(); ++i) width += buttons->Items(i)->GetWidth();
  if (buttons->Count() > 1) width += GetTabButtonsSpacing() * (buttons->Count() - 1);
  return width;
}

}  // namespace containers
