// Printing: the whole tree painted once into a bitmap at screen
// resolution, then cut into page tiles that are stretched onto the
// printer's pages by the ratio of the printer's text height to the
// screen's.
#include <cmath>

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Printers.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"

namespace tree {

void TBaseLazyTree::PaintPrintImage(TBitmap* image, bool printHeader) {
  const bool withHeader = printHeader && FHeader->Options().Contains(hoVisible);
  const TRect treeRect = GetTreeRect();
  const Integer headerHeight = withHeader ? FHeader->Height() : 0;
  image->SetPixelFormat(pf32bit);
  image->SetSize(treeRect.Right - treeRect.Left, treeRect.Bottom - treeRect.Top + headerHeight);

  const TColor oldColor = Color();
  SetColor(clWhite);
  const TScopeExit restoreColor([&] { SetColor(oldColor); });
  if (withHeader) {
    const TFontQuality oldQuality = FHeader->Font()->Quality();
    FHeader->Font()->SetQuality(fqAntialiased);
    const TScopeExit restoreQuality([&] { FHeader->Font()->SetQuality(oldQuality); });
    FHeader->Columns()->PaintHeader(image->Canvas(), Rect(0, 0, image->Width(), headerHeight), Point(0, 0));
  }
  PaintTree(image->Canvas(), treeRect, Point(0, headerHeight), TLTInternalPaintOptions{poGridLines}, pf32bit);
}

void TBaseLazyTree::Print(TPrinter* printer, bool printHeader) {
  if (!printer) return;
  BeginUpdate();
  TOwned<TFont> savedFont = MakeOwned<TFont>();
  savedFont->Assign(Font());
  const TColor savedColor = Color();
  TOwned<TBitmap> image = MakeOwned<TBitmap>();
  TOwned<TBitmap> page = MakeOwned<TBitmap>();
  bool printed = false;
  // One clean-up for every way out: a failed print drops its job and gives
  // the tree its own font back before the update ends.
  const TScopeExit cleanUp([&] {
    if (!printed) {
      if (printer->Printing()) printer->Abort();
      Font()->Assign(savedFont.get());
      SetColor(savedColor);
    }
    EndUpdate();
  });

  Font()->SetQuality(fqAntialiased);
  PaintPrintImage(image.get(), printHeader);

  printer->BeginDoc();
  TCanvas* target = printer->Canvas();
  target->Font()->Assign(Font());
  Canvas()->Font()->Assign(Font());
  const double scale =
      static_cast<double>(target->TextHeight(u"Tj")) / std::max<Integer>(1, Canvas()->TextHeight(u"Tj"));

  const Integer pageWidth = std::max<Integer>(1, static_cast<Integer>(std::lround(printer->PageWidth() / scale)));
  const Integer pageHeight = std::max<Integer>(1, static_cast<Integer>(std::lround(printer->PageHeight() / scale)));
  page->SetPixelFormat(pf32bit);
  page->SetSize(pageWidth, pageHeight);
  // An exact multiple gives one more, empty, page in that direction.
  const Integer across = image->Width() / pageWidth + 1;
  const Integer down = image->Height() / pageHeight + 1;
  const TRect pageRect = Rect(0, 0, pageWidth, pageHeight);
  for (Integer band = 0; band < down; ++band) {
    for (Integer column = 0; column < across; ++column) {
      page->Canvas()->Brush()->SetColor(clWhite);
      page->Canvas()->FillRect(pageRect);
      const Integer x = column * pageWidth, y = band * pageHeight;
      // The last tiles of a row or band stick out of the picture: only
      // what it covers is copied, the rest stays white.
      const Integer w = std::min(pageWidth, image->Width() - x), h = std::min(pageHeight, image->Height() - y);
      if (w > 0 && h > 0) page->Canvas()->CopyRect(Rect(0, 0, w, h), image->Canvas(), Rect(x, y, x + w, y + h));
      StretchBitmapBits(target, Rect(0, 0, printer->PageWidth(), printer->PageHeight() - 1), page.get());
      if (band + 1 < down || column + 1 < across) printer->NewPage();
    }
  }

  Font()->Assign(savedFont.get());
  printer->EndDoc();
  printed = true;
}

}  // namespace tree
