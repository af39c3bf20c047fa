#include "editor/WordWrap.h"

#include <algorithm>

#include "editor/SrcEdit.h"
#include "editor/TextDrawer.h"
#include "editor/Unicode.h"
#include "platform/rtl/Format.h"

namespace editor {

TSrcWordWrapPlugin::TSrcWordWrapPlugin(TCustomSrcEdit* aOwner) : fEditor(aOwner) {
  if (!aOwner) throw Exception(u"Owner of TSrcWordWrapPlugin must be a TCustomSrcEdit");
  Reset();
}

Integer TSrcWordWrapPlugin::RowCount() { return fLineCount > 0 ? fLineOffsets[static_cast<size_t>(fLineCount - 1)] : 0; }

Integer TSrcWordWrapPlugin::GetRowLength(Integer aRow) {
  if (aRow < 1 || aRow > RowCount()) throw EListError(Format(u"List index out of bounds (%d)", {aRow}));
  return fRowLengths[static_cast<size_t>(aRow - 1)];
}

// The capacities follow the design's steps of 256 lines and 512 rows; the
// arrays themselves grow geometrically, as a vector does, so that loading
// a file line by line copies each entry a bounded number of times.
void TSrcWordWrapPlugin::GrowLines(Integer Count) {
  if (Count <= fLineCapacity && fLineCapacity > 0) return;
  fLineCapacity = (Count / 256 + 1) * 256;
}

void TSrcWordWrapPlugin::GrowRows(Integer Count) {
  if (Count <= fRowCapacity && fRowCapacity > 0) return;
  fRowCapacity = (Count / 512 + 1) * 512;
}

void TSrcWordWrapPlugin::SplitLine(Integer aIndex, std::vector<uint16_t>& Rows) {
  Rows.clear();
  // Most lines hold neither a tab nor a wide glyph and fit one row: their
  // display form is the line itself, read where it is stored.
  const String& stored = fEditor->Lines()->LineRef(aIndex);
  TSrcTextDrawer* drawer = fEditor->TextDrawer();
  bool plain = true;
  for (Char c : stored)
    if (c == u'\t' || drawer->CellsOf(c) != 1) {
      plain = false;
      break;
    }
  if (plain && stored.size() <= fMaxRowLength) {
    Rows.push_back(static_cast<uint16_t>(stored.size()));
    return;
  }
  String display;
  if (!plain) display = fEditor->ExpandAtWideGlyphs(fEditor->Lines()->ExpandedStrings(aIndex));
  const String& s = plain ? stored : display;
  const Integer n = static_cast<Integer>(std::min<size_t>(s.size(), MaxInt));
  Integer start = 0;
  Integer end = start + fMaxRowLength;
  while (end < n) {
    // Before a word-break character, the break character starting the
    // next row, unless that would leave a row shorter than the minimum.
    Integer cut = start + fMaxRowLength;
    for (Integer p = end; p >= start + fMinRowLength + 1; --p)
      if (fEditor->IsWordBreakChar(s[static_cast<size_t>(p)])) {
        cut = p;
        break;
      }
    // A glyph's filler cells and the glyph stay in one row.
    while (cut - 1 > start && s[static_cast<size_t>(cut - 1)] == WideGlyphFiller) --cut;
    Rows.push_back(static_cast<uint16_t>(cut - start));
    start = cut;
    end = start + fMaxRowLength;
  }
  if (start < n || n == 0) Rows.push_back(static_cast<uint16_t>(n - start));
}

void TSrcWordWrapPlugin::WrapLines() {
  fLineOffsets.clear();
  fRowLengths.clear();
  const Integer lines = fEditor->Lines()->Count();
  if (lines == 0 || fMaxRowLength == 0) {
    fLineOffsets.shrink_to_fit();
    fRowLengths.shrink_to_fit();
    fLineCapacity = fRowCapacity = 0;
    fLineCount = 0;
    return;
  }
  GrowLines(lines);
  Integer rows = 0;
  for (Integer i = 0; i < lines; ++i) {
    SplitLine(i, fSplit);
    GrowRows(rows + static_cast<Integer>(fSplit.size()));
    fRowLengths.insert(fRowLengths.end(), fSplit.begin(), fSplit.end());
    rows += static_cast<Integer>(fSplit.size());
    fLineOffsets.push_back(rows);
  }
  fLineCount = lines;
}

void TSrcWordWrapPlugin::Reset() {
  const Integer chars = fEditor->CharsInWindow();
  Assert(chars >= 0, u"WordWrap: a negative window width");
  // Row lengths are 16 bits; no window is that wide in characters.
  fMaxRowLength = static_cast<uint16_t>(std::min(chars, 0xFFFF));
  fMinRowLength = static_cast<uint16_t>(fMaxRowLength - fMaxRowLength / 3);
  if (fMinRowLength == 0) fMinRowLength = 1;
  WrapLines();
}

void TSrcWordWrapPlugin::DisplayChanged() {
  if (std::min(fEditor->CharsInWindow(), 0xFFFF) != fMaxRowLength) Reset();
}

Integer TSrcWordWrapPlugin::ReWrapLine(Integer aIndex) {
  SplitLine(aIndex, fSplit);
  const Integer first = RowsBefore(aIndex);
  const Integer oldRows = fLineOffsets[static_cast<size_t>(aIndex)] - first;
  const Integer delta = static_cast<Integer>(fSplit.size()) - oldRows;
  GrowRows(RowCount() + std::max(delta, 0));
  const auto at = fRowLengths.begin() + first;
  const Integer common = std::min(oldRows, static_cast<Integer>(fSplit.size()));
  std::copy(fSplit.begin(), fSplit.begin() + common, at);
  if (delta < 0)
    fRowLengths.erase(at + common, at + oldRows);
  else if (delta > 0)
    fRowLengths.insert(at + common, fSplit.begin() + common, fSplit.end());
  for (size_t i = static_cast<size_t>(aIndex); i < static_cast<size_t>(fLineCount); ++i) fLineOffsets[i] += delta;
  return delta;
}

Integer TSrcWordWrapPlugin::LinesInserted(Integer aIndex, Integer aCount) {
  if (fMaxRowLength == 0) return 0;
  Assert(aIndex >= 0 && aIndex <= fLineCount && aCount > 0, u"WordWrap: lines inserted outside the wrapped lines");
  // The new lines' rows in one block, and the later lines' offsets moved
  // once for all of them, so that loading a file is linear in its lines.
  const Integer before = RowsBefore(aIndex);
  Integer added = 0;
  fInsertRows.clear();
  fInsertOffsets.clear();
  for (Integer i = aIndex; i < aIndex + aCount; ++i) {
    SplitLine(i, fSplit);
    fInsertRows.insert(fInsertRows.end(), fSplit.begin(), fSplit.end());
    added += static_cast<Integer>(fSplit.size());
    fInsertOffsets.push_back(before + added);
  }
  const std::vector<uint16_t>& rows = fInsertRows;
  const std::vector<Integer>& offsets = fInsertOffsets;
  GrowLines(fLineCount + aCount);
  GrowRows(RowCount() + added);
  fRowLengths.insert(fRowLengths.begin() + before, rows.begin(), rows.end());
  fLineOffsets.insert(fLineOffsets.begin() + aIndex, offsets.begin(), offsets.end());
  fLineCount += aCount;
  for (size_t i = static_cast<size_t>(aIndex + aCount); i < static_cast<size_t>(fLineCount); ++i)
    fLineOffsets[i] += added;
  return added;
}

Integer TSrcWordWrapPlugin::LinesDeleted(Integer aIndex, Integer aCount) {
  if (fMaxRowLength == 0) return 0;
  Assert(aIndex >= 0 && aCount > 0 && aIndex + aCount <= fLineCount, u"WordWrap: lines deleted outside the wrapped lines");
  const Integer s = RowsBefore(aIndex);
  const Integer e = fLineOffsets[static_cast<size_t>(aIndex + aCount - 1)];
  fRowLengths.erase(fRowLengths.begin() + s, fRowLengths.begin() + e);
  fLineOffsets.erase(fLineOffsets.begin() + aIndex, fLineOffsets.begin() + aIndex + aCount);
  fLineCount -= aCount;
  for (size_t i = static_cast<size_t>(aIndex); i < static_cast<size_t>(fLineCount); ++i) fLineOffsets[i] -= e - s;
  if (fLineCount == 0) WrapLines();
  return e - s;
}

Integer TSrcWordWrapPlugin::LinesPutted(Integer aIndex, Integer aCount) {
  if (fMaxRowLength == 0) return 0;
  Assert(aIndex >= 0 && aCount > 0 && aIndex + aCount <= fLineCount, u"WordWrap: lines rewritten outside the wrapped lines");
  Integer delta = 0;
  for (Integer i = aIndex; i < aIndex + aCount; ++i) delta += ReWrapLine(i);
  return delta;
}

TDisplayCoord TSrcWordWrapPlugin::BufferToDisplayPos(const TBufferCoord& aPos) {
  Assert(aPos.Char >= 1 && aPos.Line >= 1, u"WordWrap: a buffer position below 1");
  if (aPos.Line > fLineCount) return TDisplayCoord{aPos.Char, RowCount() + aPos.Line - fLineCount};
  const Integer first = RowsBefore(aPos.Line - 1);
  const Integer last = fLineOffsets[static_cast<size_t>(aPos.Line - 1)];
  Integer sum = 0;
  for (Integer row = first; row < last; ++row) {
    const Integer length = fRowLengths[static_cast<size_t>(row)];
    sum += length;
    if (sum >= aPos.Char) return TDisplayCoord{length + aPos.Char - sum, row + 1};
  }
  // Past the line's text: its last row, beyond the end.
  return TDisplayCoord{fRowLengths[static_cast<size_t>(last - 1)] + aPos.Char - sum, last};
}

TBufferCoord TSrcWordWrapPlugin::DisplayToBufferPos(const TDisplayCoord& aPos) {
  Assert(aPos.Column >= 1 && aPos.Row >= 1, u"WordWrap: a display position below 1");
  const Integer rows = RowCount();
  if (aPos.Row > rows) return TBufferCoord{aPos.Column, aPos.Row + fLineCount - rows};
  // The line whose rows hold the row: the first whose running count
  // reaches it.
  const auto it = std::lower_bound(fLineOffsets.begin(), fLineOffsets.end(), aPos.Row);
  const Integer line = static_cast<Integer>(it - fLineOffsets.begin());
  const Integer first = RowsBefore(line);
  Integer before = 0;
  for (Integer row = first; row < aPos.Row - 1; ++row) before += fRowLengths[static_cast<size_t>(row)];
  const bool lastRow = aPos.Row == *it;
  const Integer bound = lastRow ? fMaxRowLength + 1 : fRowLengths[static_cast<size_t>(aPos.Row - 1)] + 1;
  return TBufferCoord{std::min(aPos.Column, bound) + before, line + 1};
}

}  // namespace editor

QM_CLASS_IMPL(editor::TSrcWordWrapPlugin)
