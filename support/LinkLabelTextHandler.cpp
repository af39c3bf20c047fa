/*
 * Lays out styled text runs word by word, wraps them at the right edge and draws them. Runs are
 * buffered until a space at a run's edge, a break or the end of the pass shows that the last word
 * is complete, because one word can span several runs of different style. EmptyBuffer then places
 * the buffered elements in order, moving the position from one to the next. Word widths are stored
 * on the string nodes, so a later pass can reuse them, and areas waiting for their starting point
 * are told it as their first string is laid out.
 */
#include "support/LinkLabelTextHandler.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

namespace support {

namespace {

bool StartsWithSpace(const String& s) { return !s.empty() && s.front() == u' '; }
bool FinishesWithSpace(const String& s) { return !s.empty() && s.back() == u' '; }

TPoint RootStart(TStringNode* node) { return node->Root() ? node->Root()->StartingPoint() : TPoint{}; }

}  // namespace

// ---------------------------------------------------------------------------
// Elements and lists

bool TStringElement::BeginsWithSpace() const { return StartsWithSpace(FNode->Text()); }
bool TStringElement::EndsWithSpace() const { return FinishesWithSpace(FNode->Text()); }

void TTextElementList::AddLineBreak() { Add(std::make_unique<TActionElement>(atLineBreak)); }
void TTextElementList::AddParagraphBreak() { Add(std::make_unique<TActionElement>(atParagraphBreak)); }
void TTextElementList::AddStringElement(TStringNode* node, TFontStyles style, TColor color) {
  Add(std::make_unique<TStringElement>(node, style, color));
}

void TNodeObserverList::AddObserver(const Ref<IStartingPosObserver>& observer, TAreaNode* parentNode,
                                    TStringNode* firstStringNode) {
  FList.push_back(std::make_unique<TNodeObserver>(TNodeObserver{observer, parentNode, firstStringNode}));
  // Counts the observers per string node, so that the lookup made for each laid-out string need
  // not search the list when nobody waits for it.
  ++FPending[firstStringNode];
}

Integer TNodeObserverList::IndexOfStringNode(TStringNode* node) const {
  if (!FPending.contains(node)) return -1;
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i]->FirstStringNode == node) return static_cast<Integer>(i);
  return -1;
}

void TNodeObserverList::RemoveObserver(TNodeObserver* item) {
  for (auto it = FList.begin(); it != FList.end(); ++it)
    if (it->get() == item) {
      // The count goes down before the erase, which frees item.
      if (auto p = FPending.find(item->FirstStringNode); p != FPending.end() && --p->second == 0) FPending.erase(p);
      FList.erase(it);
      return;
    }
}

// ---------------------------------------------------------------------------
// TWordEnumerator

TWordEnumerator::TWordEnumerator(const String& text) {
  Reset();
  SetText(text);
}

// Leaves the reading position alone; Reset moves it back to the first character.
void TWordEnumerator::SetText(const String& text) {
  FText = text;
  FCount = 0;
}

void TWordEnumerator::Reset() {
  FPos = 1;
  FCount = 0;
}

// A word includes the one space that ends it, and a further space is a word by itself: "a  b"
// gives "a ", " " and "b". Joined again, the words are the text unchanged.
String TWordEnumerator::GetNext(bool pop) {
  if (!HasNext()) throw ETextHandlerError(SNoMoreWords);
  const size_t start = static_cast<size_t>(FPos - 1);
  const size_t space = FText.find(u' ', start);
  const size_t end = space == String::npos ? FText.size() : space + 1;
  if (pop) {
    FPos = static_cast<Integer>(end) + 1;
    ++FCount;
  }
  return FText.substr(start, end - start);
}

String TWordEnumerator::PopNext() { return GetNext(true); }
String TWordEnumerator::PeekNext() { return GetNext(false); }

// ---------------------------------------------------------------------------
// TTextHandler

TTextHandler::TTextHandler(const TRect& rect, Integer initialX, Integer initialY, TCanvas* canvas)
    : FPosX(initialX), FPosY(initialY), FRect(rect), FCanvas(canvas) {
  TFont* font = canvas->Font();
  const TFontStyles old = font->Style();
  TScopeExit restore([&] { font->SetStyle(old); });
  // Measured without styles, so the line height doesn't depend on the style the canvas happens to
  // have.
  font->SetStyle({});
  FLineHeight = canvas->TextHeight(u"Yy");
}

void TTextHandler::TextOut(TStringNode* node, TFontStyles style, TColor color) {
  // A leading space proves the buffered word complete, so it is laid out before this run is added.
  // A trailing space completes this run too. "wo" followed by "rd " stays together until the
  // second call.
  if (StartsWithSpace(node->Text())) EmptyBuffer();
  FList.AddStringElement(node, style, color);
  if (FinishesWithSpace(node->Text())) EmptyBuffer();
}

void TTextHandler::DoLineBreak() {
  FList.AddLineBreak();
  EmptyBuffer();
}

void TTextHandler::DoParagraphBreak() {
  FList.AddParagraphBreak();
  EmptyBuffer();
}

void TTextHandler::AddStartingPosObserver(const Ref<IStartingPosObserver>& observer, TAreaNode* node) {
  auto* first = static_cast<TStringNode*>(node->GetFirstNodeOfClass(TStringNode::StaticClass()));
  FObservers.AddObserver(observer, node, first);
}

void TTextHandler::NotifyObservers(TStringNode* node) {
  // Several areas can begin with the same string, as in "<B><I>x", so the search repeats until
  // none is left. Observer and area are copied out first because removal frees the entry.
  for (Integer i = FObservers.IndexOfStringNode(node); i >= 0; i = FObservers.IndexOfStringNode(node)) {
    TNodeObserver* o = FObservers.Get(i);
    const Ref<IStartingPosObserver> observer = o->Observer;
    TAreaNode* area = o->ParentNode;
    FObservers.RemoveObserver(o);
    observer->StartingPosUpdated(FPosX, FPosY, area);
  }
}

void TTextHandler::EmptyBuffer() {
  // The elements go also when one of them raises: the buffer holds nodes of
  // a tree that may not outlive the failure.
  TScopeExit clear([&] { FList.Clear(); });
  for (Integer i = 0; i < FList.Count(); ++i) {
    TParentTextElement* e = FList.Get(i);
    if (auto* action = dynamic_cast<TActionElement*>(e)) {
      // Positions are relative to the root's starting point, so 0 is the left edge. With a line
      // height of 13, a line break moves y from 26 to 39 and a paragraph break to 52.
      FPosX = 0;
      FPosY += action->ActionType() == atLineBreak ? FLineHeight : 2 * FLineHeight;
    } else if (dynamic_cast<TStringElement*>(e)) {
      LayOut(i);
    } else {
      throw ETextHandlerError(SUnsupportedElement);
    }
  }
}

// Measures in the style the canvas font has now, so callers set that first. The cache is keyed by
// style alone and relies on the font's name and size staying the same for the handler's lifetime.
Integer TTextHandler::SpaceWidth() {
  // A space is as wide in every word of a style: measured once per style.
  const TFontStyles style = FCanvas->Font()->Style();
  for (const auto& [s, width] : FSpaceWidths)
    if (s == style) return width;
  const Integer width = FCanvas->TextWidth(u" ");
  FSpaceWidths.emplace_back(style, width);
  return width;
}

// Gives the width of the n-th word (from 1) of the run at index, including the parts of it in
// following runs. If "wo" is 14 wide and "rd" 12, "wo" is stored with 26 and "rd" adds no width of
// its own, so the wrapping decision is made once, for the whole word.
TWordInfo TTextHandler::MeasureWord(Integer index, const String& word, Integer n, bool moreWords) {
  auto* e = static_cast<TStringElement*>(FList.Get(index));
  TStringNode* node = e->Node();
  TWordInfo info;
  // The first word of a run that continues the previous one was measured
  // with that run's last word.
  const bool continued = node->FirstWordWidthRetrieved() && n == 1;
  if (!continued) {
    info.Width = FCanvas->TextWidth(word);
    ++FWordsMeasured;
  }
  info.SpaceInfo = TSpaceInfo{FinishesWithSpace(word), SpaceWidth()};
  if (moreWords || continued) return info;
  // The last word may go on in the runs that follow without a space.
  TFont* font = FCanvas->Font();
  // The look-ahead changes the font style, but LayOut goes on to measure and draw with this run's.
  TScopeExit restore([&] { font->SetStyle(e->Style()); });
  for (Integer j = index + 1; j < FList.Count(); ++j) {
    auto* prev = dynamic_cast<TStringElement*>(FList.Get(j - 1));
    auto* next = dynamic_cast<TStringElement*>(FList.Get(j));
    if (!prev || !next || prev->EndsWithSpace() || next->BeginsWithSpace()) break;
    font->SetStyle(next->Style());
    TWordEnumerator words(next->Node()->Text());
    const String first = words.HasNext() ? words.PopNext() : String();
    info.Width += FCanvas->TextWidth(first);
    ++FWordsMeasured;
    next->Node()->SetFirstWordWidthRetrieved(true);
    // The word now ends in this run, so its trailing space counts, in this run's style.
    if (j == FList.Count() - 1) info.SpaceInfo = TSpaceInfo{FinishesWithSpace(first), SpaceWidth()};
    // More words here mean that the first one ended with a space, so the joined word is complete.
    if (words.HasNext()) break;
  }
  return info;
}

