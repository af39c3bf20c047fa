#pragma once
// The device context a print job paints on: a memory DC that answers
// GetDeviceCaps as a printer (DT_RASPRINTER, its resolution, the sheet and
// its printable area), so that code sizes fonts and pages as it would for a
// real printer. The caller selects the page's bitmap into it.

#include "platform/win/WinTypes.h"

// Nil for a resolution or page that is not positive, or a printable area
// that does not fit on the sheet.
HDC CreatePrinterDC(int dpi, SIZE physical, POINT offset, SIZE printable);
