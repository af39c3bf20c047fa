// The nested busy cursor.

#include <gtest/gtest.h>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "ui/HourGlass.h"

TEST(HourGlassTest, OnlyTheOutermostHideRestoresTheDefaultCursor) {
  // Two Shows need two Hides: after the first the count is 1 and the cursor stays. The extra Hide
  // at the end leaves the count at 0, not at -1.
  ui::ShowHourGlass();
  ui::ShowHourGlass();
  EXPECT_EQ(Screen()->Cursor(), crHourGlass);
  ui::HideHourGlass();
  EXPECT_EQ(Screen()->Cursor(), crHourGlass);
  EXPECT_EQ(ui::HourGlassCount(), 1);
  ui::HideHourGlass();
  EXPECT_EQ(Screen()->Cursor(), crDefault);
  ui::HideHourGlass();  // one too many
  EXPECT_EQ(ui::HourGlassCount(), 0);
  EXPECT_EQ(Screen()->Cursor(), crDefault);
}
