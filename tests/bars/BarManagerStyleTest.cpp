// The bar manager's paint style: how Style, the look and feel and themes
// choose the paint style and the painter class, the flat colours and their
// brushes made again when the system colours change, and the three fonts.
#include <gtest/gtest.h>

#include "bars/Bar.h"
#include "bars/BarPainter.h"
#include "bars/internal/PaintStyle.h"
#include "kit/FakeUxTheme.h"
#include "kit/controls/Controls.h"
#include "kit/core/Classes.h"
#include "kit/core/LookAndFeels.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

using namespace bars;

namespace {

// A painter that tells which style's class made it.
template <TqmBarManagerStyle AStyle>
class TStylePainter : public TqmBarPainter {
  QM_CLASS_INLINE(TStylePainter, TqmBarPainter)
 public:
  explicit TStylePainter(NativeInt AData = 0) : TqmBarPainter(AData) {}
};

constexpr TqmBarManagerStyle kPainterStyles[] = {bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11};

TClass PainterOfStyle(TqmBarManagerStyle AStyle) {
  switch (AStyle) {
    case bmsStandard: return TStylePainter<bmsStandard>::StaticClass();
    case bmsEnhanced: return TStylePainter<bmsEnhanced>::StaticClass();
    case bmsFlat: return TStylePainter<bmsFlat>::StaticClass();
    case bmsXP: return TStylePainter<bmsXP>::StaticClass();
    case bmsOffice11: return TStylePainter<bmsOffice11>::StaticClass();
    case bmsUseLookAndFeel: break;
  }
  return nullptr;
}

class TqmBarManagerStyleTest : public TControlFormTest {
 protected:
  // Each style's own painter class registered, as the concrete painters
  // will register theirs; the defaults come back afterwards.
  void RegisterStylePainters() {
    SetBarPainterClass(bmsStandard, BarPainterClassOf<TStylePainter<bmsStandard>>());
    SetBarPainterClass(bmsEnhanced, BarPainterClassOf<TStylePainter<bmsEnhanced>>());
    SetBarPainterClass(bmsFlat, BarPainterClassOf<TStylePainter<bmsFlat>>());
    SetBarPainterClass(bmsXP, BarPainterClassOf<TStylePainter<bmsXP>>());
    SetBarPainterClass(bmsOffice11, BarPainterClassOf<TStylePainter<bmsOffice11>>());
  }
  void TearDown() override {
    for (TqmBarManagerStyle style : kPainterStyles) SetBarPainterClass(style, nullptr);
    SetBarPainterClass(bmsUseLookAndFeel, nullptr);
    TControlFormTest::TearDown();
  }
  TqmBarManager* NewManager() { return NewObject<TqmBarManager>(NewHiddenForm()); }

  static TColor BrushColor(HBRUSH ABrush) {
    LOGBRUSH brush{};
    if (GetObject(ABrush, sizeof(brush), &brush) != sizeof(brush)) return clNone;
    return static_cast<TColor>(brush.lbColor);
  }
  static LOGFONTW LogFontOf(TFont* AFont) {
    LOGFONTW font{};
    GetObject(AFont->Handle(), sizeof(font), &font);
    return font;
  }
  static LOGFONTW MenuFont() { return kit::qmGlobalSystemInfo()->NonClientMetrics().lfMenuFont; }
};

TEST_F(TqmBarManagerStyleTest, StyleLookAndFeelAndThemesDecideThePaintStyles) {
  using bars_detail::TqmPaintStyleInputs;
  struct TCase {
    TqmPaintStyleInputs Inputs;
    TqmBarManagerStyle Internal, Reported;
  } cases[] = {
      // Styles of their own stand for themselves; XP only with themes, yet
      // it is reported as XP without them too.
      {{bmsStandard, kit::lfOffice11, true, true, true}, bmsStandard, bmsStandard},
      {{bmsEnhanced, kit::lfUltraFlat, true, false, false}, bmsEnhanced, bmsEnhanced},
      {{bmsFlat, kit::lfStandard, false, false, true}, bmsFlat, bmsFlat},
      {{bmsOffice11, kit::lfFlat, true, false, false}, bmsOffice11, bmsOffice11},
      {{bmsXP, kit::lfUltraFlat, true, false, true}, bmsXP, bmsXP},
      {{bmsXP, kit::lfUltraFlat, true, false, false}, bmsEnhanced, bmsXP},
      // The look and feel: native with themes is XP, a skin is the skinned
      // style (never reported), else the kind decides.
      {{bmsUseLookAndFeel, kit::lfStandard, true, false, true}, bmsXP, bmsXP},
      {{bmsUseLookAndFeel, kit::lfStandard, true, true, true}, bmsXP, bmsXP},
      {{bmsUseLookAndFeel, kit::lfOffice11, true, true, false}, bmsUseLookAndFeel, bmsOffice11},
      {{bmsUseLookAndFeel, kit::lfFlat, false, true, true}, bmsUseLookAndFeel, bmsEnhanced},
      {{bmsUseLookAndFeel, kit::lfFlat, true, false, false}, bmsEnhanced, bmsEnhanced},
      {{bmsUseLookAndFeel, kit::lfStandard, false, false, true}, bmsStandard, bmsStandard},
      {{bmsUseLookAndFeel, kit::lfUltraFlat, false, false, false}, bmsFlat, bmsFlat},
      {{bmsUseLookAndFeel, kit::lfOffice11, false, false, false}, bmsOffice11, bmsOffice11},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Inputs.Style) << " kind " << int(c.Inputs.Kind) << " native "
                                    << c.Inputs.NativeStyle << " skin " << c.Inputs.Skinned << " themes "
                                    << c.Inputs.ThemesAvailable);
    EXPECT_EQ(bars_detail::InternalPaintStyle(c.Inputs), c.Internal);
    EXPECT_EQ(bars_detail::ReportedPaintStyle(c.Inputs), c.Reported);
  }
}

