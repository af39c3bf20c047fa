#include "support/DataProviderIntf.h"

QM_CLASS_IMPL(support::EAuxDataProvider)
QM_CLASS_IMPL(support::EAuxDataConsumer)
QM_CLASS_IMPL(support::EAuxDataItems)
QM_CLASS_IMPL(support::EAuxDataContexts)
