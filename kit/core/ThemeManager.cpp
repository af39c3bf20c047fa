// The theme-handle cache and the theme-change receiver.
#include "kit/core/ThemeManager.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UtilityWindows.h"

namespace kit {

namespace {

// Keeps one theme handle per kind of themed object, opened on demand. This table gives the class
// name used when neither the caller nor the cache has one, so its order must match
// TqmThemedObjectType. A hidden window listens for theme and system colour changes; on either it
// closes the handles, reads afresh whether themes are active, and then tells the registered
// notificators. Handles are opened only while gThemesActive is set.
const char16_t* const kDefaultClassNames[25] = {
    u"Button", u"Clock", u"ComboBox", u"Edit", u"ExplorerBar", u"Header", u"ListBox", u"ListView", u"Menu",
    u"Page", u"Progress", u"Rebar", u"ScrollBar", u"Spin", u"StartPanel", u"Status", u"Tab", u"TaskBand",
    u"TaskBar", u"ToolBar", u"ToolTip", u"TrackBar", u"TrayNotify", u"TreeView", u"Window"};

struct TqmThemeData {
  HTHEME Theme = nullptr;
  // Survives qmCloseAllThemeHandles, so after a theme change the kind reopens with the same list;
  // qmCloseThemeHandle clears it.
  String ClassList;
};

TqmThemeData gThemes[25];
bool gThemesActive = false;

class TqmThemeChangedEventReceiver {
 public:
  TqmThemeChangedEventReceiver() { FWindowHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); }); }
  ~TqmThemeChangedEventReceiver() {
    DeallocateHWnd(FWindowHandle);
    gThemesActive = false;
  }
  HWND Handle() const { return FWindowHandle; }

 private:
  void WndProc(TMessage& message);
  HWND FWindowHandle;
};

TqmThemeChangedEventReceiver* gReceiver = nullptr;
std::vector<TqmThemeChangedNotificator*>* gNotificators = nullptr;  // not owned

void TqmThemeChangedEventReceiver::WndProc(TMessage& message) {
  message.Result = DefWindowProc(FWindowHandle, message.Msg, message.WParam, message.LParam);
  if (message.Msg != WM_THEMECHANGED && message.Msg != WM_SYSCOLORCHANGE) return;
  try {
    qmCloseAllThemeHandles();
    gThemesActive = kit::IsThemeActive() != 0;
    if (gNotificators) {
      // A listener may go away while it is told.
      const std::vector<TqmThemeChangedNotificator*> list = *gNotificators;
      // Looking each entry up in the live list skips one destroyed by an earlier listener. One
      // added during the loop waits for the next change.
      for (TqmThemeChangedNotificator* n : list)
        if (std::find(gNotificators->begin(), gNotificators->end(), n) != gNotificators->end()) n->FireThemeChanged();
    }
  } catch (...) {
    // An exception must not escape through a window procedure, so it ends here, and is reported
    // only if there is an application object.
    if (TApplication* app = Application()) app->HandleException(nullptr);
  }
  message.Result = 0;
}

}  // namespace

bool qmThemesAvailable(const TqmThemedObjectTypes& types) {
  if (!gThemesActive || !qmUxThemeLoaded()) return false;
  for (int t = 0; t < 25; ++t) {
    const auto type = static_cast<TqmThemedObjectType>(t);
    // Opens the kind as a side effect. qmOpenThemeHandle calls back with an empty set, which never
    // reaches this call, so the recursion stops there.
    if (types.Contains(type) && !qmOpenThemeHandle(type)) return false;
  }
  return true;
}

HTHEME qmOpenThemeHandle(TqmThemedObjectType type, const String& classList) {
  if (!qmThemesAvailable()) return nullptr;
  TqmThemeData& d = gThemes[type];
  if (d.Theme) {
    // An empty class list accepts whatever is open, even under a list other than the default.
    if (classList.empty() || UpperCase(classList) == UpperCase(d.ClassList)) return d.Theme;
    qmCloseThemeHandle(type);
  }
  String name = classList;
  if (name.empty()) name = d.ClassList.empty() ? String(kDefaultClassNames[type]) : d.ClassList;
  d.Theme = kit::OpenThemeData(nullptr, name.c_str());
  // A failed open forgets the name, so the next call without a list goes back to the default.
  d.ClassList = d.Theme ? name : String();
  return d.Theme;
}

HRESULT qmCloseThemeHandle(TqmThemedObjectType type) {
  if (!qmThemesAvailable()) return 1;
  TqmThemeData& d = gThemes[type];
  if (!d.Theme) return 0;
  const HRESULT result = kit::CloseThemeData(d.Theme);
  d.Theme = nullptr;
  d.ClassList.clear();
  return result;
}

void qmCloseAllThemeHandles() {
  for (TqmThemeData& d : gThemes) {
    if (!d.Theme) continue;
    kit::CloseThemeData(d.Theme);
    d.Theme = nullptr;
  }
}

bool qmIsStandardThemeFile() {
  if (!qmThemesAvailable()) return false;
  Char file[1024] = {};
  if (Failed(kit::GetCurrentThemeName(file, 1024, nullptr, 0, nullptr, 0))) return false;
  const String name = UpperCase(ExtractFileName(String(file)));
  return name == u"LUNA.MSSTYLES" || name == u"ROYALE.MSSTYLES";
}

String qmThemeClassListName(TqmThemedObjectType type) { return gThemes[type].ClassList; }

HWND qmThemeChangeReceiverHandle() { return gReceiver ? gReceiver->Handle() : nullptr; }

TqmThemeChangedNotificator::TqmThemeChangedNotificator() {
  // A notificator made before the unit is initialised, or without the library, is not registered
  // and is never told by the receiver.
  if (qmUxThemeLoaded() && gNotificators) gNotificators->push_back(this);
}

TqmThemeChangedNotificator::~TqmThemeChangedNotificator() {
  if (gNotificators) std::erase(*gNotificators, this);
}

void TqmThemeChangedNotificator::FireThemeChanged() {
  if (OnThemeChanged) OnThemeChanged();
}

void InitializeThemeManagerUnit() {
  for (TqmThemeData& d : gThemes) d = TqmThemeData{};
  gThemesActive = false;
  if (!qmUxThemeLoaded()) return;
  gThemesActive = kit::IsThemeActive() != 0;
  gReceiver = new TqmThemeChangedEventReceiver();
  gNotificators = new std::vector<TqmThemeChangedNotificator*>();
}

void FinalizeThemeManagerUnit() {
  if (gReceiver) {
    delete gReceiver;
    gReceiver = nullptr;
  }
  // Closing needs the library, which ends after this unit.
  for (TqmThemeData& d : gThemes) {
    // Deleting the receiver has cleared gThemesActive, so qmCloseThemeHandle would return 1 here
    // and leave the handle open.
    if (d.Theme) kit::CloseThemeData(d.Theme);
    d.Theme = nullptr;
  }
  delete gNotificators;
  gNotificators = nullptr;
}

}  // namespace kit