TEST_F(TqmBarManagerStyleTest, EveryStyleDrawsWithTheBasePainterUntilItsOwnPainterRegisters) {
  const TqmBarPainterClass base = BarPainterClassOf<TqmBarPainter>();
  for (TqmBarManagerStyle style : kPainterStyles) EXPECT_EQ(GetBarPainterClass(style), base) << int(style);
  EXPECT_EQ(GetBarPainterClass(bmsUseLookAndFeel), base);
  RegisterStylePainters();
  for (TqmBarManagerStyle style : kPainterStyles)
    EXPECT_EQ(GetBarPainterClass(style)->ClassRef, PainterOfStyle(style)) << int(style);
  // The skinned style draws as the standard style until a skin library
  // brings a class of its own.
  EXPECT_EQ(GetBarPainterClass(bmsUseLookAndFeel)->ClassRef, PainterOfStyle(bmsStandard));
  SetBarPainterClass(bmsUseLookAndFeel, BarPainterClassOf<TStylePainter<bmsOffice11>>());
  EXPECT_EQ(GetBarPainterClass(bmsUseLookAndFeel)->ClassRef, PainterOfStyle(bmsOffice11));
  SetBarPainterClass(bmsFlat, nullptr);
  EXPECT_EQ(GetBarPainterClass(bmsFlat), base);
}

TEST_F(TqmBarManagerStyleTest, TheManagersPainterFollowsItsStyleAndLookAndFeel) {
  RegisterStylePainters();
  struct TCase {
    TqmBarManagerStyle Style;
    kit::TwkLookAndFeelKind Kind;
    bool NativeStyle;
    TqmBarManagerStyle Painter, Reported;
    bool RecentItems;
  } cases[] = {
      {bmsStandard, kit::lfUltraFlat, true, bmsStandard, bmsStandard, false},
      {bmsEnhanced, kit::lfUltraFlat, true, bmsEnhanced, bmsEnhanced, true},
      {bmsFlat, kit::lfUltraFlat, true, bmsFlat, bmsFlat, true},
      {bmsOffice11, kit::lfUltraFlat, true, bmsOffice11, bmsOffice11, true},
      // Themes are off here: XP bars paint with the enhanced painter.
      {bmsXP, kit::lfUltraFlat, true, bmsEnhanced, bmsXP, true},
      {bmsUseLookAndFeel, kit::lfStandard, false, bmsStandard, bmsStandard, false},
      {bmsUseLookAndFeel, kit::lfStandard, true, bmsStandard, bmsStandard, false},
      {bmsUseLookAndFeel, kit::lfFlat, false, bmsEnhanced, bmsEnhanced, true},
      {bmsUseLookAndFeel, kit::lfUltraFlat, false, bmsFlat, bmsFlat, true},
      {bmsUseLookAndFeel, kit::lfOffice11, false, bmsOffice11, bmsOffice11, true},
  };
  TqmBarManager* m = NewManager();
  EXPECT_FALSE(m->ThemeAvailable());
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Style) << " kind " << int(c.Kind) << " native " << c.NativeStyle);
    // The style last, away from what the row wants, so that each row sees
    // both a look-and-feel change and a style change remake the painter.
    m->SetStyle(c.Style == bmsFlat ? bmsStandard : bmsFlat);
    const TqmBarPainter* before = m->DefaultPainter();
    m->LookAndFeel()->SetKind(c.Kind);
    m->LookAndFeel()->SetNativeStyle(c.NativeStyle);
    m->SetStyle(c.Style);
    EXPECT_NE(m->DefaultPainter(), before);
    ASSERT_NE(m->DefaultPainter(), nullptr);
    EXPECT_EQ(m->DefaultPainter()->ClassType(), PainterOfStyle(c.Painter));
    EXPECT_EQ(m->PainterClass()->ClassRef, PainterOfStyle(c.Painter));
    EXPECT_EQ(m->GetPaintStyle(), c.Reported);
    EXPECT_EQ(m->CanShowRecentItems(), c.RecentItems);
  }
  // A change the look and feel reports remakes the painter by itself.
  m->SetStyle(bmsUseLookAndFeel);
  m->LookAndFeel()->SetKind(kit::lfStandard);
  EXPECT_EQ(m->DefaultPainter()->ClassType(), PainterOfStyle(bmsStandard));
  m->LookAndFeel()->SetKind(kit::lfOffice11);
  EXPECT_EQ(m->DefaultPainter()->ClassType(), PainterOfStyle(bmsOffice11));
  EXPECT_FALSE(m->InternalState().Contains(bisStyleChanging));
}

