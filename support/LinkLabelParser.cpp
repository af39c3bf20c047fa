/*
 * Scans the caption into begin tags, end tags and strings and builds the node tree by recursive
 * descent, one ParseNode call per open level. Parse sets up the enumerator that the levels of the
 * recursion share and drops it on leaving, also after an exception. A begin tag becomes a node
 * through the tag table and, if it can have children, opens a level. A DYNAMIC tag asks the
 * handler for markup instead, which a second parser turns into nodes that move under the place
 * holder.
 */
#include "support/LinkLabelParser.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"

namespace support {

namespace {

// The tag table: an entry ending in "=" also matches every tag that begins
// with the entry's text before the "=".
constexpr const char16_t* TagTable[] = {u"B", u"I", u"U", u"COLOR=", u"LINK=", u"BR", u"P", u"DYNAMIC"};

// Expects upper case and gives -1 for an unlisted tag. "LINK=home" matches entry 4 by its first
// four characters, while "BR" passes "B", which matches only exactly, and ends at 5.
// CreateNodeFromTag switches on these positions, so a change of order in the table needs new case
// numbers there.
int TagIndex(const String& upperTag) {
  for (int i = 0; i < static_cast<int>(std::size(TagTable)); ++i) {
    StringView entry = TagTable[i];
    if (upperTag == entry) return i;
    if (entry.back() == u'=' && StringView(upperTag).substr(0, entry.size() - 1) == entry.substr(0, entry.size() - 1))
      return i;
  }
  return -1;
}

// A colour that can't be converted gives clNone, so one bad tag doesn't end the parse.
TColor ReadColor(const String& value) {
  try {
    return StringToColor(value);
  } catch (const EConvertError&) {
    return clNone;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TElementEnumerator

bool TElementEnumerator::IsEndReached() { return static_cast<Integer>(FText.size()) < FPosInText; }

void TElementEnumerator::PopNextElement(TElement& element) { GetNextElement(element, true); }

void TElementEnumerator::PeekNextElement(TElement& element) { GetNextElement(element, false); }

void TElementEnumerator::GetNextElement(TElement& element, bool pop) {
  if (IsEndReached()) throw EParserError(SNoMoreElements);
  // Scans only when the position has moved since the last scan; a pop after a peek finds both
  // equal and takes the cached element. In "<B>x" the tag text is "B" and the next position 4.
  if (FPosInText != FOldPosInText) {
    FOldPosInText = FPosInText;
    const Integer len = static_cast<Integer>(FText.size());
    // 1-based positions, as the element positions are kept.
    auto at = [&](Integer pos) { return FText[static_cast<size_t>(pos - 1)]; };
    const Integer pos = FPosInText;
    if (at(pos) == u'<') {
      const bool endTag = pos < len && at(pos + 1) == u'/';
      FCachedElement.Kind = endTag ? ekEndTag : ekBeginTag;
      const Integer start = pos + (endTag ? 2 : 1);
      Integer i = start;
      while (i < len && at(i) != u'>') ++i;
      FCachedElement.Text = i > start ? FText.substr(static_cast<size_t>(start - 1), static_cast<size_t>(i - start)) : String();
      FNewPosInText = i + 1;
    } else {
      size_t next = FText.find(u'<', static_cast<size_t>(pos - 1));
      if (next == String::npos) next = FText.size();
      FCachedElement.Kind = ekString;
      FCachedElement.Text = FText.substr(static_cast<size_t>(pos - 1), next - static_cast<size_t>(pos - 1));
      FNewPosInText = static_cast<Integer>(next) + 1;
    }
  }
  element = FCachedElement;
  if (pop) FPosInText = FNewPosInText;
}

// ---------------------------------------------------------------------------
// TDefaultParser

std::unique_ptr<TNodeTree> TDefaultParser::Parse(const String& text) {
  auto tree = std::make_unique<TNodeTree>();
  FEnum = Ref<IElementEnumerator>(NewObject<TElementEnumerator>(TStringTools::RemoveCRLF(text)));
  TScopeExit release([this] { FEnum = nullptr; });
  ParseNode(tree->Root());
  return tree;
}

std::unique_ptr<TNodeTree> TDefaultParser::Parse(TStringList* list) { return Parse(list->Text()); }

void TDefaultParser::SetElementEnumerator(const Ref<IElementEnumerator>& newEnum) {
  if (newEnum) FEnum = newEnum;
}

TNode* TDefaultParser::CreateNodeFromTag(const String& tag) {
  const int index = TagIndex(AnsiUpperCase(tag));
  const size_t eq = tag.find(u'=');
  // Cut from the tag as written, not from its upper-case copy, so a link parameter keeps its case.
  // Only the first "=" separates: "LINK=a=b" gives "a=b".
  const String value = eq == String::npos ? String() : tag.substr(eq + 1);
  switch (index) {
    case 0:
      return NewObject<TStyleNode>(fsBold);
    case 1:
      return NewObject<TStyleNode>(fsItalic);
    case 2:
      return NewObject<TStyleNode>(fsUnderline);
    case 3:
      return NewObject<TColorNode>(ReadColor(value));
    case 4: {
      auto* link = NewObject<TLinkNode>();
      link->SetParam(value);
      return link;
    }
    case 5:
      return NewObject<TActionNode>(atLineBreak);
    case 6:
      return NewObject<TActionNode>(atParagraphBreak);
    case 7:
      return NewObject<TDynamicNode>();
    default:
      return NewObject<TUnknownNode>(tag);
  }
}

void TDefaultParser::ParseNode(TParentNode* node, Integer depth) {
  if (depth > MaxNestingDepth) throw EParserError(SNestingTooDeep);
  TElement element;
  while (!FEnum->IsEndReached()) {
    FEnum->PeekNextElement(element);
    // The end tag stays unread here and is popped once after the loop, so it closes this level and
    // no outer one. In "<B>x</B>y" the inner call takes "x" and the end tag, and "y" goes to the
    // caller's node.
    if (element.Kind == ekEndTag) break;
    FEnum->PopNextElement(element);
    TNode* child;
    if (element.Kind == ekBeginTag) child = CreateNodeFromTag(element.Text);
    else if (element.Kind == ekString) child = NewObject<TStringNode>(element.Text);
    else throw EParserError(SUnsupportedState);
    TRootNode* root = node->GetNodeType() == ntRootNode ? static_cast<TRootNode*>(node) : node->Root();
    // Attached before its own children are parsed: they take their root from it, and the tree can
    // free it if a deeper level raises.
    node->AddChild(child, root);
    // Tested before the general parent case: a place holder opens no level, so the text after it
    // becomes its sibling, not its child.
    if (auto* dynamic = NodeCast<TDynamicNode>(child)) {
      HandleDynamicTag(dynamic);
    } else if (element.Kind == ekBeginTag) {
      if (auto* parent = NodeCast<TParentNode>(child)) ParseNode(parent, depth + 1);
    }
  }
  if (!FEnum->IsEndReached()) FEnum->PopNextElement(element);
}

void TDefaultParser::HandleDynamicTag(TDynamicNode* node) {
  if (!FDynamicNodeHandler) return;
  String source;
  FDynamicNodeHandler->SupplyDynamicSource(source, node);
  if (!source.empty()) AddSourceTreeToDynamicNode(node, source);
}

namespace {
// Points a moved subtree at its new root, since the root it was parsed under is destroyed with the
// temporary tree.
void SetRootBelow(TParentNode* node, TRootNode* root) {
  TNodeList& children = node->Children();
  for (Integer i = 0; i < children.Count(); ++i) {
    children[i]->SetRoot(root);
    if (auto* p = NodeCast<TParentNode>(children[i])) SetRootBelow(p, root);
  }
}
}  // namespace

void TDefaultParser::AddSourceTreeToDynamicNode(TDynamicNode* node, const String& source) {
  std::unique_ptr<TNodeTree> tree;
  {
    // A parser of its own, because this can run in the middle of ParseNode, where a nested Parse
    // would replace and then clear the shared FEnum. If it raises, node is still unchanged.
    Ref<IParser> parser(NewObject<TDefaultParser>());
    tree = parser->Parse(source);
  }
  TRootNode* from = tree->Root();
  // The temporary tree dies at the end of this method and must not take the moved nodes with it.
  from->SetOwnsChildren(false);
  TNodeList& children = from->Children();
  for (Integer i = 0; i < children.Count(); ++i) {
    TNode* child = children[i];
    node->AddChild(child, node->Root());
    if (auto* p = NodeCast<TParentNode>(child)) SetRootBelow(p, node->Root());
  }
}

}  // namespace support

QM_CLASS_IMPL(support::TElementEnumerator)
QM_CLASS_IMPL(support::TDefaultParser)
