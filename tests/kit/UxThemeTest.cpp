// The visual-style binding without a library: every wrapper answers failure.

#include <gtest/gtest.h>

#include "kit/core/UxTheme.h"
#include "platform/rtl/Interfaces.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"

using namespace kit;

namespace {

TEST(UxThemeTest, WithoutTheLibraryEveryEntryAnswersFailure) {
  // An ASSERT, because the answers below hold only while no library is bound; with one, these null
  // handles would go to real functions.
  ASSERT_FALSE(qmUxThemeLoaded());
  const RECT r{0, 0, 10, 10};
  RECT content{};
  SIZE size{};
  COLORREF color = 0;
  MARGINS margins;
  // A made-up value that is not null and is not used as a DC. It lets the check after
  // BeginBufferedPaint see that the wrapper itself sets the output to null on failure.
  HDC paintDC = reinterpret_cast<HDC>(1);
  // Failure takes the form of the result type: null for a handle, E_FAIL for an HRESULT, false for
  // a yes-or-no question. Callers can thus use the wrappers without asking first whether the
  // library is there.
  EXPECT_EQ(kit::OpenThemeData(nullptr, u"Button"), nullptr);
  EXPECT_EQ(kit::CloseThemeData(nullptr), E_FAIL);
  EXPECT_EQ(kit::DrawThemeBackground(nullptr, nullptr, 1, 1, r), E_FAIL);
  EXPECT_EQ(kit::DrawThemeText(nullptr, nullptr, 1, 1, String(u"x"), 0, 0, r), E_FAIL);
  EXPECT_EQ(kit::GetThemeBackgroundContentRect(nullptr, nullptr, 1, 1, &r, &content), E_FAIL);
  EXPECT_EQ(kit::GetThemePartSize(nullptr, nullptr, 1, 1, TS_TRUE, size), E_FAIL);
  EXPECT_EQ(kit::DrawThemeEdge(nullptr, nullptr, 1, 1, &r, 0, 0, &content), E_FAIL);
  EXPECT_FALSE(kit::IsThemeBackgroundPartiallyTransparent(nullptr, 1, 1));
  EXPECT_EQ(kit::GetThemeColor(nullptr, 1, 1, 1, color), E_FAIL);
  EXPECT_EQ(kit::GetThemeMargins(nullptr, nullptr, 1, 1, 1, &r, margins), E_FAIL);
  EXPECT_EQ(kit::GetCurrentThemeName(nullptr, 0, nullptr, 0, nullptr, 0), E_FAIL);
  EXPECT_EQ(kit::BeginBufferedPaint(nullptr, &r, BPBF_TOPDOWNDIB, nullptr, &paintDC), nullptr);
  EXPECT_EQ(paintDC, nullptr);
  // Null is what the failed BeginBufferedPaint returned, so a caller that passes it on gets
  // E_FAIL.
  EXPECT_EQ(kit::EndBufferedPaint(nullptr, TRUE), E_FAIL);
  EXPECT_EQ(kit::BufferedPaintSetAlpha(nullptr, &r, 255), E_FAIL);
  EXPECT_EQ(kit::DrawThemeParentBackground(nullptr, nullptr, &r), E_FAIL);
  EXPECT_FALSE(kit::IsThemeActive());
}

}  // namespace
