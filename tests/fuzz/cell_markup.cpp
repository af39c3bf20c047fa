// Arbitrary bytes as UTF-8 cell markup, drawn by the maker's tree on a
// 200x40 bitmap, stripped of its tags and split into search terms. None of
// them may raise (a bad colour value is swallowed by the renderer), the
// stripped text is never longer than the markup, and the terms hold no more
// than the text. A tag
// scan that is worse than linear shows as libFuzzer's timeout on long
// inputs.

#include <cstdint>
#include <string_view>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/Graphics.h"
#include "tests/fuzz/Check.h"
#include "ui/trees/LazyTrees.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ui::TTarvixLazyTree* tree = NewObject<ui::TTarvixLazyTree>(static_cast<TComponent*>(nullptr));
  static TBitmap* bitmap = [] {
    auto* b = new TBitmap();
    b->SetPixelFormat(pf32bit);
    b->SetSize(200, 40);
    return b;
  }();
  const String text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const Integer width = tree->DrawMarkupText(TRect{0, 0, 200, 40}, bitmap->Canvas(), text);
    Check(width >= 0, "a negative width");
    const String stripped = ui::StripMarkupTags(text);
    Check(stripped.size() <= text.size(), "stripping made the text longer");
    TOwned<TStringList> terms = MakeOwned<TStringList>();
    ui::SplitSearchTerms(text, terms.get());
    size_t termUnits = 0;
    for (Integer i = 0; i < terms->Count(); ++i) termUnits += terms->Strings(i).size();
    Check(termUnits <= text.size(), "the terms hold more than the text");
  } catch (...) {
    Check(false, "markup, stripping or the term split raised");
  }
  return 0;
}
