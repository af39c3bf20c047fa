#include "support/Types.h"

QM_CLASS_IMPL(support::EAuxException)
