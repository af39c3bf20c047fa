// The bar manager's paint style and painter, the colours and brushes it
// shares with the flat paint styles, and its three fonts.

#include <algorithm>
#include <array>
#include <memory>

#include "bars/Bar.h"
#include "bars/BarPainter.h"
#include "bars/BarRoutines.h"
#include "bars/internal/PaintStyle.h"
#include "kit/controls/Controls.h"
#include "kit/core/Classes.h"
#include "kit/core/LookAndFeels.h"
#include "kit/core/Office11.h"
#include "kit/core/ThemeManager.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace bars_detail {

// The manager's ear for the system settings. The system info holds its
// listeners by reference count, which a component does not keep, so the
// manager owns this small object and takes it off the list before it goes.
class TqmBarManagerSystemInfoListener : public TNoRefCountObject, public virtual kit::IqmSystemInfoListener {
  QM_CLASS(TqmBarManagerSystemInfoListener, TNoRefCountObject)
  QM_INTERFACES(kit::IqmSystemInfoListener)
 public:
  explicit TqmBarManagerSystemInfoListener(bars::TqmBarManager* AManager) : FManager(AManager) {}
  void SystemInfoChanged(Integer AParameter) override { FManager->SystemInfoChanged(AParameter); }

 private:
  bars::TqmBarManager* FManager;  // borrowed: the manager that owns the listener
};

bars::TqmBarManagerStyle PaintStyleOfKind(kit::TwkLookAndFeelKind AKind) {
  switch (AKind) {
    case kit::lfFlat: return bars::bmsEnhanced;
    case kit::lfStandard: return bars::bmsStandard;
    case kit::lfOffice11: return bars::bmsOffice11;
    case kit::lfUltraFlat: break;
  }
  return bars::bmsFlat;
}

bars::TqmBarManagerStyle InternalPaintStyle(const TqmPaintStyleInputs& AInputs) {
  switch (AInputs.Style) {
    case bars::bmsXP: return AInputs.ThemesAvailable ? bars::bmsXP : bars::bmsEnhanced;
    case bars::bmsUseLookAndFeel:
      if (AInputs.NativeStyle && AInputs.ThemesAvailable) return bars::bmsXP;
      if (AInputs.Skinned) return bars::bmsUseLookAndFeel;
      return PaintStyleOfKind(AInputs.Kind);
    default: return AInputs.Style;
  }
}

bars::TqmBarManagerStyle ReportedPaintStyle(const TqmPaintStyleInputs& AInputs) {
  if (AInputs.Style != bars::bmsUseLookAndFeel) return AInputs.Style;
  if (AInputs.NativeStyle && AInputs.ThemesAvailable) return bars::bmsXP;
  return PaintStyleOfKind(AInputs.Kind);
}

}  // namespace bars_detail

QM_CLASS_IMPL(bars_detail::TqmBarManagerSystemInfoListener)

namespace bars {

namespace {

// The painter class of each internal style; nil stands for the default.
std::array<TqmBarPainterClass, 6> gBarPainterClasses{};

// Every kind of themed object the bars draw: the XP style needs them all.
const kit::TqmThemedObjectTypes kBarThemedObjectTypes{
    kit::totComboBox, kit::totEdit,   kit::totProgress, kit::totRebar, kit::totScrollBar,
    kit::totSpin,     kit::totStatus, kit::totToolBar,  kit::totWindow};

// SPI_SETNONCLIENTMETRICS, the code the system sends when its fonts change.
constexpr Integer kNonClientMetricsChanged = 0x002A;

bars_detail::TqmPaintStyleInputs PaintStyleInputs(const TqmBarManager& AManager) {
  kit::TwkLookAndFeel* lookAndFeel = AManager.LookAndFeel();
  return {AManager.Style(), lookAndFeel->Kind(), lookAndFeel->NativeStyle(), lookAndFeel->SkinPainter() != nullptr,
          AManager.ThemeAvailable()};
}

Integer Channel(TColor AColor, int AShift) { return (static_cast<uint32_t>(AColor) >> AShift) & 0xFF; }

TColor RgbOf(Integer R, Integer G, Integer B) {
  return static_cast<TColor>(static_cast<uint32_t>(R) | (static_cast<uint32_t>(G) << 8) |
                             (static_cast<uint32_t>(B) << 16));
}

// Each channel of an RGB colour through the formula.
template <class TFormula>
TColor MapChannels(TColor AColor, TFormula AFormula) {
  const TColor c = ColorToRGB(AColor);
  return RgbOf(AFormula(Channel(c, 0)), AFormula(Channel(c, 8)), AFormula(Channel(c, 16)));
}

HBRUSH SolidBrushOf(TColor AColor) { return CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(AColor))); }

