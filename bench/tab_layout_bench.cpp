// tab_layout_bench: how the tab control's layout grows with its tabs. A
// control of 1,000 x 400 with a painter of fixed metrics lays out 1,000 and
// 8,000 tabs ("Unit1".."UnitN") after a structural change of its list, in a
// single row that scrolls, a single row fitted to the control and many
// rows, and answers 1,000 point queries. Each round times both sizes back
// to back; the median of the rounds' 8,000 / 1,000 ratios is reported with
// the best times. The layout scales well while every ratio stays near 8.
// Two more rounds lay out and paint a page control of 1,000 and 8,000
// pages, its scrolled row in the Tabs and the UltraFlat style, into an
// off-screen bitmap: painting takes only the tabs in view, so their ratios
// stay near the layout's.

#include <cstdio>
#include <iostream>
#include <vector>

#include "bench/BenchStats.h"
#include "containers/PC.h"
#include "containers/PCPaintersFactory.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"

namespace tab_layout_bench {

using namespace containers;

// Tabs of 40 to 72 by their position, 20 high; the header buttons stand at
// the row's end.
class TBenchPainter : public TwkPCCustomPainter {
  QM_CLASS(TBenchPainter, TwkPCCustomPainter)
 public:
  using TwkPCCustomPainter::TwkPCCustomPainter;
  TwkPCPainterClass PainterClass() const override;
  Integer CalculateTabNormalWidth(TwkTabViewInfo* ATab) override { return 40 + ATab->VisibleIndex() % 5 * 8; }
  Integer CalculateTabNormalHeight() override { return 20; }
  Integer GetHeaderButtonHeight() override { return 14; }
  Integer GetNavigatorButtonWidth(TwkPCNavigatorButton) override { return 16; }
  void GetTabImageMargins(Integer, TRect& AMargins) override { AMargins = TRect{1, 3, 1, 5}; }
  void GetTabImageAloneOffsets(Integer, Integer& AStart, Integer& AEnd) override { AStart = AEnd = 2; }
  void GetTabTextMargins(Integer, TRect& AMargins) override { AMargins = TRect{0, 2, 0, 2}; }
  Integer GetTabImageTextSpacing(Integer) override { return 3; }
  Integer GetTabMinWidth(Integer) override { return 10; }
  void GetTabContentHorzOffsets(Integer, Integer& AStart, Integer& AEnd) override { AStart = AEnd = 4; }
  void GetTruncatedTabContentHorzOffsets(Integer, Integer& AStart, Integer& AEnd) override { AStart = AEnd = 2; }
  bool IsTabDrawnActive(Integer AVisibleIndex) override { return ViewInfo()->MainTabVisibleIndex() == AVisibleIndex; }
  void CalculateTabsPosition(TwkPCTabsPosition& APosition) override {
    TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
    const TRect bounds = viewInfo->GetControlBounds();
    Integer end = bounds.Right;
    for (Integer i = viewInfo->NavigatorButtonCount() - 1; i >= 0; --i) {
      TwkPCCustomHeaderButtonViewInfo* button = viewInfo->GetNavigatorButtonInfos(i);
      const Integer w = button->GetWidth();
      button->SetBounds(TRect{end - w, 0, end, viewInfo->HeaderButtonHeight()});
      end -= w;
    }
    APosition.NormalTabsRect = TRect{bounds.Left, bounds.Top, end, bounds.Bottom};
    APosition.ExtendedTabsRect = APosition.NormalTabsRect;
    APosition.NormalRowWidth = end - bounds.Left;
  }
  // Nothing of it is painted: its rounds time the layout alone.
  void DrawTabButton(kit::TwkCanvas*, const TRect&, TwkPCNavigatorButtonState) override {}
  void DrawTabCloseButton(kit::TwkCanvas*, const TRect&, TwkPCNavigatorButtonState) override {}
  void GetGoDialogPosition(const TSize&, TPoint& APoint) override { APoint = TPoint{}; }
  void GetTabsAreaExtraOffsets(Integer& AStart, Integer& AEnd) override { AStart = AEnd = 0; }
  TColor GetTabBodyColor(Integer) override { return clBtnFace; }
  void PaintDragImageTab(kit::TwkCanvas*, Integer) override {}
  void DrawNavigatorButton(kit::TwkCanvas*, const TRect&, TwkPCNavigatorButton, TwkPCNavigatorButtonState) override {}
  void PaintHeaderButtons(kit::TwkCanvas*) override {}
  void PaintTabs(kit::TwkCanvas*) override {}
};

TwkPCCustomPainter* CreateBenchPainter(IwkTabControl* AParent) {
  return NewObject<TBenchPainter>(AParent->ControlViewInfo());
}
TwkPCStyleID BenchStyleID() { return 200; }
String BenchStyleName() { return u"Bench"; }

const TwkPCPainterClassRecord kBenchPainterClass = {
    &wkPCCustomPainterClass, u"TBenchPainter", &CreateBenchPainter, nullptr, nullptr, &BenchStyleID, &BenchStyleName,
    nullptr,                 nullptr,          nullptr,             nullptr, nullptr, nullptr};

TwkPCPainterClass TBenchPainter::PainterClass() const { return &kBenchPainterClass; }

enum class TLayout { SingleLineScrolled, SingleLineFitted, MultiLine };

TOwned<TwkCustomTabControl> MakeControl(Integer ATabs, TLayout ALayout) {
  TOwned<TwkCustomTabControl> c(NewObject<TwkCustomTabControl>(nullptr));
  c->SetStyleByStyleName(u"Bench");
  c->SetBounds(0, 0, 1000, 400);
  TwkCustomTabControlProperties* p = c->Properties();
  p->BeginUpdate();
  p->SetMultiLine(ALayout == TLayout::MultiLine);
  p->SetTabsScroll(ALayout != TLayout::SingleLineFitted);
  p->Tabs()->BeginUpdate();
  for (Integer i = 1; i <= ATabs; ++i) p->Tabs()->Add(u"Unit" + IntToStr(i));
  p->Tabs()->EndUpdate();
  p->EndUpdate();
  return c;
}

// A page control of pages "Unit1".."UnitN" (the control owns them), its
// first page active.
TOwned<TwkPageControl> MakePageControl(Integer APages, const String& AStyle) {
  TOwned<TwkPageControl> c(NewObject<TwkPageControl>(nullptr));
  c->SetStyleByStyleName(AStyle);
  c->SetBounds(0, 0, 1000, 400);
  TwkPageControlProperties* p = c->Properties();
  p->BeginUpdate();
  for (Integer i = 1; i <= APages; ++i) {
    auto* page = NewObject<TwkTabSheet>(c.get());
    page->SetCaption(u"Unit" + IntToStr(i));
    page->SetPageControl(c.get());
  }
  p->EndUpdate();
  c->SetActivePageIndex(0);
  return c;
}

// One structural change of a page control, which it lays out once: the
// last page's tab hidden and shown again.
void ToggleLastTab(TwkPageControl* AControl) {
  TwkPageControlProperties* p = AControl->Properties();
  TwkTabSheet* last = AControl->Pages(AControl->PageCount() - 1);
  p->BeginUpdate();
  last->SetTabVisible(false);
  last->SetTabVisible(true);
  p->EndUpdate();
}

// One structural change, which the control lays out once.
void MoveFirstTabToTheEnd(TwkCustomTabControl* AControl) {
  TwkCustomTabControlProperties* p = AControl->Properties();
  p->BeginUpdate();
  p->Tabs()->Move(0, p->Tabs()->Count() - 1);
  p->EndUpdate();
}

// A structural change laid out, then the whole control painted by its
// style into a bitmap of its size.
void LayOutAndPaint(TwkPageControl* AControl, kit::TwkBitmap* ABitmap) {
  ToggleLastTab(AControl);
  kit::TwkCanvas* canvas = ABitmap->wkCanvas();
  canvas->SaveClipRegion();
  AControl->Painter()->Paint(canvas);
  canvas->RestoreClipRegion();
}

// A thousand points over the control's tab rows.
Integer QueryPoints(TwkCustomTabControl* AControl) {
  Integer found = 0;
  for (Integer i = 0; i < 1000; ++i) found += AControl->VisibleIndexOfTabAt(i % 990, i % 380) >= 0;
  return found;
}

struct TFigures {
  explicit TFigures(const char* AName) : Name(AName) {}
  const char* Name;
  double Small = 1e30, Large = 1e30;
  std::vector<double> Ratios;
};

template <class C, class F>
void Round(TFigures& AFigures, C* ASmall, C* ALarge, F&& AWork) {
  const double small = bench::Ms([&] { AWork(ASmall); });
  const double large = bench::Ms([&] { AWork(ALarge); });
  AFigures.Small = std::min(AFigures.Small, small);
  AFigures.Large = std::min(AFigures.Large, large);
  AFigures.Ratios.push_back(small > 0 ? large / small : 0);
}

int Run(std::ostream& out) {
  RegisterPCPainter(&kBenchPainterClass);
  constexpr int kRounds = 7;
  const TLayout layouts[] = {TLayout::SingleLineScrolled, TLayout::SingleLineFitted, TLayout::MultiLine};
  const char* names[] = {"single line scrolled", "single line fitted", "multi-line"};
  std::vector<TFigures> figures;
  for (int k = 0; k < 3; ++k) {
    TOwned<TwkCustomTabControl> small = MakeControl(1000, layouts[k]);
    TOwned<TwkCustomTabControl> large = MakeControl(8000, layouts[k]);
    TFigures layout{names[k]}, queries{names[k]};
    for (int round = 0; round < kRounds; ++round) {
      Round(layout, small.get(), large.get(), MoveFirstTabToTheEnd);
      Round(queries, small.get(), large.get(), QueryPoints);
    }
    figures.push_back(layout);
    if (layouts[k] != TLayout::SingleLineFitted) {
      queries.Name = k == 0 ? "1,000 point queries, single line" : "1,000 point queries, multi-line";
      figures.push_back(queries);
    }
    if (k == 2) {
      char rows[80];
      std::snprintf(rows, sizeof rows, "multi-line rows: %d and %d\n", small->ViewInfo()->RowCount(),
                    large->ViewInfo()->RowCount());
      out << rows;
    }
  }
  wkPCUnregisterPainterClass(&kBenchPainterClass);
  TOwned<kit::TwkBitmap> bitmap(kit::TwkBitmap::CreateSize(1000, 400));
  for (const char16_t* style : {u"Tabs", u"UltraFlat"}) {
    TOwned<TwkPageControl> small = MakePageControl(1000, style);
    TOwned<TwkPageControl> large = MakePageControl(8000, style);
    TFigures painting{style == String(u"Tabs") ? "pages: layout and paint, Tabs" : "pages: layout and paint, UltraFlat"};
    for (int round = 0; round < kRounds; ++round)
      Round(painting, small.get(), large.get(), [&](TwkPageControl* c) { LayOutAndPaint(c, bitmap.get()); });
    figures.push_back(painting);
  }
  char line[200];
  for (const TFigures& f : figures) {
    std::snprintf(line, sizeof line, "%-36s 1,000: %8.3f ms  8,000: %8.3f ms  ratio %.2f\n", f.Name, f.Small, f.Large,
                  bench::Median(f.Ratios));
    out << line;
  }
  return 0;
}

}  // namespace tab_layout_bench

QM_CLASS_IMPL(tab_layout_bench::TBenchPainter)

int main() {
  TUnitsScope units;
  return tab_layout_bench::Run(std::cout);
}
