// Printer device contexts.
#include "platform/win/GdiObjects.h"
#include "platform/win/Printing.h"

HDC CreatePrinterDC(int dpi, SIZE physical, POINT offset, SIZE printable) {
  // Wide sums: an offset and an area near the int range must be refused, not wrap into a fit.
  if (dpi <= 0 || physical.cx <= 0 || physical.cy <= 0 || printable.cx <= 0 || printable.cy <= 0 || offset.x < 0 ||
      offset.y < 0 || static_cast<long long>(offset.x) + printable.cx > physical.cx ||
      static_cast<long long>(offset.y) + printable.cy > physical.cy)
    return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  if (gdi::DCObj* d = gdi::LookupDC(dc)) d->printer = gdi::PrinterPage{dpi, physical, offset, printable};
  return dc;
}
