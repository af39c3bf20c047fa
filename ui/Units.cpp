// The units of the user-interface components, in their start-up order.
#include "platform/rtl/Classes.h"
#include "platform/rtl/Startup.h"
#include "ui/SearchBox.h"
#include "ui/StateImage.h"
#include "ui/StatusLog.h"
#include "ui/TransparentLinkLabel.h"
#include "ui/trees/LogTree.h"

namespace {

// The classes form texts name register, so that the reader finds them.
void InitializeControlsUnit() {
  RegisterClasses({ui::TStateImage::StaticClass(), ui::TSearchBox::StaticClass(),
                   ui::TTransparentLinkLabel::StaticClass(), ui::TLazyLogTree::StaticClass()});
}

void FinalizeControlsUnit() {
  UnRegisterClasses({ui::TStateImage::StaticClass(), ui::TSearchBox::StaticClass(),
                     ui::TTransparentLinkLabel::StaticClass(), ui::TLazyLogTree::StaticClass()});
}

}  // namespace

void RegisterUnits_ui() {
  using namespace ui;
  RegisterUnit("ui.StatusLog", &InitializeStatusLogUnit, &FinalizeStatusLogUnit);
  RegisterUnit("ui.Controls", &InitializeControlsUnit, &FinalizeControlsUnit);
}
