#include "foundation/Classes.h"

QM_CLASS_IMPL(foundation::TFileInfo)
