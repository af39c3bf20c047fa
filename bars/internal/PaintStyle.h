#pragma once
// How a bar manager's Style and look and feel resolve to paint styles,
// apart from the manager so that every combination of inputs, themes
// included, can be asked for.

#include "bars/Bar.h"
#include "kit/core/LookAndFeels.h"

namespace bars_detail {

struct TqmPaintStyleInputs {
  bars::TqmBarManagerStyle Style = bars::bmsUseLookAndFeel;
  // The look and feel's effective values.
  kit::TwkLookAndFeelKind Kind = kit::lfUltraFlat;
  bool NativeStyle = true;
  bool Skinned = false;  // the look and feel has a skin painter
  bool ThemesAvailable = false;
};

// The style of a look-and-feel kind.
bars::TqmBarManagerStyle PaintStyleOfKind(kit::TwkLookAndFeelKind AKind);
// What the painter is chosen by: bmsXP falls back to bmsEnhanced without
// themes, and a skinned look and feel answers bmsUseLookAndFeel.
bars::TqmBarManagerStyle InternalPaintStyle(const TqmPaintStyleInputs& AInputs);
// What bars and item controls are told: Style unless it follows the look
// and feel, so bmsXP stands also without themes and a skin is not seen.
bars::TqmBarManagerStyle ReportedPaintStyle(const TqmPaintStyleInputs& AInputs);

}  // namespace bars_detail
