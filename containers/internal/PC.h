#pragma once
// What the units of the tab control share among themselves.

#include "containers/Forward.h"
#include "platform/vcl/UITypes.h"

namespace containers_detail {

// Whether the painter behind a tab's view info lets several tabs be selected.
bool TabViewInfoAcceptsMultiSelection(containers::TwkTabViewInfo* AViewInfo);

// The shift, control and alt keys held now.
TShiftState KeyboardShiftState();

}  // namespace containers_detail
