// The class references and descriptions of LazyTreeFixture.h's and
// LazyTreeInputFixture.h's classes.
#include "tests/tree/LazyTreeFixture.h"
#include "tests/tree/LazyTreeInputFixture.h"

QM_CLASS_IMPL(tree_test::TTestTree)
QM_CLASS_IMPL(tree_test::TInputTree)
