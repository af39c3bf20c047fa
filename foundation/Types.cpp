#include "foundation/Types.h"

QM_CLASS_IMPL(foundation::ETarvixError)
