// The class references and descriptions of Controls.h's classes.
#include "kit/controls/Controls.h"

QM_CLASS_IMPL(kit::TwkMessageWindow)

QM_CLASS_IMPL(kit::TwkSystemController)

QM_CLASS_IMPL(kit::TqmSystemInfo)

QM_CLASS_IMPL(kit::TqmMessagesController)

QM_CLASS_IMPL(kit::TwkDesignController)

QM_CLASS_IMPL(kit::TwkWindowProcLinkedObject)

QM_CLASS_IMPL(kit::TwkWindowProcLinkedObjectList)

QM_CLASS_IMPL(kit::TwkWindowProcController)

QM_CLASS_IMPL(kit::TwkDragAndDropObject)

QM_CLASS_IMPL(kit::TwkDragControlObject)

QM_CLASS_IMPL(kit::TwkDragImageList)
