#pragma once
// The small units of the component base: the pattern brushes, the date
// units' start-up state, and the skin constants' tables.

#include "platform/win/WinTypes.h"

namespace kit {

// 8 x 8 monochrome pattern brushes: a 50 % checkerboard and a solid one.
extern HBRUSH wkNormalPatternBrush;
extern HBRUSH wkBoldPatternBrush;

// The locale's first day of the week as a day number with Sunday 0, from
// LOCALE_IFIRSTDAYOFWEEK (0 Monday ... 6 Sunday); unreadable text counts as
// Monday.
int wkLocaleFirstDayOfWeekFromText(const String& text);
extern int wkLocaleFirstDayOfWeek;

void InitializePatternBrushesUnit();
void FinalizePatternBrushesUnit();
void InitializeFirstDateUnit();
void InitializeSecondDateUnit();
void FinalizeSecondDateUnit();
void FinalizeThirdDateUnit();

}  // namespace kit
