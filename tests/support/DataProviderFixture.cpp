// The class references and descriptions of DataProviderFixture.h's classes.
#include "tests/support/DataProviderFixture.h"

QM_CLASS_IMPL(support_test::TTestItem)

QM_CLASS_IMPL(support_test::TRecordingProvider)
