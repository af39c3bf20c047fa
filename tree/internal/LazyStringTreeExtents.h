#pragma once
// The text extents a fit of the columns measured, by face and text: a fit
// measures every cell of every column, and most texts of a column recur
// (numbers, "Yes", a file type, a unit's name in each place it is used),
// each measure a walk of the font engine's tables under their lock.

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/vcl/Graphics.h"

namespace tree_detail {

// Faces are told apart by what the font's handle is made of, so that
// fonts differing only in their colour share one. A fit meets few faces;
// the last one found is tried first. Each column has a table of its own,
// so that a column of few texts finds them in a small one, and the texts
// are kept in large blocks rather than one allocation each.
class TFitExtents {
 public:
  // The extent measured before of the text in the font's face and the
  // column, or nil.
  const SIZE* Find(const TFont* font, Integer column, const String& text);
  // Keeps an extent for the face and column Find last looked in; past the
  // limit of texts kept, later ones (and any longer than a block) are
  // measured each time.
  void Add(const String& text, const SIZE& extent);

 private:
  using TTable = std::unordered_map<std::u16string_view, SIZE>;
  struct TFace {
    Integer Height;
    Integer Orientation;
    TFontStyles Style;
    TFontPitch Pitch;
    TFontCharset Charset;
    TFontQuality Quality;
    String Name;
    std::vector<TTable> Columns;  // by column + 1, for ColumnNone
  };
  static constexpr size_t MaxTexts = 100000;
  static constexpr size_t BlockChars = 32768;
  static bool SameFace(const TFace& face, const TFont* font);
  std::u16string_view Keep(const String& text);
  std::vector<TFace> FFaces;
  size_t FLast = 0;
  TTable* FTable = nullptr;  // borrowed: the table Find last looked in
  size_t FTexts = 0;
  std::vector<std::unique_ptr<Char[]>> FBlocks;
  size_t FBlockUsed = BlockChars;
};

}  // namespace tree_detail
