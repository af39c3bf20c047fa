#include "RecordingContext.h"

QM_CLASS_IMPL(typesupport::testing::TRecordingContext)
