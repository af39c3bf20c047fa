#pragma once
// The painter classes of the page control and their registry. A painter
// class is a constant record: its parent, its factory and the ten answers
// asked of the class without an instance; an answer left nil is the
// parent's. The registry keeps the records in registration order.

#include <vector>

#include "containers/Forward.h"
#include "kit/Forward.h"
#include "platform/rtl/Strings.h"

namespace containers {

enum TwkPCStandardStyle : uint8_t { tsTabs, tsButtons, tsFlatButtons };
using TwkPCStyleID = Integer;  // -1 .. MaxInt

struct TwkPCPainterClassRecord {
  const TwkPCPainterClassRecord* Parent;  // nil for the painter base
  const char16_t* ClassName;
  // Makes a painter of this class for the control; nil for an abstract class.
  TwkPCCustomPainter* (*Create)(IwkTabControl* AParent);
  bool (*IsTabRotationSupported)();
  TwkPCStandardStyle (*GetStandardStyle)();
  TwkPCStyleID (*GetStyleID)();
  String (*GetStyleName)();
  bool (*HasLookAndFeel)(kit::TwkLookAndFeel* ALookAndFeel);
  bool (*IsDefault)(kit::TwkLookAndFeel* ALookAndFeel);
  bool (*IsMainTabBoundWithClient)();
  bool (*IsMultiSelectionAccepted)();
  bool (*IsStandardStyle)();
  bool (*IsTabPressable)();
};
using TwkPCPainterClass = const TwkPCPainterClassRecord*;

// The class-level answers, each taken from the nearest class that gives it.
bool wkPCTabRotationSupported(TwkPCPainterClass AClass);
TwkPCStandardStyle wkPCStandardStyle(TwkPCPainterClass AClass);
TwkPCStyleID wkPCStyleID(TwkPCPainterClass AClass);
String wkPCStyleName(TwkPCPainterClass AClass);
bool wkPCHasLookAndFeel(TwkPCPainterClass AClass, kit::TwkLookAndFeel* ALookAndFeel);
bool wkPCIsDefault(TwkPCPainterClass AClass, kit::TwkLookAndFeel* ALookAndFeel);
bool wkPCMainTabBoundWithClient(TwkPCPainterClass AClass);
bool wkPCMultiSelectionAccepted(TwkPCPainterClass AClass);
bool wkPCIsStandardStyle(TwkPCPainterClass AClass);
bool wkPCTabPressable(TwkPCPainterClass AClass);
// The nearest factory of the class and its parents, nil when all are abstract.
TwkPCCustomPainter* wkPCCreatePainter(TwkPCPainterClass AClass, IwkTabControl* AParent);

// The painter base's record: every answer the base gives.
extern const TwkPCPainterClassRecord wkPCCustomPainterClass;

class TwkPCPaintersFactory {
 public:
  TwkPCPaintersFactory() = default;
  TwkPCPaintersFactory(const TwkPCPaintersFactory&) = delete;
  TwkPCPaintersFactory& operator=(const TwkPCPaintersFactory&) = delete;

  void RegisterPCPainterClass(TwkPCPainterClass APainterClass);
  void UnregisterPCPainterClass(TwkPCPainterClass APainterClass);
  TwkPCPainterClass GetPainterClass(TwkPCStandardStyle StandardStyle) const;
  TwkPCPainterClass GetPainterClass(TwkPCStyleID StyleID) const;
  TwkPCPainterClass GetPainterClass(const String& StyleName) const;
  TwkPCStyleID GetPainterStyleID(Integer Index) const { return wkPCStyleID(FPainterClassList[Index]); }
  TwkPCPainterClass InternalGetPainterClass(Integer Index) const { return FPainterClassList[Index]; }
  TwkPCStyleID GetStyleID(kit::TwkLookAndFeel* ALookAndFeel) const;
  TwkPCStyleID GetDefaultStyleID(kit::TwkLookAndFeel* ALookAndFeel) const;
  Integer PainterClassCount() const { return static_cast<Integer>(FPainterClassList.size()); }

 private:
  std::vector<TwkPCPainterClass> FPainterClassList;
};

// The one registry, nil before the first registration and after the last
// class left.
TwkPCPaintersFactory* wkPCGlobalPaintersFactory();
void RegisterPCPainter(TwkPCPainterClass APainterClass);
void wkPCUnregisterPainterClass(TwkPCPainterClass APainterClass);

// max(SM_CYHSCROLL + 2, SM_CYSIZE) + 1: the height of a drop-down's
// non-client part; the first form takes the two metrics.
Integer CalcDropDownNonClientHeight(Integer AHScrollHeight, Integer ACaptionButtonHeight);
Integer CalcDropDownNonClientHeight();

void FinalizePCPaintersFactoryUnit();

}  // namespace containers
