#include "containers/TestPainter.h"

QM_CLASS_IMPL(containers_test::TwkPCTestPainter)
