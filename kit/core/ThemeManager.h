#pragma once
// One open theme handle per kind of themed object, opened on first use and
// closed when the theme or the system colours change; listeners hear of the
// change after the handles are closed, so they reopen what they need on
// their next paint.

#include <functional>

#include "kit/Forward.h"
#include "kit/core/UxTheme.h"
#include "platform/rtl/Sets.h"

namespace kit {

enum TqmThemedObjectType : uint8_t {
  totButton, totClock, totComboBox, totEdit, totExplorerBar, totHeader, totListBox, totListView, totMenu,
  totPage, totProgress, totRebar, totScrollBar, totSpin, totStartPanel, totStatus, totTab, totTaskBand,
  totTaskBar, totToolBar, totToolTip, totTrackBar, totTrayNotify, totTreeview, totWindow
};

}  // namespace kit

template <>
struct TSetTraits<kit::TqmThemedObjectType> {
  static constexpr int Count = 25;
};

namespace kit {

using TqmThemedObjectTypes = TSet<TqmThemedObjectType>;

// Themes are usable, and with a non-empty set every listed kind opens.
bool qmThemesAvailable(const TqmThemedObjectTypes& types = {});
// The kind's handle, opened on first use; 0 when themes are unavailable or
// opening fails. A class list other than the cached one (compared without
// regard to case) reopens the kind with it.
HTHEME qmOpenThemeHandle(TqmThemedObjectType type, const String& classList = String());
// 1 while themes are unavailable, 0 for a kind that is not open, else the
// library's answer.
HRESULT qmCloseThemeHandle(TqmThemedObjectType type);
void qmCloseAllThemeHandles();
bool qmIsStandardThemeFile();
// The class-list name a kind's handle was (or will be) opened with.
String qmThemeClassListName(TqmThemedObjectType type);

using TqmThemeChangedEvent = std::function<void()>;

class TqmThemeChangedNotificator {
 public:
  TqmThemeChangedNotificator();
  TqmThemeChangedNotificator(const TqmThemeChangedNotificator&) = delete;
  TqmThemeChangedNotificator& operator=(const TqmThemeChangedNotificator&) = delete;
  virtual ~TqmThemeChangedNotificator();
  virtual void FireThemeChanged();
  TqmThemeChangedEvent OnThemeChanged;
};

// The receiver's window, nil without the library: tests send it
// WM_THEMECHANGED.
HWND qmThemeChangeReceiverHandle();

void InitializeThemeManagerUnit();
void FinalizeThemeManagerUnit();

}  // namespace kit
