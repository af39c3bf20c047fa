// The class references and descriptions of LazyTreeFixture.h's classes.
#include "tests/tree/LazyTreeFixture.h"

QM_CLASS_IMPL(tree_test::TTestTree)