// A bar control that counts how often it is asked to draw itself anew.
class TCountingBarControl : public TCustomqmBarControl {
  QM_CLASS_INLINE(TCountingBarControl, TCustomqmBarControl)
 public:
  using TCustomqmBarControl::TCustomqmBarControl;
  void RepaintBar() override { ++Repaints; }
  int Repaints = 0;
};

TEST_F(TqmBarManagerStyleTest, TheManagersBarControlsRedrawAfterAStyleOrColourChangeButNotForTheSameStyle) {
  TqmBarManager* m = NewManager();
  auto* control = NewObject<TCountingBarControl>(m);
  m->SetStyle(bmsFlat);
  EXPECT_EQ(control->Repaints, 1);
  m->SetStyle(bmsFlat);
  EXPECT_EQ(control->Repaints, 1);
  m->SystemColorsChanged();
  EXPECT_EQ(control->Repaints, 2);
}

// Over a themed desktop: the XP style needs every kind of object the bars
// draw themed, and the theme's change remakes the painter.
class TqmBarManagerThemedStyleTest : public TFakeUxThemeTest {
 protected:
  void SetUp() override {
    TFakeUxThemeTest::SetUp();
    for (TqmBarManagerStyle style : kPainterStyles) SetBarPainterClass(style, nullptr);
    SetBarPainterClass(bmsEnhanced, BarPainterClassOf<TStylePainter<bmsEnhanced>>());
    SetBarPainterClass(bmsXP, BarPainterClassOf<TStylePainter<bmsXP>>());
    FForm = NewObject<TForm>(static_cast<TComponent*>(nullptr));
  }
  void TearDown() override {
    FreeObject(FForm);
    SetBarPainterClass(bmsEnhanced, nullptr);
    SetBarPainterClass(bmsXP, nullptr);
    TFakeUxThemeTest::TearDown();
  }
  TForm* FForm = nullptr;
};

TEST_F(TqmBarManagerThemedStyleTest, XPBarsPaintThemedOnlyWhileEveryKindTheyDrawIsThemed) {
  auto* m = NewObject<TqmBarManager>(FForm);
  EXPECT_TRUE(m->ThemeAvailable());
  EXPECT_NE(m->ThemeToolbarsBrush(), nullptr);
  m->SetStyle(bmsXP);
  EXPECT_EQ(m->DefaultPainter()->ClassType(), PainterOfStyle(bmsXP));
  // A native look and feel is XP too, once themes serve it.
  m->SetStyle(bmsUseLookAndFeel);
  m->LookAndFeel()->SetKind(kit::lfFlat);
  m->LookAndFeel()->SetNativeStyle(true);
  EXPECT_EQ(m->DefaultPainter()->ClassType(), PainterOfStyle(bmsXP));
  EXPECT_EQ(m->GetPaintStyle(), bmsXP);
  // The toolbar theme goes missing: the theme's change brings the
  // enhanced painter back, as the look and feel's kind says.
  FakeUxTheme().MissingClasses.insert(u"TOOLBAR");
  const TqmBarPainter* before = m->DefaultPainter();
  SendMessage(kit::qmThemeChangeReceiverHandle(), WM_THEMECHANGED, 0, 0);
  EXPECT_NE(m->DefaultPainter(), before);
  EXPECT_FALSE(m->ThemeAvailable());
  EXPECT_EQ(m->DefaultPainter()->ClassType(), PainterOfStyle(bmsEnhanced));
  m->SetStyle(bmsXP);
  EXPECT_EQ(m->DefaultPainter()->ClassType(), PainterOfStyle(bmsEnhanced));
  EXPECT_EQ(m->GetPaintStyle(), bmsXP);
}

