// The class references and descriptions of the fixtures' classes.
#include "tests/tree/LazyStringTreeFixture.h"
#include "tests/tree/LazyTreeFixture.h"
#include "tests/tree/LazyTreeInputFixture.h"

QM_CLASS_IMPL(tree_test::TTestTree)
QM_CLASS_IMPL(tree_test::TInputTree)
QM_CLASS_IMPL(tree_test::TTextTree)