bool MenuFont(LOGFONTW& AFont) {
  kit::TqmSystemInfo* info = kit::qmGlobalSystemInfo();
  if (!info) return false;
  AFont = info->NonClientMetrics().lfMenuFont;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Painter classes

TqmBarPainterClass GetBarPainterClass(TqmBarManagerStyle AStyle) {
  if (TqmBarPainterClass cls = gBarPainterClasses.at(AStyle)) return cls;
  if (AStyle == bmsUseLookAndFeel) return GetBarPainterClass(bmsStandard);
  return BarPainterClassOf<TqmBarPainter>();
}

void SetBarPainterClass(TqmBarManagerStyle AStyle, TqmBarPainterClass AClass) {
  gBarPainterClasses.at(AStyle) = AClass;
}

// ---------------------------------------------------------------------------
// Paint style and painter

TqmBarManagerStyle TqmBarManager::GetPaintStyle() const {
  return bars_detail::ReportedPaintStyle(PaintStyleInputs(*this));
}

TqmBarManagerStyle TqmBarManager::GetInternalPaintStyle() const {
  return bars_detail::InternalPaintStyle(PaintStyleInputs(*this));
}

bool TqmBarManager::CanShowRecentItems() const { return GetPaintStyle() != bmsStandard; }

TqmBarPainterClass TqmBarManager::GetDefaultPainterClass() const { return GetBarPainterClass(GetInternalPaintStyle()); }

void TqmBarManager::CreatePainter() {
  FThemeAvailable = kit::qmThemesAvailable(kBarThemedObjectTypes);
  TqmBarPainterClass cls = GetDefaultPainterClass();
  kit::TwkCustomLookAndFeelPainter* skin =
      GetInternalPaintStyle() == bmsUseLookAndFeel ? FLookAndFeel->SkinPainter() : nullptr;
  // The new painter is made before the old one goes, so that a painter
  // that fails to be made leaves the bars one to draw with.
  TOwned<TqmBarPainter> painter(cls->Create(reinterpret_cast<NativeInt>(skin)));
  FDefaultPainter = std::move(painter);
  FDefaultPainterClass = cls;
}

void TqmBarManager::ApplyPaintStyle() {
  if (IsDestroying() || FInternalState.Contains(bisStyleChanging)) return;
  FInternalState.Include(bisStyleChanging);
  TScopeExit styleChanged([this] { FInternalState.Exclude(bisStyleChanging); });
  CreatePainter();
  RefreshBarsLook();
}

// The bar controls of the manager draw with the new painter or colours.
void TqmBarManager::RefreshBarsLook() {
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* control = dynamic_cast<TCustomqmBarControl*>(Components(i)); control && !control->IsDestroying())
      control->RepaintBar();
}

void TqmBarManager::SetStyle(TqmBarManagerStyle AValue) {
  if (FStyle == AValue) return;
  FStyle = AValue;
  ApplyPaintStyle();
}

void TqmBarManager::LookAndFeelChanged(kit::TwkLookAndFeel*, kit::TwkLookAndFeelValues) { ApplyPaintStyle(); }

