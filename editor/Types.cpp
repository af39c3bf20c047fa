/*
 * Holds the QM_CLASS_IMPL entries for the editor's two general exception classes.
 */
#include "editor/Types.h"

QM_CLASS_IMPL(editor::ESrcError)
QM_CLASS_IMPL(editor::ESrcEditError)
