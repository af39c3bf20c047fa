#pragma once
// A stand-in visual-style library for the theme tests: registered as
// "uxtheme.dll" while a test runs, with the theme units started again over
// it and restarted without it afterwards. Theme handles are the class
// names' own numbers, so a test sees which list a handle was opened with;
// a class listed in MissingClasses does not open.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kit/core/Office11.h"
#include "kit/core/ThemeManager.h"
#include "kit/core/UxTheme.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Modules.h"

struct TFakeUxThemeState {
  std::vector<String> Opened;  // the class lists asked for, in order
  std::vector<HANDLE> Closed;
  std::set<String> MissingClasses;  // upper case
  std::vector<String> Handles;      // index + 1 is the handle
  String FileName = u"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles";
  String ColorName = u"NormalColor";
  BOOL Active = TRUE;
};

inline TFakeUxThemeState& FakeUxTheme() {
  static TFakeUxThemeState state;
  return state;
}

namespace fake_uxtheme {
inline HANDLE OpenThemeData(HWND, LPCWSTR classList) {
  TFakeUxThemeState& s = FakeUxTheme();
  s.Opened.push_back(classList);
  if (s.MissingClasses.count(UpperCase(String(classList)))) return nullptr;
  s.Handles.push_back(classList);
  return reinterpret_cast<HANDLE>(s.Handles.size());
}
inline HRESULT CloseThemeData(HANDLE theme) {
  FakeUxTheme().Closed.push_back(theme);
  return 0;
}
inline BOOL IsThemeActive() { return FakeUxTheme().Active; }
inline HRESULT GetCurrentThemeName(LPWSTR file, int fileChars, LPWSTR color, int colorChars, LPWSTR, int) {
  const TFakeUxThemeState& s = FakeUxTheme();
  auto put = [](LPWSTR to, int n, const String& text) {
    if (!to || n <= 0) return;
    const size_t k = std::min(text.size(), static_cast<size_t>(n - 1));
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(k), to);
    to[k] = 0;
  };
  put(file, fileChars, s.FileName);
  put(color, colorChars, s.ColorName);
  return 0;
}
}  // namespace fake_uxtheme

// Restarts the theme units over the fake library (and without it at the end).
class TFakeUxThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeUxTheme() = TFakeUxThemeState{};
    RegisterModuleEntries(u"uxtheme.dll",
                          {{"OpenThemeData", ModuleProc(&fake_uxtheme::OpenThemeData)},
                           {"CloseThemeData", ModuleProc(&fake_uxtheme::CloseThemeData)},
                           {"IsThemeActive", ModuleProc(&fake_uxtheme::IsThemeActive)},
                           {"GetCurrentThemeName", ModuleProc(&fake_uxtheme::GetCurrentThemeName)}});
    RestartThemeUnits();
  }
  void TearDown() override {
    UnregisterModule(u"uxtheme.dll");
    RestartThemeUnits();
    kit::qmOffice11SetUpColors();
  }
  static void RestartThemeUnits() {
    kit::FinalizeThemeManagerUnit();
    kit::FinalizeUxThemeUnit();
    kit::InitializeUxThemeUnit();
    kit::InitializeThemeManagerUnit();
  }
};