void TqmBarManager::AssignEditLookAndFeel(kit::TwkLookAndFeel* ALookAndFeel) const {
  ALookAndFeel->Reset();
  ALookAndFeel->SetSkinName(String());
  switch (GetInternalPaintStyle()) {
    case bmsStandard:
    case bmsEnhanced: ALookAndFeel->SetStyle(kit::lfsFlat); break;
    case bmsFlat: ALookAndFeel->SetStyle(kit::lfsUltraFlat); break;
    case bmsXP: ALookAndFeel->SetStyle(kit::lfsNative); break;
    case bmsOffice11: ALookAndFeel->SetStyle(kit::lfsOffice11); break;
    case bmsUseLookAndFeel: ALookAndFeel->Assign(FLookAndFeel.get()); break;
  }
}

// ---------------------------------------------------------------------------
// Shared colours and brushes

TColor TqmBarManager::GetFlatToolbarsBorderColor() {
  return GetNearestScreenColor(MapChannels(clBtnShadow, [](Integer v) { return MulDiv(v, 8, 10); }));
}

TColor TqmBarManager::GetFlatToolbarsColor() {
  return GetNearestScreenColor(
      MapChannels(clBtnFace, [](Integer v) { return std::min<Integer>(v + MulDiv(255 - v, 16, 100), 255); }));
}

TColor TqmBarManager::GetFlatToolbarsDownedColor() { return GetNearestScreenColor(kit::qmLightSystemColor(11, 9, 73)); }

TColor TqmBarManager::GetFlatToolbarsDownedSelColor() {
  return GetNearestScreenColor(kit::qmLightSystemColor(14, 44, 40));
}

TColor TqmBarManager::GetFlatToolbarsSelColor() { return GetNearestScreenColor(kit::qmLightSystemColor(-2, 30, 72)); }

void TqmBarManager::CreateFlatToolbarsBrushes() {
  FreeGdiObjectVar(FFlatToolbarsBorderBrush);
  FreeGdiObjectVar(FFlatToolbarsBrush);
  FreeGdiObjectVar(FFlatToolbarsDownedBrush);
  FreeGdiObjectVar(FFlatToolbarsDownedSelBrush);
  FreeGdiObjectVar(FFlatToolbarsSelBrush);
  FFlatToolbarsBorderBrush = SolidBrushOf(GetFlatToolbarsBorderColor());
  FFlatToolbarsBrush = SolidBrushOf(GetFlatToolbarsColor());
  FFlatToolbarsDownedBrush = SolidBrushOf(GetFlatToolbarsDownedColor());
  FFlatToolbarsDownedSelBrush = SolidBrushOf(GetFlatToolbarsDownedSelColor());
  FFlatToolbarsSelBrush = SolidBrushOf(GetFlatToolbarsSelColor());
}

void TqmBarManager::CreateThemeToolbarsBrush() {
  FreeGdiObjectVar(FThemeToolbarsBrush);
  if (kit::qmThemesAvailable()) FThemeToolbarsBrush = SolidBrushOf(GetThemedToolbarFillColor());
}

void TqmBarManager::DeleteBrushes() {
  FreeGdiObjectVar(FFlatToolbarsBorderBrush);
  FreeGdiObjectVar(FFlatToolbarsBrush);
  FreeGdiObjectVar(FFlatToolbarsDownedBrush);
  FreeGdiObjectVar(FFlatToolbarsDownedSelBrush);
  FreeGdiObjectVar(FFlatToolbarsSelBrush);
  FreeGdiObjectVar(FThemeToolbarsBrush);
}

void TqmBarManager::SystemColorsChanged() {
  CreateFlatToolbarsBrushes();
  CreateThemeToolbarsBrush();
  kit::qmRefreshOffice11Colors();
  RefreshBarsLook();
}

// ---------------------------------------------------------------------------
// Fonts

void TqmBarManager::FontChanged(TObject*) {
  if (!FInternalFontChange) FUseSystemFont = false;
  if (FScaled) {
    TNotifyDelegate onChange = FFont->OnChange;
    FFont->OnChange = nullptr;
    TScopeExit reattach([&] { FFont->OnChange = onChange; });
    ApplySystemFont();
  }
  AssignBarFontHandle(FFont.get(), FEditFont.get(), FScaled);
  FBarCaptionFont->SetHandle(CreateSmallCaptionFontHandle(FFont.get(), FUseSystemFont));
  FSystemFontChangedHandlers->CallEvents(this);
}

