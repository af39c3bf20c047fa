// Units that only set up and clean up state of their own.
#include "kit/core/SmallUnits.h"

#include "kit/core/Classes.h"
#include "kit/core/Core.h"
#include "platform/rtl/Format.h"
#include "platform/win/Gdi.h"
#include "platform/win/Locale.h"

namespace kit {

HBRUSH wkNormalPatternBrush = nullptr;
HBRUSH wkBoldPatternBrush = nullptr;
int wkLocaleFirstDayOfWeek = 1;

namespace {

HBRUSH MakePatternBrush(const WORD (&rows)[8]) {
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return brush;
}

// The second date unit's list of owned objects. The third date unit's one
// global object is never set by anything here.
TwkObjectList* gDateObjects = nullptr;
TObject* gDateGlobalObject = nullptr;

}  // namespace

void InitializePatternBrushesUnit() {
  // Rows of a monochrome bitmap are word-aligned: one word a row.
  const WORD checker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  const WORD solid[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  wkNormalPatternBrush = MakePatternBrush(checker);
  wkBoldPatternBrush = MakePatternBrush(solid);
}

void FinalizePatternBrushesUnit() {
  if (wkNormalPatternBrush) DeleteObject(wkNormalPatternBrush);
  if (wkBoldPatternBrush) DeleteObject(wkBoldPatternBrush);
  wkNormalPatternBrush = wkBoldPatternBrush = nullptr;
}

int wkLocaleFirstDayOfWeekFromText(const String& text) {
  static const int kDays[7] = {1, 2, 3, 4, 5, 6, 0};
  const int n = StrToIntDef(text, 0);
  return n >= 0 && n < 7 ? kDays[n] : kDays[0];
}

void InitializeFirstDateUnit() {
  wkLocaleFirstDayOfWeek =
      wkLocaleFirstDayOfWeekFromText(qmGetLocaleString(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, u"0"));
}

void InitializeSecondDateUnit() { gDateObjects = NewObject<TwkObjectList>(true); }

void FinalizeSecondDateUnit() { FreeAndNil(gDateObjects); }

void FinalizeThirdDateUnit() { FreeAndNil(gDateGlobalObject); }

}  // namespace kit
