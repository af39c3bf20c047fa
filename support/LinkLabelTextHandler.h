#pragma once
// The link label's text layout: runs of text broken into words, wrapped at
// the right edge of a rectangle, drawn line piece by line piece, with the
// rectangles of each piece recorded on its string node. Runs that touch
// without a space between them are buffered together, so that a word split
// across runs ('bo' + bold 'ld') wraps as one word. Each word is measured
// once: the widths stay on the string nodes until the caller clears them.

#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/Interfaces.h"
#include "platform/vcl/Graphics.h"
#include "support/LinkLabelTree.h"

namespace support {

QM_EXCEPTION(ETextHandlerError, EAuxException)

inline constexpr const char16_t* SNoMoreWords = u"TWordEnumerator.GetNext: No more words to return";
inline constexpr const char16_t* SUnsupportedElement =
    u"TTextHandler.EmptyBuffer: Unsupported TParentTextElement descendant encountered";

class TParentTextElement : public TObject {
  QM_CLASS(TParentTextElement, TObject)
};

class TStringElement : public TParentTextElement {
  QM_CLASS(TStringElement, TParentTextElement)
 public:
  // node: borrowed from the tree being drawn.
  TStringElement(TStringNode* node, TFontStyles style, TColor color) : FNode(node), FStyle(style), FColor(color) {}
  TStringNode* Node() const { return FNode; }
  TFontStyles Style() const { return FStyle; }
  TColor Color() const { return FColor; }
  bool BeginsWithSpace() const;
  bool EndsWithSpace() const;

 private:
  TStringNode* FNode;
  TFontStyles FStyle;
  TColor FColor;
};

class TActionElement : public TParentTextElement {
  QM_CLASS(TActionElement, TParentTextElement)
 public:
  explicit TActionElement(TActionType actionType) : FActionType(actionType) {}
  TActionType ActionType() const { return FActionType; }

 private:
  TActionType FActionType;
};

class TTextElementList : public TObject {
  QM_CLASS(TTextElementList, TObject)
 public:
  void AddLineBreak();
  void AddParagraphBreak();
  void AddStringElement(TStringNode* node, TFontStyles style, TColor color);
  // Appends an element of any kind; the list owns it.
  void Add(std::unique_ptr<TParentTextElement> element) { FList.push_back(std::move(element)); }
  TParentTextElement* Get(Integer index) const { return FList[static_cast<size_t>(index)].get(); }
  Integer Count() const { return static_cast<Integer>(FList.size()); }
  void Clear() { FList.clear(); }

 private:
  std::vector<std::unique_ptr<TParentTextElement>> FList;
};

struct IStartingPosObserver : virtual IInterface {
  virtual void StartingPosUpdated(Integer x, Integer y, TAreaNode* node) = 0;
};

struct TNodeObserver {
  Ref<IStartingPosObserver> Observer;
  TAreaNode* ParentNode = nullptr;       // borrowed from the tree
  TStringNode* FirstStringNode = nullptr;  // borrowed from the tree
};

class TNodeObserverList : public TObject {
  QM_CLASS(TNodeObserverList, TObject)
 public:
  void AddObserver(const Ref<IStartingPosObserver>& observer, TAreaNode* parentNode, TStringNode* firstStringNode);
  TNodeObserver* Get(Integer index) const { return FList[static_cast<size_t>(index)].get(); }
  Integer Count() const { return static_cast<Integer>(FList.size()); }
  // The first record under node, else -1.
  Integer IndexOfStringNode(TStringNode* node) const;
  // Removes the record and releases its observer.
  void RemoveObserver(TNodeObserver* item);

 private:
  // Records come and go in document order, mostly at the front; the counts
  // by string node answer at once for the many nodes nobody waits for, so
  // that a long caption lays out in linear time.
  std::deque<std::unique_ptr<TNodeObserver>> FList;
  std::unordered_map<TStringNode*, Integer> FPending;
};

struct IWordEnumerator : virtual IInterface {
  virtual void SetText(const String& text) = 0;
  virtual String GetText() = 0;
  virtual Integer GetCount() = 0;
  virtual String PopNext() = 0;
  virtual String PeekNext() = 0;
  virtual bool HasNext() = 0;
  virtual void Reset() = 0;
};

// A word runs up to and including the next space, or to the end: words keep
// their one trailing space, and a second space in a row is a word (" ").
class TWordEnumerator : public TInterfacedObject, public virtual IWordEnumerator {
  QM_CLASS(TWordEnumerator, TInterfacedObject)
 public:
  explicit TWordEnumerator(const String& text);
  // Keeps the position; the count starts again.
  void SetText(const String& text) override;
  String GetText() override { return FText; }
  // Words popped so far.
  Integer GetCount() override { return FCount; }
  // ETextHandlerError "TWordEnumerator.GetNext: No more words to return" at
  // the end, as PeekNext.
  String PopNext() override;
  String PeekNext() override;
  bool HasNext() override { return static_cast<Integer>(FText.size()) >= FPos; }
  void Reset() override;

 private:
  String GetNext(bool pop);

  Integer FPos = 1;  // 1-based position of the next word
  String FText;
  Integer FCount = 0;
};

struct ITextHandler : virtual IInterface {
  virtual Integer GetPosX() = 0;
  virtual Integer GetPosY() = 0;
  virtual Integer GetLineHeight() = 0;
  virtual TCanvas* GetCanvas() = 0;
  virtual void TextOut(TStringNode* node, TFontStyles style, TColor color) = 0;
  virtual void DoParagraphBreak() = 0;
  virtual void DoLineBreak() = 0;
  virtual void EmptyBuffer() = 0;
  virtual Integer GetTextHeight() = 0;
  virtual bool IsPosCurrent() = 0;
  virtual void AddStartingPosObserver(const Ref<IStartingPosObserver>& observer, TAreaNode* node) = 0;
};

class TTextHandler : public TInterfacedObject, public virtual ITextHandler {
  QM_CLASS(TTextHandler, TInterfacedObject)
 public:
  // The pen starts at (initialX, initialY), relative to the root's starting
  // point; the line height is that of "Yy" in the plain style. canvas:
  // borrowed for the pass.
  TTextHandler(const TRect& rect, Integer initialX, Integer initialY, TCanvas* canvas);

  Integer GetPosX() override { return FPosX; }
  Integer GetPosY() override { return FPosY; }
  Integer GetLineHeight() override { return FLineHeight; }
  TCanvas* GetCanvas() override { return FCanvas; }
  void TextOut(TStringNode* node, TFontStyles style, TColor color) override;
  void DoParagraphBreak() override;
  void DoLineBreak() override;
  // Lays out and draws what is buffered, then empties the buffer.
  void EmptyBuffer() override;
  Integer GetTextHeight() override { return FPosY + FLineHeight; }
  bool IsPosCurrent() override { return FList.Count() == 0; }
  // Tells observer where node's first text begins when it is laid out;
  // never, when node holds no text.
  void AddStartingPosObserver(const Ref<IStartingPosObserver>& observer, TAreaNode* node) override;

  // How many words were measured on the canvas: each word once, however
  // many passes lay it out.
  Integer WordsMeasured() const { return FWordsMeasured; }

 protected:
  TTextElementList& Buffer() { return FList; }

 private:
  void LayOut(Integer index);
  TWordInfo MeasureWord(Integer index, const String& word, Integer n, bool moreWords);
  void NotifyObservers(TStringNode* node);
  Integer SpaceWidth();

  Integer FPosX;
  Integer FPosY;
  TTextElementList FList;
  TRect FRect;
  TCanvas* FCanvas;
  Integer FLineHeight = 0;
  TNodeObserverList FObservers;
  Integer FWordsMeasured = 0;
  std::vector<std::pair<TFontStyles, Integer>> FSpaceWidths;
};

}  // namespace support
