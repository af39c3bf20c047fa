#include "ui/DataExportEngine.h"

QM_CLASS_IMPL(ui::TExportColumn)
QM_CLASS_IMPL(ui::TExportColumns)
