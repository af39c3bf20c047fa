// The painters manager, the unit-wide drawing resources the looks share,
// and the unit's start and end.

#include "kit/core/LookAndFeels.h"
#include "kit/internal/PaintersInternal.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"
#include "platform/win/WinUser.h"

namespace kit {

namespace {

TwkLookAndFeelPaintersManager* gManager = nullptr;
TwkSystemPaletteChangedNotifier* gPaletteNotifier = nullptr;
TImageList* gIndicatorImages = nullptr;
TBitmap* gScrollBarPatterns[2] = {nullptr, nullptr};
TSize gCheckButtonSize{13, 13};

const char16_t* const kIndicatorBitmaps[] = {u"WK_ARROWBITMAP",    u"WK_EDITBITMAP",       u"WK_INSERTBITMAP",
                                             u"WK_MULTIDOTBITMAP", u"WK_MULTIARROWBITMAP", u"WK_FILTERBITMAP"};

void LoadIndicatorImages() {
  gIndicatorImages = NewObject<TImageList>(nullptr);
  TOwned<TBitmap> bitmap(NewObject<TBitmap>());
  bool first = true;
  for (const char16_t* name : kIndicatorBitmaps) {
    try {
      bitmap->LoadFromResourceName(GetModuleHandle(nullptr), name);
    } catch (const Exception&) {
      continue;  // a missing drawing leaves its slot out, as a failed load would
    }
    if (first) {
      gIndicatorImages->SetWidth(bitmap->Width());
      gIndicatorImages->SetHeight(bitmap->Height());
      first = false;
    }
    gIndicatorImages->AddMasked(bitmap.get(), clWhite);
  }
}

void ComputeCheckButtonSize() {
  HBITMAP handle = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  if (!handle) return;
  TScopeExit remove([&] { DeleteObject(handle); });
  BITMAP info{};
  if (GetObject(handle, sizeof(info), &info)) gCheckButtonSize = TSize{info.bmWidth / 4, info.bmHeight / 3};
}

// Colour changes make the shared radio images again.
void ResetRadioImages() {
  if (TwkRadioButtonImageList* list = kit_detail::ExistingRadioButtonImageList()) list->Reset();
}

}  // namespace

TwkLookAndFeelPaintersManager* wkLookAndFeelPaintersManager() { return gManager; }
TSize wkCheckButtonSize() { return gCheckButtonSize; }
TImageList* wkIndicatorImages() { return gIndicatorImages; }

TBitmap* wkScrollBarPatternBitmap(bool pressed) {
  TBitmap*& bitmap = gScrollBarPatterns[pressed ? 1 : 0];
  if (!bitmap) {
    bitmap = NewObject<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(8, 8);
  }
  return bitmap;
}

// --- manager

TwkLookAndFeelPaintersManager::TwkLookAndFeelPaintersManager() : FPainters(MakeOwned<TwkObjectList>(true)) {}

TwkLookAndFeelPaintersManager::~TwkLookAndFeelPaintersManager() {
  FListeners.clear();
  FPainters.reset();
}

void TwkLookAndFeelPaintersManager::AddListener(IwkLookAndFeelPainterListener* listener) {
  for (const auto& l : FListeners)
    if (l.Get() == listener) return;
  FListeners.emplace_back(listener);
}

void TwkLookAndFeelPaintersManager::RemoveListener(IwkLookAndFeelPainterListener* listener) {
  for (auto it = FListeners.begin(); it != FListeners.end(); ++it)
    if (it->Get() == listener) {
      FListeners.erase(it);
      return;
    }
}

TwkCustomLookAndFeelPainter* TwkLookAndFeelPaintersManager::GetItem(Integer index) const {
  return static_cast<TwkCustomLookAndFeelPainter*>(FPainters->Items(index));
}

bool TwkLookAndFeelPaintersManager::GetPainter(TwkLookAndFeelStyle style, TwkCustomLookAndFeelPainter*& painter) {
  for (Integer i = 0; i < Count(); ++i)
    if (GetItem(i)->LookAndFeelStyle() == style) {
      painter = GetItem(i);
      return true;
    }
  return false;
}

bool TwkLookAndFeelPaintersManager::GetPainter(const String& name, TwkCustomLookAndFeelPainter*& painter) {
  for (Integer i = 0; i < Count(); ++i)
    if (SameText(GetItem(i)->LookAndFeelName(), name)) {
      painter = GetItem(i);
      return true;
    }
  return false;
}

TwkCustomLookAndFeelPainter* TwkLookAndFeelPaintersManager::GetPainter(TwkLookAndFeelStyle style) {
  TwkCustomLookAndFeelPainter* painter = nullptr;
  return GetPainter(style, painter) ? painter : nullptr;
}

TwkCustomLookAndFeelPainter* TwkLookAndFeelPaintersManager::GetPainter(const String& name) {
  TwkCustomLookAndFeelPainter* painter = nullptr;
  return GetPainter(name, painter) ? painter : nullptr;
}

void TwkLookAndFeelPaintersManager::RefreshRoot() {
  if (TwkLookAndFeel* root = wkGlobalRootLookAndFeel()) root->Refresh();
}

bool TwkLookAndFeelPaintersManager::Register(TwkCustomLookAndFeelPainter* painter) {
  const String name = painter->LookAndFeelName();
  if (GetPainter(name)) {
    FreeObject(painter);
    return false;
  }
  // Sorted by name as the list's sort would put it: after every name that
  // does not compare greater.
  Integer index = 0;
  while (index < Count() && AnsiCompareStr(GetItem(index)->LookAndFeelName(), name) <= 0) ++index;
  FPainters->Insert(index, painter);
  RefreshRoot();
  const auto listeners = FListeners;
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) (*it)->PainterAdded(painter);
  return true;
}

bool TwkLookAndFeelPaintersManager::Unregister(const String& name) {
  TwkCustomLookAndFeelPainter* painter = GetPainter(name);
  if (!painter) return false;
  FPainters->Extract(painter);
  // The painter goes even when a listener fails.
  TScopeExit free([&] { FreeObject(painter); });
  RefreshRoot();
  const auto listeners = FListeners;
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) (*it)->PainterRemoved(painter);
  return true;
}

// --- unit start and end

void InitializeLookAndFeelPaintersUnit() {
  gManager = NewObject<TwkLookAndFeelPaintersManager>();
  gPaletteNotifier = new TwkSystemPaletteChangedNotifier(true);
  gPaletteNotifier->OnSystemPaletteChanged = TwkSystemPaletteChangedEvent(&ResetRadioImages);
  LoadIndicatorImages();
  wkUpdateScrollBarPatternBitmaps();
  ComputeCheckButtonSize();
  gManager->Register(NewObject<TwkFlatLookAndFeelPainter>());
  gManager->Register(NewObject<TwkOffice11LookAndFeelPainter>());
  gManager->Register(NewObject<TwkStandardLookAndFeelPainter>());
  gManager->Register(NewObject<TwkUltraFlatLookAndFeelPainter>());
  gManager->Register(NewObject<TwkWinXPLookAndFeelPainter>());
}

void FinalizeLookAndFeelPaintersUnit() {
  delete std::exchange(gPaletteNotifier, nullptr);
  for (TBitmap*& bitmap : gScrollBarPatterns) FreeObject(std::exchange(bitmap, nullptr));
  FreeObject(std::exchange(gIndicatorImages, nullptr));
  FreeObject(std::exchange(gManager, nullptr));
  kit_detail::FreeRadioButtonImageList();
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkLookAndFeelPaintersManager)
