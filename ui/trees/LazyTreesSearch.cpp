// The maker's tree: the search-term split, the filter over the top-level
// nodes, and the search comparison.

#include "platform/rtl/Strings.h"
#include "ui/internal/TreeScopes.h"
#include "ui/trees/LazyTrees.h"

using namespace tree;

namespace ui {

namespace {

bool IsBlank(Char c) { return c >= 1 && c <= 32; }

}  // namespace

void SplitSearchTerms(StringView text, TStrings* terms) {
  terms->Clear();
  // A NUL ends the text, as it ends the character walk the split is.
  const size_t end = std::min(text.find(u'\0'), text.size());
  size_t i = 0;
  while (i < end && IsBlank(text[i])) ++i;
  while (i < end) {
    String term;
    if (text[i] == u'"') {
      ++i;
      while (i < end) {
        if (text[i] == u'"') {
          if (i + 1 < end && text[i + 1] == u'"') {
            term += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        term += text[i++];
      }
    } else {
      const size_t start = i;
      while (i < end && text[i] > 32 && text[i] != u',') ++i;
      term.assign(text.substr(start, i - start));
    }
    terms->Add(term);
    while (i < end && IsBlank(text[i])) ++i;
    if (i < end && text[i] == u',') {
      if (i + 1 == end) terms->Add(String());
      ++i;
      while (i < end && IsBlank(text[i])) ++i;
    }
  }
}

bool HoldsEmptyTerm(const TStrings* terms) {
  for (Integer i = 0; i < terms->Count(); ++i)
    if (terms->Strings(i).empty()) return true;
  return false;
}

void TTarvixBaseCustomLazyTree::Search(const String& SearchText) {
  const String text = LowerCase(SearchText);
  // A term list with an empty term matched nothing, so the nodes it hid say
  // nothing about the next text: narrowing from it would never show a match.
  const bool narrowing = !FSearchText.empty() && StartsStr(FSearchText, text) && !HoldsEmptyTerm(FSearchStrings.get());
  FSearchText = text;
  SplitSearchTerms(text, FSearchStrings.get());
  ApplySearchFilter(narrowing);
}

void TTarvixBaseCustomLazyTree::ApplySearchFilter(bool onlyVisible) {
  {
    ui_detail::TTreeUpdate update(this);
    PLazyNode node = onlyVisible ? GetFirstVisible(nullptr) : GetFirstChild(nullptr);
    // Only the top level: the visible walk must not step into children.
    if (node && onlyVisible && node->Parent != RootNode()) node = nullptr;
    while (node) {
      PLazyNode next = onlyVisible ? GetNextVisibleSibling(node) : GetNextSibling(node);
      bool isMatch = true;
      if (FSearchStrings->Count() > 0) DoSearchComparison(node, FSearchStrings.get(), isMatch);
      SetIsVisible(node, isMatch);
      node = next;
    }
  }
  if (FocusedNode() && IsVisible(FocusedNode())) ScrollIntoView(FocusedNode(), true, false);
  Invalidate();
}

void TTarvixBaseCustomLazyTree::DoSearchComparison(PLazyNode Node, const TStrings* SearchTerms, bool& IsMatch) {
  if (SearchTerms && SearchTerms->Count() > 0 && OnSearchComparison) OnSearchComparison(this, Node, SearchTerms, IsMatch);
}

}  // namespace ui
