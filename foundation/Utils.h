#pragma once
// Small stateless text, number, duration and clipboard helpers that the
// application, the trees and the log view share.

#include <cstdint>

#include "platform/rtl/Forward.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

namespace foundation {

// --- Text ------------------------------------------------------------------

// Blanks appended until the length reaches `width`; a longer text stays.
String PadRight(const String& text, Integer width);
// Every tag from a "<" to the first ">" removed, while the first ">" does
// not stand before the first "<".
String StripTags(const String& text);
// Appends `separator` (only when `text` is not empty) and then `addition`.
void AppendWithSeparator(String& text, const String& addition, const String& separator);
// Every character below 32 or equal to 127 replaced by `replacement`.
String ReplaceControlChars(const String& text, Char replacement);
// `c` appended unless the text already ends with it; an empty text stays empty.
String IncludeTrailingChar(const String& text, Char c);
// Every trailing occurrence of `c` removed.
String ExcludeTrailingChar(const String& text, Char c);

// --- Numbers and comparisons ------------------------------------------------

// Decimal digits grouped by "," in threes from the right; no locale consulted.
String IntToStrGrouped(Cardinal value);
// -1, 0 or 1.
Integer CompareInteger(Integer a, Integer b);
// 0 when equal; True sorts before False.
Integer CompareBoolean(bool a, bool b);
// "2 days 3h 0m 5s": once a larger unit shows, every smaller one shows too.
String FormatDuration(Integer seconds);
// A copy of `ifTrue` when the flag is set, else of `ifFalse`.
Variant IfThenVariant(bool flag, const Variant& ifTrue, const Variant& ifFalse);

// --- Clipboard --------------------------------------------------------------

// The custom clipboard formats, by kind: 1 "CF_TARVIX_ADDRESS", 2
// "CF_TARVIX_SUBNET", 3 "CF_TARVIX_SUBNET_STRUCTURE"; 0 for any other kind.
UINT ClipboardFormatOfKind(Integer kind);
// Puts the text on the clipboard and, for kind 1 to 3, an empty block under
// that kind's format. A clipboard held by someone else is tried three
// times, 100 ms and then 200 ms apart; the third failure raises ETarvixError.
void CopyTextToClipboard(const String& text, Integer kind);

// The foundation's start-up: registers the clipboard formats once.
void InitializeClipboardFormats();

}  // namespace foundation
