#pragma once
// The link label's caption markup: text with tags in angle brackets (B, I,
// U, COLOR=, LINK=, BR, P, DYNAMIC), turned into a node tree. An end tag
// closes the innermost open level whatever its name.

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Forward.h"
#include "support/LinkLabelTree.h"

namespace support {

inline constexpr const char16_t* SNoMoreElements = u"TElementEnumerator.GetNextElement: No more elements to return";
inline constexpr const char16_t* SUnsupportedState = u"TDefaultParser.ParseNode: Unsupported state";
inline constexpr const char16_t* SNestingTooDeep = u"TDefaultParser.ParseNode: Nesting too deep";

// Tags open at most this many levels: each level is a recursion of the
// parser and of every later walk of the tree.
inline constexpr Integer MaxNestingDepth = 256;

enum TElementKind : uint8_t { ekBeginTag, ekEndTag, ekString };

struct TElement {
  TElementKind Kind = ekString;
  String Text;  // the tag text between the brackets, or the string's text
};

struct IElementEnumerator : virtual IInterface {
  virtual void PopNextElement(TElement& element) = 0;
  virtual void PeekNextElement(TElement& element) = 0;
  virtual bool IsEndReached() = 0;
};

// Scans the text element by element; a peek is cached, so that the pop
// after it does not scan again.
class TElementEnumerator : public TInterfacedObject, public virtual IElementEnumerator {
  QM_CLASS(TElementEnumerator, TInterfacedObject)
 public:
  explicit TElementEnumerator(const String& text) : FText(text) {}
  // EParserError "TElementEnumerator.GetNextElement: No more elements to
  // return" at the end.
  void PopNextElement(TElement& element) override;
  void PeekNextElement(TElement& element) override;
  bool IsEndReached() override;

 private:
  void GetNextElement(TElement& element, bool pop);

  String FText;
  Integer FPosInText = 1;  // 1-based
  Integer FOldPosInText = -1;
  TElement FCachedElement;
  Integer FNewPosInText = 0;
};

struct IDynamicNodeHandler : virtual IInterface {
  virtual void SupplyDynamicSource(String& source, TDynamicNode* node) = 0;
};

struct IParser : virtual IInterface {
  // A new tree, the caller's; EParserError for markup nested deeper than
  // MaxNestingDepth, with nothing left over.
  virtual std::unique_ptr<TNodeTree> Parse(const String& text) = 0;
  virtual std::unique_ptr<TNodeTree> Parse(TStringList* list) = 0;
  virtual void SetDynamicNodeHandler(const Ref<IDynamicNodeHandler>& handler) = 0;
  virtual void AddSourceTreeToDynamicNode(TDynamicNode* node, const String& source) = 0;
};

class TDefaultParser : public TInterfacedObject, public virtual IParser {
  QM_CLASS(TDefaultParser, TInterfacedObject)
 public:
  std::unique_ptr<TNodeTree> Parse(const String& text) override;
  std::unique_ptr<TNodeTree> Parse(TStringList* list) override;
  void SetDynamicNodeHandler(const Ref<IDynamicNodeHandler>& handler) override { FDynamicNodeHandler = handler; }
  // Parses source without a dynamic node handler and moves what it gives
  // under node.
  void AddSourceTreeToDynamicNode(TDynamicNode* node, const String& source) override;
  void SetElementEnumerator(const Ref<IElementEnumerator>& newEnum);

 protected:
  // The node of a begin tag, by the tag table; TUnknownNode for the rest.
  virtual TNode* CreateNodeFromTag(const String& tag);
  virtual void HandleDynamicTag(TDynamicNode* node);
  void ParseNode(TParentNode* node, Integer depth = 0);

 private:
  Ref<IElementEnumerator> FEnum;
  Ref<IDynamicNodeHandler> FDynamicNodeHandler;
};

}  // namespace support
