#pragma once
// The base exception class of the link label and data-provider units.

#include "platform/rtl/Exceptions.h"

namespace support {

QM_EXCEPTION(EAuxException, Exception)

}  // namespace support