TEST_F(TqmBarManagerStyleTest, AnEditLookAndFeelIsMadeToDrawAsTheBars) {
  struct TCase {
    TqmBarManagerStyle Style;
    kit::TwkLookAndFeelKind Kind;
  } cases[] = {
      {bmsStandard, kit::lfFlat},
      {bmsEnhanced, kit::lfFlat},
      {bmsFlat, kit::lfUltraFlat},
      {bmsOffice11, kit::lfOffice11},
  };
  TqmBarManager* m = NewManager();
  for (const TCase& c : cases) {
    m->SetStyle(c.Style);
    kit::TwkLookAndFeel edit(nullptr);
    edit.SetKind(kit::lfStandard);
    edit.SetSkinName(u"Gone");
    m->AssignEditLookAndFeel(&edit);
    EXPECT_EQ(edit.Kind(), c.Kind) << int(c.Style);
    EXPECT_FALSE(edit.NativeStyle()) << int(c.Style);
    EXPECT_EQ(edit.SkinName(), u"") << int(c.Style);
  }
}

TEST_F(TqmBarManagerStyleTest, FlatColoursAndTheirBrushesFollowTheSystemColours) {
  const INT elements[] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_HIGHLIGHT, COLOR_WINDOW};
  COLORREF saved[4];
  for (int i = 0; i < 4; ++i) saved[i] = GetSysColor(elements[i]);
  TScopeExit restore([&] { SetSysColors(4, elements, saved); });
  struct TCase {
    COLORREF Face, Shadow, Highlight, Window;
    COLORREF Border, Toolbar, Downed, DownedSel, Sel;
  } cases[] = {
      // Mixed per channel: border 8/10 of the shadow; toolbar 16 % of the
      // way from the face to white; the others weigh face, highlight and
      // window (11/9/73, 14/44/40, -2/30/72).
      {RGB(200, 100, 0), RGB(100, 50, 255), RGB(0, 0, 255), RGB(255, 255, 255), RGB(80, 40, 204),
       RGB(209, 125, 41), RGB(208, 197, 209), RGB(130, 116, 214), RGB(180, 182, 255)},
      {RGB(240, 240, 240), RGB(160, 160, 160), RGB(51, 153, 255), RGB(255, 255, 255), RGB(128, 128, 128),
       RGB(242, 242, 242), RGB(217, 226, 235), RGB(158, 203, 248), RGB(194, 225, 255)},
      // A white face: the light colours are the highlight itself.
      {RGB(255, 255, 255), RGB(0, 0, 0), RGB(10, 20, 30), RGB(255, 255, 255), RGB(0, 0, 0),
       RGB(255, 255, 255), RGB(10, 20, 30), RGB(10, 20, 30), RGB(10, 20, 30)},
  };
  TqmBarManager* m = NewManager();
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.Face << " " << c.Shadow);
    const HBRUSH old = m->FlatToolbarsBrush();
    const COLORREF values[] = {c.Face, c.Shadow, c.Highlight, c.Window};
    // The system tells every top-level window of the change, the component
    // base's palette window among them, which tells the manager.
    SetSysColors(4, elements, values);
    EXPECT_EQ(TqmBarManager::GetFlatToolbarsBorderColor(), static_cast<TColor>(c.Border));
    EXPECT_EQ(TqmBarManager::GetFlatToolbarsColor(), static_cast<TColor>(c.Toolbar));
    EXPECT_EQ(TqmBarManager::GetFlatToolbarsDownedColor(), static_cast<TColor>(c.Downed));
    EXPECT_EQ(TqmBarManager::GetFlatToolbarsDownedSelColor(), static_cast<TColor>(c.DownedSel));
    EXPECT_EQ(TqmBarManager::GetFlatToolbarsSelColor(), static_cast<TColor>(c.Sel));
    EXPECT_NE(m->FlatToolbarsBrush(), old);
    EXPECT_EQ(BrushColor(m->FlatToolbarsBorderBrush()), static_cast<TColor>(c.Border));
    EXPECT_EQ(BrushColor(m->FlatToolbarsBrush()), static_cast<TColor>(c.Toolbar));
    EXPECT_EQ(BrushColor(m->FlatToolbarsDownedBrush()), static_cast<TColor>(c.Downed));
    EXPECT_EQ(BrushColor(m->FlatToolbarsDownedSelBrush()), static_cast<TColor>(c.DownedSel));
    EXPECT_EQ(BrushColor(m->FlatToolbarsSelBrush()), static_cast<TColor>(c.Sel));
    // No theme here, so no theme brush.
    EXPECT_EQ(m->ThemeToolbarsBrush(), nullptr);
  }
  // A manager made now has the colours of now.
  TqmBarManager* fresh = NewManager();
  EXPECT_EQ(BrushColor(fresh->FlatToolbarsSelBrush()), TqmBarManager::GetFlatToolbarsSelColor());
}