void TqmBarManager::ApplySystemFont() {
  LOGFONTW menuFont{};
  if (!MenuFont(menuFont)) return;
  if (FUseSystemFont) {
    FInternalFontChange = true;
    TScopeExit internal([this] { FInternalFontChange = false; });
    FFont->SetHandle(CreateFontIndirect(&menuFont));
  } else if (FScaled) {
    FFont->SetHeight(menuFont.lfHeight);
  }
}

void TqmBarManager::SystemInfoChanged(Integer AParameter) {
  if (IsDestroying() || (Owner() && Owner()->ComponentState().Contains(csDestroying))) return;
  // The work area's change moves floating bars back onto it once there
  // are floating bars.
  if (AParameter == kNonClientMetricsChanged) ApplySystemFont();
}

void TqmBarManager::SetScaled(bool AValue) {
  if (FScaled == AValue) return;
  FScaled = AValue;
  if (FScaled && !FUseSystemFont) ApplySystemFont();
}

void TqmBarManager::SetUseSystemFont(bool AValue) {
  if (FUseSystemFont == AValue) return;
  FUseSystemFont = AValue;
  if (FUseSystemFont) SystemInfoChanged(kNonClientMetricsChanged);
}

// ---------------------------------------------------------------------------
// Lifetime

// From the constructor, once the fonts and the look and feel exist.
void TqmBarManager::StartPaintStyle() {
  FSystemFontChangedHandlers = std::make_unique<kit::TwkEventHandlerCollection>();
  FLookAndFeel->OnChanged = kit::TwkLookAndFeelChangedEvent(this, &TqmBarManager::LookAndFeelChanged);
  FThemeChangedNotificator = std::make_unique<kit::TqmThemeChangedNotificator>();
  FThemeChangedNotificator->OnThemeChanged = [this] { ApplyPaintStyle(); };
  ApplyPaintStyle();
  FFont->OnChange = TNotifyDelegate(this, &TqmBarManager::FontChanged);
  {
    // The font starts as the system's, with the edit and caption fonts
    // made from it.
    FInternalFontChange = true;
    TScopeExit internal([this] { FInternalFontChange = false; });
    FontChanged(FFont.get());
  }
  kit::qmReferenceOffice11Colors();
  CreateFlatToolbarsBrushes();
  CreateThemeToolbarsBrush();
  FSystemColorsNotifier = std::make_unique<kit::TwkSystemPaletteChangedNotifier>();
  FSystemColorsNotifier->OnSystemPaletteChanged =
      kit::TwkSystemPaletteChangedEvent(this, &TqmBarManager::SystemColorsChanged);
  if (kit::TqmSystemInfo* info = kit::qmGlobalSystemInfo()) {
    FSystemInfoListener = MakeOwned<bars_detail::TqmBarManagerSystemInfoListener>(this);
    info->AddListener(static_cast<bars_detail::TqmBarManagerSystemInfoListener*>(FSystemInfoListener.get()));
  }
}

// From the destructor, before anything else goes.
void TqmBarManager::EndPaintStyle() {
  if (FSystemInfoListener) {
    if (kit::TqmSystemInfo* info = kit::qmGlobalSystemInfo())
      info->RemoveListener(static_cast<bars_detail::TqmBarManagerSystemInfoListener*>(FSystemInfoListener.get()));
    FSystemInfoListener.reset();
  }
  FThemeChangedNotificator.reset();
  FSystemColorsNotifier.reset();
  if (FLookAndFeel) FLookAndFeel->OnChanged = nullptr;
  if (FFont) FFont->OnChange = nullptr;
  DeleteBrushes();
  kit::qmUnreferenceOffice11Colors();
}

}  // namespace bars
