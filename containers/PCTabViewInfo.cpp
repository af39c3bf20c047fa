// What a tab answers through its view info, and the tab view infos.
#include "containers/PC.h"
#include "containers/PCStrings.h"
#include "containers/internal/PC.h"

namespace containers {

TwkTabViewInfo* TwkTab::ViewInfo() const { return nullptr; }

TRect TwkTab::FullRect() const { return TRect{}; }
bool TwkTab::HotTrack() const { return false; }
bool TwkTab::IsMainTab() const { return false; }
bool TwkTab::Pressed() const { return false; }
bool TwkTab::Tracking() const { return false; }
Integer TwkTab::VisibleIndex() const { return -1; }
TRect TwkTab::VisibleRect() const { return TRect{}; }
bool TwkTab::RealVisible() const {
  const TRect r = VisibleRect();
  return r.Right > r.Left && r.Bottom > r.Top;
}
Integer TwkTab::VisibleRow() const { return -1; }

TClass TwkPCNewButton::GetViewInfoClass() const { return nullptr; }
TClass TwkTabs::GetTabsViewInfoClass() const { return nullptr; }

TwkTab* TwkTabs::GetVisibleTab(Integer) const { return nullptr; }
Integer TwkTabs::VisibleTabsCount() const { return 0; }

void TwkCustomTabControlProperties::GetDefaultTabHint(TwkTab* ATab, bool& ACanShow, String& AHint) {
  AHint = ATab->Caption();
  ACanShow = false;
}


}  // namespace containers

namespace containers_detail {

bool TabViewInfoAcceptsMultiSelection(containers::TwkTabViewInfo*) { return false; }

}  // namespace containers_detail
