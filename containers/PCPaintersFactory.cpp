// The registry of the page control's painter classes.
#include "containers/PCPaintersFactory.h"

#include <algorithm>

#include "containers/PCStrings.h"
#include "kit/core/Classes.h"
#include "platform/win/WinUser.h"

namespace containers {

namespace {

TwkPCPaintersFactory* gPaintersFactory = nullptr;

// The nearest record, from AClass up, that gives the answer `field`.
template <class F>
const TwkPCPainterClassRecord* Answering(TwkPCPainterClass AClass, F TwkPCPainterClassRecord::*field) {
  for (TwkPCPainterClass c = AClass; c; c = c->Parent)
    if (c->*field) return c;
  return &wkPCCustomPainterClass;
}

bool BaseTrue() { return true; }
bool BaseFalse() { return false; }
TwkPCStandardStyle BaseStandardStyle() { return tsTabs; }
TwkPCStyleID BaseStyleID() { return -1; }
String BaseStyleName() { return String(); }
bool BaseLookAndFeelFalse(kit::TwkLookAndFeel*) { return false; }

}  // namespace

const TwkPCPainterClassRecord wkPCCustomPainterClass = {nullptr,
                                                        u"TwkPCCustomPainter",
                                                        nullptr,
                                                        &BaseTrue,
                                                        &BaseStandardStyle,
                                                        &BaseStyleID,
                                                        &BaseStyleName,
                                                        &BaseLookAndFeelFalse,
                                                        &BaseLookAndFeelFalse,
                                                        &BaseTrue,
                                                        &BaseFalse,
                                                        &BaseFalse,
                                                        &BaseFalse};

bool wkPCTabRotationSupported(TwkPCPainterClass c) {
  return Answering(c, &TwkPCPainterClassRecord::IsTabRotationSupported)->IsTabRotationSupported();
}
TwkPCStandardStyle wkPCStandardStyle(TwkPCPainterClass c) {
  return Answering(c, &TwkPCPainterClassRecord::GetStandardStyle)->GetStandardStyle();
}
TwkPCStyleID wkPCStyleID(TwkPCPainterClass c) {
  return Answering(c, &TwkPCPainterClassRecord::GetStyleID)->GetStyleID();
}
String wkPCStyleName(TwkPCPainterClass c) {
  return Answering(c, &TwkPCPainterClassRecord::GetStyleName)->GetStyleName();
}
bool wkPCHasLookAndFeel(TwkPCPainterClass c, kit::TwkLookAndFeel* l) {
  return Answering(c, &TwkPCPainterClassRecord::HasLookAndFeel)->HasLookAndFeel(l);
}
bool wkPCIsDefault(TwkPCPainterClass c, kit::TwkLookAndFeel* l) {
  return Answering(c, &TwkPCPainterClassRecord::IsDefault)->IsDefault(l);
}
bool wkPCMainTabBoundWithClient(TwkPCPainterClass c) {
  return Answering(c, &TwkPCPainterClassRecord::IsMainTabBoundWithClient)->IsMainTabBoundWithClient();
}
bool wkPCMultiSelectionAccepted(TwkPCPainterClass c) {
  return Answering(c, &TwkPCPainterClassRecord::IsMultiSelectionAccepted)->IsMultiSelectionAccepted();
}
bool wkPCIsStandardStyle(TwkPCPainterClass c) {
  return Answering(c, &TwkPCPainterClassRecord::IsStandardStyle)->IsStandardStyle();
}
bool wkPCTabPressable(TwkPCPainterClass c) {
  return Answering(c, &TwkPCPainterClassRecord::IsTabPressable)->IsTabPressable();
}

TwkPCCustomPainter* wkPCCreatePainter(TwkPCPainterClass c, IwkTabControl* AParent) {
  for (; c; c = c->Parent)
    if (c->Create) return c->Create(AParent);
  return nullptr;
}

void TwkPCPaintersFactory::RegisterPCPainterClass(TwkPCPainterClass APainterClass) {
  if (std::find(FPainterClassList.begin(), FPainterClassList.end(), APainterClass) == FPainterClassList.end())
    FPainterClassList.push_back(APainterClass);
}

void TwkPCPaintersFactory::UnregisterPCPainterClass(TwkPCPainterClass APainterClass) {
  auto it = std::find(FPainterClassList.begin(), FPainterClassList.end(), APainterClass);
  if (it != FPainterClassList.end()) FPainterClassList.erase(it);
}

TwkPCPainterClass TwkPCPaintersFactory::GetPainterClass(TwkPCStandardStyle StandardStyle) const {
  for (TwkPCPainterClass c : FPainterClassList)
    if (wkPCIsStandardStyle(c) && wkPCStandardStyle(c) == StandardStyle) return c;
  return nullptr;
}

TwkPCPainterClass TwkPCPaintersFactory::GetPainterClass(TwkPCStyleID StyleID) const {
  for (TwkPCPainterClass c : FPainterClassList)
    if (wkPCStyleID(c) == StyleID) return c;
  return nullptr;
}

TwkPCPainterClass TwkPCPaintersFactory::GetPainterClass(const String& StyleName) const {
  const String name = AnsiUpperCase(StyleName);
  for (TwkPCPainterClass c : FPainterClassList)
    if (AnsiUpperCase(wkPCStyleName(c)) == name) return c;
  return nullptr;
}

// Backwards, so that a class registered later wins over an earlier one.
TwkPCStyleID TwkPCPaintersFactory::GetStyleID(kit::TwkLookAndFeel* ALookAndFeel) const {
  for (auto it = FPainterClassList.rbegin(); it != FPainterClassList.rend(); ++it)
    if (wkPCHasLookAndFeel(*it, ALookAndFeel)) return wkPCStyleID(*it);
  return -1;
}

TwkPCStyleID TwkPCPaintersFactory::GetDefaultStyleID(kit::TwkLookAndFeel* ALookAndFeel) const {
  if (FPainterClassList.empty())
    wkPCError(u"TwkPCPaintersFactory", u"GetDefaultStyleID", kit::wkGetResString(&swkPCNoRegisteredStyles));
  for (auto it = FPainterClassList.rbegin(); it != FPainterClassList.rend(); ++it)
    if (wkPCIsDefault(*it, ALookAndFeel)) return wkPCStyleID(*it);
  return wkPCStyleID(FPainterClassList.front());
}

TwkPCPaintersFactory* wkPCGlobalPaintersFactory() { return gPaintersFactory; }

void RegisterPCPainter(TwkPCPainterClass APainterClass) {
  if (!gPaintersFactory) gPaintersFactory = new TwkPCPaintersFactory;
  gPaintersFactory->RegisterPCPainterClass(APainterClass);
}

void wkPCUnregisterPainterClass(TwkPCPainterClass APainterClass) {
  if (!gPaintersFactory) return;
  gPaintersFactory->UnregisterPCPainterClass(APainterClass);
  if (gPaintersFactory->PainterClassCount() == 0) {
    delete gPaintersFactory;
    gPaintersFactory = nullptr;
  }
}

Integer CalcDropDownNonClientHeight(Integer AHScrollHeight, Integer ACaptionButtonHeight) {
  return std::max(AHScrollHeight + 2, ACaptionButtonHeight) + 1;
}

Integer CalcDropDownNonClientHeight() {
  return CalcDropDownNonClientHeight(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
}

void FinalizePCPaintersFactoryUnit() {
  delete gPaintersFactory;
  gPaintersFactory = nullptr;
}

}  // namespace containers