void TTextHandler::LayOut(Integer index) {
  auto* e = static_cast<TStringElement*>(FList.Get(index));
  TStringNode* node = e->Node();
  const TPoint origin = RootStart(node);
  // Before any word moves the position. If the first word wraps, the area keeps the point before
  // the wrap, and a pass started there with the same rectangle wraps again in the same way.
  NotifyObservers(node);
  FCanvas->Font()->SetStyle(e->Style());
  FCanvas->Font()->SetColor(e->Color());
  TWordEnumerator words(node->Text());
  String line;
  Integer width = 0;
  node->ClearRects();
  while (words.HasNext()) {
    const String word = words.PopNext();
    const Integer n = words.GetCount();
    TWordInfo info;
    // A pass over one link doesn't have the runs after it in the buffer, so it needs the width
    // stored by the full pass to wrap at the same place.
    if (node->IsWordInfoInArray(n - 1)) {
      info = node->GetWordInfo(n - 1);
    } else {
      info = MeasureWord(index, word, n, words.HasNext());
      node->AddWordInfo(info.SpaceInfo, info.Width);
    }
    width += info.Width;
    // A trailing space may hang over the edge. With the right edge at 100, x at 60 and a space of
    // 3, a word of 43 gives 40 + 60 = 100 and wraps; one of 42 gives 99 and stays.
    const Integer effective = width - (info.SpaceInfo.LastWordEndsWithSpace ? info.SpaceInfo.SpaceWidth : 0);
    // Three words never wrap: a lone space, the first word at the rectangle's top left, which
    // would leave an empty line above it, and the continuation of a word begun in the previous
    // run.
    const bool full = effective + FPosX + origin.X >= FRect.Right && word != u" " &&
                      !(FPosX == FRect.Left && FPosY == FRect.Top && n == 1) &&
                      !(node->FirstWordWidthRetrieved() && n == 1);
    if (full) {
      FCanvas->TextOut(FPosX + origin.X, FPosY + origin.Y, TrimRight(line));
      // Rectangles leave out the origin that drawing adds, and include the trailing space that was
      // trimmed from the drawn text.
      node->AddRect(Rect(FPosX, FPosY, FPosX + FCanvas->TextWidth(line), FPosY + FLineHeight));
      line.clear();
      FPosX = 0;
      width = info.Width;
      FPosY += FLineHeight;
    } else if (node->FirstWordWidthRetrieved() && words.HasNext() && n == 1) {
      // A continued word brought no width with it; the words after it on this line need it in
      // their fit test.
      width += FCanvas->TextWidth(word);
    }
    line += word;
  }
  FCanvas->TextOut(FPosX + origin.X, FPosY + origin.Y, line);
  const Integer lineWidth = FCanvas->TextWidth(line);
  node->AddRect(Rect(FPosX, FPosY, FPosX + lineWidth, FPosY + FLineHeight));
  // The next run goes on right behind this one, on the same line.
  FPosX += lineWidth;
}

}  // namespace support

QM_CLASS_IMPL(support::TParentTextElement)

QM_CLASS_IMPL(support::TStringElement)

QM_CLASS_IMPL(support::TActionElement)

QM_CLASS_IMPL(support::TTextElementList)

QM_CLASS_IMPL(support::TNodeObserverList)

QM_CLASS_IMPL(support::TWordEnumerator)

QM_CLASS_IMPL(support::TTextHandler)

QM_CLASS_IMPL(support::ETextHandlerError)
