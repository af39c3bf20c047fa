#pragma once
// What the units of the tab control share among themselves.

#include "containers/Forward.h"

namespace containers_detail {

// Whether the painter behind a tab's view info lets several tabs be selected.
bool TabViewInfoAcceptsMultiSelection(containers::TwkTabViewInfo* AViewInfo);

}  // namespace containers_detail