TEST_F(TqmBarManagerStyleTest, TheFontStartsAsTheSystemMenuFontWithEditAndCaptionFontsMadeFromIt) {
  TqmBarManager* m = NewManager();
  const LOGFONTW menu = MenuFont();
  EXPECT_TRUE(m->UseSystemFont());
  EXPECT_EQ(m->Font()->Name(), String(menu.lfFaceName));
  EXPECT_EQ(m->Font()->Height(), menu.lfHeight);
  EXPECT_EQ(m->EditFont()->Name(), String(menu.lfFaceName));
  EXPECT_LE(m->EditFont()->Height(), -11);
  const LOGFONTW caption = kit::qmGlobalSystemInfo()->NonClientMetrics().lfSmCaptionFont;
  EXPECT_EQ(m->BarCaptionFont()->Name(), String(caption.lfFaceName));
  EXPECT_EQ(m->BarCaptionFont()->Height(), caption.lfHeight);
}

TEST_F(TqmBarManagerStyleTest, AFontSetAtRunTimeStopsTheSystemFontAndKeepsItsFaceThroughMetricsChanges) {
  TqmBarManager* m = NewManager();
  int told = 0;
  struct TCounter : TObject {
    int* Count = nullptr;
    void Told(TObject*, const void*) { ++*Count; }
  } counter;
  counter.Count = &told;
  m->SystemFontChangedHandlers()->Add(kit::TwkEventHandler(&counter, &TCounter::Told));
  TFont font;
  font.SetName(u"Courier New");
  font.SetHeight(-20);
  m->SetFont(&font);
  EXPECT_FALSE(m->UseSystemFont());
  EXPECT_GE(told, 1);
  EXPECT_EQ(m->Font()->Name(), u"Courier New");
  // Scaled: the height is the system menu font's.
  EXPECT_EQ(m->Font()->Height(), MenuFont().lfHeight);
  // Without the system font the caption font takes the bars' face.
  EXPECT_EQ(m->BarCaptionFont()->Name(), u"Courier New");
  EXPECT_LE(m->BarCaptionFont()->Height(), -11);

  // Told by the system that its fonts changed, through the system info.
  m->Font()->SetHeight(-30);
  SendMessage(kit::qmGlobalSystemInfo()->Handle(), WM_SETTINGCHANGE, 0x002A, 0);
  EXPECT_EQ(m->Font()->Name(), u"Courier New");
  EXPECT_EQ(m->Font()->Height(), MenuFont().lfHeight);

  // Not scaled, the font is the user's alone.
  m->SetScaled(false);
  m->Font()->SetHeight(-30);
  m->SystemInfoChanged(0x002A);
  EXPECT_EQ(m->Font()->Height(), -30);
  m->SetScaled(true);
  EXPECT_EQ(m->Font()->Height(), MenuFont().lfHeight);

  // Switching the system font on again brings its face back.
  m->SetUseSystemFont(true);
  EXPECT_EQ(m->Font()->Name(), String(MenuFont().lfFaceName));
  EXPECT_TRUE(m->UseSystemFont());
}

TEST_F(TqmBarManagerStyleTest, TheEditFontOfASmallFontIsAtLeastElevenPixelsHighOnlyWhenScaled) {
  TqmBarManager* m = NewManager();
  m->SetScaled(false);
  m->Font()->SetHeight(-8);
  EXPECT_EQ(m->EditFont()->Height(), -8);
  EXPECT_EQ(LogFontOf(m->EditFont()).lfHeight, -8);
  m->SetScaled(true);
  m->Font()->SetHeight(-8);
  EXPECT_LE(m->EditFont()->Height(), -11);
  EXPECT_EQ(m->EditFont()->Name(), m->Font()->Name());
}

}  // namespace
