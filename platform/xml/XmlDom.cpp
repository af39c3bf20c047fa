// The node tree of the XML document model: building, walking, names,
// attributes and path selection. Loading and saving live in XmlDomLoad.cpp
// and XmlDomSave.cpp.
#include "platform/xml/XmlDom.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"

namespace {

// Keeps an XML document as a tree of linked nodes that one document owns, and refuses names,
// characters and nesting that could not be read back. New nodes hang under a hidden holder until
// they are inserted, and removed ones go back to it, so the document and the holder between them
// reach each node in use. Insertion and removal run through Link and Unlink, which keep the
// sibling pointers and the parent's lazy name index in step. Lookups and path selection read the
// same links, walking in document order without recursion. The checks come before the changes they
// guard, so a refused name, value or insertion leaves existing content as it was.
const String kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";

// Decodes the code point at s[i] and moves i past it; -1 for a lone surrogate.
int32_t NextCodePoint(StringView s, size_t& i) {
  Char c = s[i++];
  if (c >= 0xD800 && c <= 0xDBFF) {
    if (i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
      Char low = s[i++];
      return 0x10000 + ((static_cast<int32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
    }
    return -1;
  }
  if (c >= 0xDC00 && c <= 0xDFFF) return -1;
  return c;
}

// The -1 that NextCodePoint gives for a lone surrogate lies outside each range, so it fails here
// without a test of its own. Of the control characters below 0x20 only tab, line feed and carriage
// return pass.
bool IsXmlChar(int32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The gaps are deliberate in XML's own table: 0xD7 and 0xF7 (the multiplication and division
// signs) and 0x37E are not name characters. The colon passes here, so callers that care about
// prefixes must handle it first.
bool IsNameStartChar(int32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(int32_t c) {
  return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// An XML name that namespaces accept too: at most one colon, with a name on
// both sides of it. The reader refuses anything else, so the writer must not
// produce it.
bool IsQualifiedName(StringView name) {
  // `start` is true where a name part must begin. "a:b" ends with it false and passes; "a:" ends
  // with it true and fails; ":a" and "a::b" meet a colon while it is true; "a:b:c" fails on the
  // second colon. The colon is tested before the character classes because IsNameStartChar would
  // let it through.
  if (name.empty()) return false;
  size_t i = 0;
  bool start = true;
  int colons = 0;
  while (i < name.size()) {
    int32_t c = NextCodePoint(name, i);
    if (c == ':') {
      if (start || ++colons > 1) return false;
      start = true;
      continue;
    }
    if (start ? !IsNameStartChar(c) : !IsNameChar(c)) return false;
    start = false;
  }
  return !start;
}

String Quoted(StringView s) { return u"\"" + String(s) + u"\""; }

// The bytes of the UTF-8 form (a surrogate pair is four, two for each half).
size_t Utf8Size(StringView s) {
  size_t n = 0;
  for (Char c : s) n += c < 0x80 ? 1 : c < 0x800 ? 2 : (c >= 0xD800 && c <= 0xDFFF) ? 2 : 3;
  return n;
}

// The parser reads no longer name: a longer one would be written and then
// refuse the whole file.
constexpr size_t kMaxNameBytes = 50000;

// The limit counts UTF-8 bytes, not UTF-16 units: 20,000 characters of three bytes each are 60,000
// bytes and too long. As length is tested first, an overlong name is never copied into the message
// of the second test.
void CheckName(StringView name, const char16_t* what) {
  if (Utf8Size(name) > kMaxNameBytes)
    throw EXmlError(Format(u"The %s name is too long to be stored in XML (more than %d bytes)",
                           {what, static_cast<Integer>(kMaxNameBytes)}));
  if (!IsQualifiedName(name)) throw EXmlError(Format(u"Invalid %s name %s", {what, Quoted(name)}));
}

void CheckChars(StringView text) {
  size_t i = 0;
  while (i < text.size()) {
    // The start of the code point is kept because NextCodePoint has moved i on by the time the
    // error is made, and because a lone surrogate comes back as -1 and has to be reported from the
    // text itself. The position is 1-based and counts UTF-16 units: a 0x01 after "ab" is "#x0001
    // at position 3".
    size_t at = i;
    int32_t cp = NextCodePoint(text, i);
    if (!IsXmlChar(cp))
      throw EXmlError(Format(u"The character #x%.4x at position %d cannot be stored in XML",
                             {static_cast<Integer>(cp < 0 ? text[at] : cp), static_cast<Integer>(at + 1)}));
  }
}

}  // namespace

// The size is that of the escaped form, so a value can be refused although its plain text is
// shorter than the limit: a<"b counts 1 + 4 + 6 + 1 = 12 bytes for four characters. The characters
// are checked first, so the surrogates counted below are known to come in pairs, two bytes for
// each half.
void CheckXmlValue(StringView value) {
  CheckChars(value);
  // As written: the escapes the writer uses take up to six bytes.
  size_t bytes = 0;
  for (Char c : value) {
    switch (c) {
      case u'&': bytes += 5; break;
      case u'<': case u'>': bytes += 4; break;
      case u'"': bytes += 6; break;
      case u'\r': case u'\n': bytes += 5; break;
      case u'\t': bytes += 4; break;
      default: bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : (c >= 0xD800 && c <= 0xDFFF) ? 2 : 3; break;
    }
  }
  if (bytes > static_cast<size_t>(XmlMaxValueBytes))
    throw EXmlError(Format(u"The value is too long to be stored in XML (more than %d bytes)", {XmlMaxValueBytes}));
}

namespace {

void CheckCommentText(StringView text) {
  CheckChars(text);
  // XML forbids "--" inside a comment, and a final "-" would run into the closing mark: "a-" would
  // be written as <!--a--->.
  if (text.find(u"--") != StringView::npos || (!text.empty() && text.back() == u'-'))
    throw EXmlError(Format(u"Invalid comment text %s", {Quoted(text)}));
}

void CheckInstructionData(StringView data) {
  CheckChars(data);
  // "?>" would end the instruction early and turn the rest of the data into document content.
  if (data.find(u"?>") != StringView::npos) throw EXmlError(Format(u"Invalid processing instruction data %s", {Quoted(data)}));
}

}  // namespace

// ---------------------------------------------------------------------------
// EXmlParseError

namespace {

// "in "<file>" at line 3, column 7"; a place that is not known is left out.
String ParseErrorText(const String& fileName, Integer line, Integer column, const String& reason) {
  String where = fileName.empty() ? String() : Format(u" in \"%s\"", {fileName});
  if (line > 0) where += column > 0 ? Format(u" at line %d, column %d", {line, column}) : Format(u" at line %d", {line});
  return u"XML error" + where + u": " + reason;
}

}  // namespace

EXmlParseError::EXmlParseError(const String& fileName, Integer line, Integer column, const String& reason)
    : EXmlError(ParseErrorText(fileName, line, column, reason)),
      FFileName(fileName),
      FLine(line),
      FColumn(column),
      FReason(reason) {}

// `names` is the limit that was passed, not a count of the names in the document; it goes into the
// message and is kept for handlers.
EXmlTooManyNames::EXmlTooManyNames(const String& fileName, Integer line, Integer column, Integer names)
    : EXmlParseError(fileName, line, column,
                     Format(u"The document has more distinct names than can be read (more than %d)", {names})),
      FNames(names) {}

// ---------------------------------------------------------------------------
// TXmlNode

TXmlNode::TXmlNode(TXmlDocument* document, TNodeType type) : FNodeType(type), FDocument(document) {}

// The next node in document order within the subtree of `root`, or null after its last node.
// `root` must be `node` itself or an ancestor of it, as the climb stops there. For a with children
// b and d, where b holds c, the steps are a, b, c, d: c has neither child nor sibling, so the
// climb reaches b and takes its sibling d.
TXmlNode* TXmlNode::NextInTree(const TXmlNode* node, const TXmlNode* root) {
  if (node->FFirstChild) return node->FFirstChild;
  while (node && node != root) {
    if (node->FNextSibling) return node->FNextSibling;
    node = node->FParent;
  }
  return nullptr;
}

struct TXmlNode::TAttributeIndex {
  std::unordered_map<String, size_t> Positions;
};

struct TXmlNode::TChildIndex {
  // Nil for a name that several children have: the first is found by a walk.
  std::unordered_map<String, TXmlNode*> First;
  // The first child of a name stores its pointer, a second one turns the entry to null, and
  // further ones leave it null.
  void Add(TXmlNode* child) {
    auto [it, added] = First.try_emplace(child->FName, child);
    if (!added) it->second = nullptr;
  }
};

TXmlNode::~TXmlNode() {
  FChildIndex.reset();  // the children below move up into this list as they go
  // Frees the subtree without recursion: each child's children move up in
  // its place before it goes, so that no destructor below has children left
  // and a deep tree cannot exhaust the stack.
  while (TXmlNode* child = FFirstChild) {
    // With children x and y, where x holds 1 and 2, the list becomes x, 1, 2, y; x then goes as a
    // leaf and 1 is the new head. Only the forward links are mended, since the rest of the list is
    // about to be freed and is read in that direction alone.
    if (child->FFirstChild) {
      child->FLastChild->FNextSibling = child->FNextSibling;
      child->FNextSibling = child->FFirstChild;
      child->FFirstChild = child->FLastChild = nullptr;
    }
    FFirstChild = child->FNextSibling;
    FreeObject(child);
  }
}

String TXmlNode::NodeName() const {
  switch (FNodeType) {
    case ntElement:
    case ntProcessingInstr:
      return FName;
    case ntText:
      return u"#text";
    case ntCData:
      return u"#cdata-section";
    case ntComment:
      return u"#comment";
    case ntDocument:
      return u"#document";
    default:
      return String();
  }
}

String TXmlNode::LocalName() const {
  if (FNodeType != ntElement) return NodeName();
  size_t colon = FName.find(u':');
  return colon == String::npos ? FName : FName.substr(colon + 1);
}

String TXmlNode::Prefix() const {
  if (FNodeType != ntElement) return String();
  size_t colon = FName.find(u':');
  return colon == String::npos ? String() : FName.substr(0, colon);
}

// The search starts at the node itself, so the nearest declaration wins, and an empty xmlns=""
// hides an outer default. For "p:a" it looks for the attribute "xmlns:p". A prefix that is
// declared nowhere gives the same empty string as no namespace. The walk ends at the first parent
// that is not an element, which covers the document and the holder alike.
String TXmlNode::NamespaceURI() const {
  if (FNodeType != ntElement) return String();
  String prefix = Prefix();
  if (prefix == u"xml") return kXmlNamespace;
  String attr = prefix.empty() ? String(u"xmlns") : u"xmlns:" + prefix;
  for (const TXmlNode* n = this; n && n->FNodeType == ntElement; n = n->FParent) {
    int i = n->AttributeIndex(attr);
    if (i >= 0) return n->FAttributes[i].second;
  }
  return String();
}

// Hides the holder of detached nodes: to callers a detached node has no parent, while FParent
// still points at the holder. Code that links or frees must therefore use FParent.
TXmlNode* TXmlNode::ParentNode() const {
  return FParent == FDocument->FOrphans ? nullptr : FParent;
}

std::vector<TXmlNode*> TXmlNode::ChildNodes() const {
  std::vector<TXmlNode*> result;
  for (TXmlNode* c = FFirstChild; c; c = c->FNextSibling) result.push_back(c);
  return result;
}

TXmlNode* TXmlNode::FindChildElement(StringView name) const {
  // A name that the index lacks has no child element, so the answer is final. A null entry says
  // only that the name was shared, and the walk below finds the first of them.
  if (FChildIndex) {
    auto it = FChildIndex->First.find(String(name));
    if (it == FChildIndex->First.end()) return nullptr;
    if (it->second) return it->second;
  }
  size_t walked = 0;
  TXmlNode* found = FFirstChild;
  for (; found; found = found->FNextSibling, ++walked)
    if (found->FNodeType == ntElement && found->FName == name) break;
  // The index pays only for long searches, so it is built once a walk has passed 32 children, of
  // whatever type. A list whose wanted names come early never gets one. Once built, Link and
  // Unlink maintain it.
  constexpr size_t kIndexFrom = 32;
  if (!FChildIndex && walked >= kIndexFrom) {
    FChildIndex = std::make_unique<TChildIndex>();
    for (TXmlNode* c = FFirstChild; c; c = c->FNextSibling)
      if (c->FNodeType == ntElement) FChildIndex->Add(c);
  }
  return found;
}

// Leaves the node without any parent, not even the holder, so a caller must link it or free it
// straight away.
void TXmlNode::Unlink() {
  if (!FParent) return;
  // The entry is looked up by the node's present name, so an element must not be renamed while its
  // parent has an index, or a stale pointer would stay behind. A null entry is left as it is even
  // if one child of that name remains: lookups then walk, which is slower but still right.
  if (FParent->FChildIndex && FNodeType == ntElement) {
    auto it = FParent->FChildIndex->First.find(FName);
    if (it != FParent->FChildIndex->First.end() && it->second == this) FParent->FChildIndex->First.erase(it);
  }
  (FPreviousSibling ? FPreviousSibling->FNextSibling : FParent->FFirstChild) = FNextSibling;
  (FNextSibling ? FNextSibling->FPreviousSibling : FParent->FLastChild) = FPreviousSibling;
  FParent = FNextSibling = FPreviousSibling = nullptr;
}

// The node must be unlinked already, as its old pointers are overwritten without a look. `before`
// must be a child of `parent`, or null to go last.
void TXmlNode::Link(TXmlNode* parent, TXmlNode* before) {
  if (parent->FChildIndex && FNodeType == ntElement) parent->FChildIndex->Add(this);
  FParent = parent;
  FNextSibling = before;
  FPreviousSibling = before ? before->FPreviousSibling : parent->FLastChild;
  (FPreviousSibling ? FPreviousSibling->FNextSibling : parent->FFirstChild) = this;
  (before ? before->FPreviousSibling : parent->FLastChild) = this;
}

TXmlNode* TXmlNode::AppendChild(TXmlNode* child) { return InsertBefore(child, nullptr); }

// Moves the child when it is already in the tree. Every refusal comes before Unlink, so an
// exception leaves both the old and the new place unchanged.
TXmlNode* TXmlNode::InsertBefore(TXmlNode* child, TXmlNode* refChild) {
  if (!child) throw EXmlError(u"No node to insert");
  if (child->FDocument != FDocument) throw EXmlError(u"The node belongs to another document");
  if (FNodeType != ntElement && FNodeType != ntDocument) throw EXmlError(Format(u"A %s node cannot have children", {NodeName()}));
  if (child->FNodeType == ntDocument) throw EXmlError(u"The document node cannot be inserted");
  if (refChild && refChild->FParent != this) throw EXmlError(u"The reference node is not a child of this node");
  // Only a node with children can be an ancestor of this one; a leaf needs
  // no walk, which keeps building long chains linear.
  if (child == this || child->FFirstChild)
    for (const TXmlNode* n = this; n; n = n->FParent)
      if (n == child) throw EXmlError(u"A node cannot be inserted below itself");
  if (FNodeType == ntDocument) {
    if (child->FNodeType == ntElement) {
      // The current document element itself may pass, which lets it be moved among the comments
      // and instructions around it.
      TXmlNode* root = FDocument->DocumentElement();
      if (root && root != child) throw EXmlError(u"The document has a document element already");
    } else if (child->FNodeType != ntComment && child->FNodeType != ntProcessingInstr) {
      throw EXmlError(Format(u"A %s node cannot be a child of the document", {child->NodeName()}));
    }
  }
  // Moving a child within the same parent cannot change its depth, so it skips the count.
  // Otherwise the whole subtree matters: an element holding one level of child elements has height
  // 2, and put below a parent at depth 3 it reaches level 5.
  if (child->FNodeType == ntElement && child->FParent != this) {
    Integer height = child->FFirstChild ? XmlElementHeight(child) : 1;
    if (XmlElementDepth(this) + height > XmlMaxDepth)
      throw EXmlError(Format(u"The elements would be too deeply nested (more than %d levels)", {XmlMaxDepth}));
  }
  // Inserting a node before itself changes nothing. Without this return, Unlink would take out the
  // very node that Link then uses as its reference.
  if (child == refChild) return child;
  child->Unlink();
  child->Link(this, refChild);
  return child;
}

// Counts the node itself when it is an element: 0 for the document, 1 for its document element. A
// detached subtree counts from its own root.
Integer XmlElementDepth(const TXmlNode* node) {
  Integer depth = 0;
  for (; node; node = node->ParentNode())
    if (node->NodeType() == ntElement) ++depth;
  return depth;
}

// The number of elements on the longest path down from the root, that included. For a holding b
// holding text, `here` is 1, 2 and 2, so the answer is 2; a lone text node gives 0. The walk uses
// the links instead of recursion, so depth costs no stack.
Integer XmlElementHeight(const TXmlNode* root) {
  Integer best = 0;
  Integer depth = 0;  // elements from the root down to the current node's parent
  const TXmlNode* n = root;
  for (;;) {
    Integer here = depth + (n->NodeType() == ntElement ? 1 : 0);
    if (here > best) best = here;
    if (n->FirstChild()) {
      depth = here;
      n = n->FirstChild();
      continue;
    }
    for (;;) {
      if (n == root) return best;
      if (n->NextSibling()) {
        n = n->NextSibling();
        break;
      }
      n = n->ParentNode();
      // Undoes the step down: `depth` counted this element for its children, and its siblings lie
      // one level higher.
      if (n->NodeType() == ntElement) --depth;
    }
  }
}

// The node is detached, not destroyed. The document still owns it, and it can be inserted again
// until FreeNode, Clear or the end of the document frees it.
TXmlNode* TXmlNode::RemoveChild(TXmlNode* child) {
  if (!child || child->FParent != this) throw EXmlError(u"The node is not a child of this node");
  child->Unlink();
  child->Link(FDocument->FOrphans, nullptr);
  return child;
}

// Destroys the children, unlike RemoveChild, so pointers to them or anything below them are dead
// afterwards. The loop advances because FreeNode unlinks the first child each time.
void TXmlNode::RemoveAllChildren() {
  while (FFirstChild) FDocument->FreeNode(FFirstChild);
}

// An element or document joins the text and CDATA of all levels in document order, leaving out
// comments and instructions: <a>x<b>y</b><!--z--></a> gives "xy".
String TXmlNode::Text() const {
  switch (FNodeType) {
    case ntElement:
    case ntDocument: {
      String result;
      for (const TXmlNode* n = FFirstChild; n; n = NextInTree(n, this))
        if (n->FNodeType == ntText || n->FNodeType == ntCData) result += n->FValue;
      return result;
    }
    case ntText:
    case ntCData:
    case ntComment:
    case ntProcessingInstr:
      return FValue;
    default:
      return String();
  }
}

void TXmlNode::SetText(const String& value) {
  switch (FNodeType) {
    case ntElement:
      // Checked before the children go, so that a value with a forbidden character does not cost
      // the element its content.
      CheckChars(value);
      RemoveAllChildren();
      if (!value.empty()) AppendChild(FDocument->CreateTextNode(value));
      break;
    case ntText:
    case ntCData:
      CheckChars(value);
      FValue = value;
      break;
    case ntComment:
      CheckCommentText(value);
      FValue = value;
      break;
    case ntProcessingInstr:
      CheckInstructionData(value);
      FValue = value;
      break;
    default:
      throw EXmlError(Format(u"The text of a %s node cannot be set", {NodeName()}));
  }
}

// The returned position holds only until an attribute is removed. From 16 attributes on, the first
// lookup builds an index of positions, which SetAttribute extends and removals drop.
int TXmlNode::AttributeIndex(StringView name) const {
  // A few attributes are found fastest by looking at each.
  constexpr size_t kIndexFrom = 16;
  if (FAttributes.size() < kIndexFrom) {
    for (size_t i = 0; i < FAttributes.size(); ++i)
      if (FAttributes[i].first == name) return static_cast<int>(i);
    return -1;
  }
  if (!FAttributeIndex) {
    FAttributeIndex = std::make_unique<TAttributeIndex>();
    for (size_t i = 0; i < FAttributes.size(); ++i) FAttributeIndex->Positions.emplace(FAttributes[i].first, i);
  }
  auto it = FAttributeIndex->Positions.find(String(name));
  return it == FAttributeIndex->Positions.end() ? -1 : static_cast<int>(it->second);
}

// The reference points into the attribute list, so adding or removing an attribute can invalidate
// it.
const String& TXmlNode::AttributeName(Integer index) const {
  if (index < 0 || index >= AttributeCount())
    throw EArgumentOutOfRangeException(Format(u"Attribute index out of bounds (%d)", {index}));
  return FAttributes[index].first;
}

const String& TXmlNode::AttributeValue(Integer index) const {
  if (index < 0 || index >= AttributeCount())
    throw EArgumentOutOfRangeException(Format(u"Attribute index out of bounds (%d)", {index}));
  return FAttributes[index].second;
}

bool TXmlNode::HasAttribute(StringView name) const { return AttributeIndex(name) >= 0; }

// A missing attribute and an empty one both give an empty string; HasAttribute tells them apart.
String TXmlNode::GetAttribute(StringView name) const {
  int i = AttributeIndex(name);
  return i >= 0 ? FAttributes[i].second : String();
}

void TXmlNode::SetAttribute(const String& name, const String& value) {
  if (FNodeType != ntElement) throw EXmlError(Format(u"A %s node has no attributes", {NodeName()}));
  int i = AttributeIndex(name);
  // The name passed its check when it was added, and replacing the value keeps the position, so
  // the index stays right.
  if (i >= 0) {
    CheckXmlValue(value);
    FAttributes[i].second = value;
    return;
  }
  CheckName(name, u"attribute");
  CheckXmlValue(value);
  FAttributes.emplace_back(name, value);
  if (FAttributeIndex) FAttributeIndex->Positions.emplace(name, FAttributes.size() - 1);
}

bool TXmlNode::RemoveAttribute(StringView name) {
  int i = AttributeIndex(name);
  if (i < 0) return false;
  FAttributes.erase(FAttributes.begin() + i);
  FAttributeIndex.reset();  // the positions after it moved
  return true;
}

void TXmlNode::RemoveAllAttributes() {
  FAttributes.clear();
  FAttributeIndex.reset();
}

// ---------------------------------------------------------------------------
// Path selection

namespace {

[[noreturn]] void BadPath(StringView path) { throw EXmlError(Format(u"Unsupported XPath expression %s", {Quoted(path)})); }

// The topmost node above `node` (the document node, or a detached subtree's
// root under the holder of detached nodes).
const TXmlNode* TopOf(const TXmlNode* node) {
  while (node->ParentNode()) node = node->ParentNode();
  return node;
}

// Puts nodes in document order, each once.
template <class TNext>
void OrderAndUnique(std::vector<const TXmlNode*>& nodes, TNext next) {
  if (nodes.size() < 2) return;
  std::unordered_map<const TXmlNode*, size_t> order;
  std::unordered_set<const TXmlNode*> seenTops;
  for (const TXmlNode* n : nodes) {
    const TXmlNode* top = TopOf(n);
    if (!seenTops.insert(top).second) continue;
    size_t base = order.size();
    size_t k = 0;
    for (const TXmlNode* m = top; m; m = next(m, top)) order.emplace(m, base + k++);
  }
  std::sort(nodes.begin(), nodes.end(), [&](const TXmlNode* a, const TXmlNode* b) { return order[a] < order[b]; });
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
}

}  // namespace

// Takes a small part of XPath: names, "*", ".", ".." and "//" between steps. Names are compared as
// written, prefix included, without resolving namespaces. A path that starts with "/" begins at
// the document node even when this node is detached; any other begins here.
std::vector<TXmlNode*> TXmlNode::SelectNodes(StringView path) const {
  if (path.empty()) BadPath(path);
  std::vector<const TXmlNode*> context{this};
  size_t i = 0;
  bool descendants = false;
  if (path[0] == u'/') {
    context = {FDocument->FNode};
    if (path.size() > 1 && path[1] == u'/') {
      descendants = true;
      i = 2;
    } else {
      i = 1;
    }
    if (i == path.size()) {
      if (descendants) BadPath(path);
      return {};  // "/" is the document node itself, not an element
    }
  }
  for (;;) {
    size_t end = path.find(u'/', i);
    // An empty step is refused, which catches "a///b": the "//" is taken below and the third slash
    // is left with nothing before it.
    StringView step = path.substr(i, end == StringView::npos ? StringView::npos : end - i);
    if (step.empty()) BadPath(path);
    bool anyName = step == u"*";
    if (!anyName && step != u"." && step != u".." && !IsQualifiedName(step)) BadPath(path);
    if (descendants) {
      // "//" is descendant-or-self, then the step.
      std::vector<const TXmlNode*> all;
      // Nodes of all types are gathered, the starting one included, as the step itself filters.
      // Nested starting nodes put the same descendants in twice; the ordering after the step
      // removes the repeats.
      for (const TXmlNode* c : context)
        for (const TXmlNode* n = c; n; n = NextInTree(n, c)) all.push_back(n);
      context.swap(all);
    }
    std::vector<const TXmlNode*> next;
    for (const TXmlNode* c : context) {
      if (step == u".") {
        next.push_back(c);
      } else if (step == u"..") {
        if (c->ParentNode()) next.push_back(c->ParentNode());
      } else {
        for (const TXmlNode* k = c->FFirstChild; k; k = k->FNextSibling)
          if (k->FNodeType == ntElement && (anyName || k->FName == step)) next.push_back(k);
      }
    }
    // The children of a single node already come in order and once each, so the costly ordering is
    // spared. With several, "//b/.." reaches one parent through each of its b children.
    if (context.size() > 1) OrderAndUnique(next, &TXmlNode::NextInTree);
    context.swap(next);
    if (end == StringView::npos) break;
    // For "a//b" the step "a" ends at 1, so i becomes 2, finds the second slash and moves to 3,
    // where "b" starts. A path that ends in a slash has no step left and is refused.
    i = end + 1;
    descendants = i < path.size() && path[i] == u'/';
    if (descendants) ++i;
    if (i >= path.size()) BadPath(path);
  }
  std::vector<TXmlNode*> result;
  // Only elements are returned, so ".." from the document element, which reaches the document
  // node, selects nothing.
  for (const TXmlNode* n : context)
    if (n->FNodeType == ntElement) result.push_back(const_cast<TXmlNode*>(n));
  return result;
}

// The whole path is evaluated first, so this costs as much as SelectNodes; the answer is the first
// match in document order.
TXmlNode* TXmlNode::SelectSingleNode(StringView path) const {
  std::vector<TXmlNode*> nodes = SelectNodes(path);
  return nodes.empty() ? nullptr : nodes.front();
}

// ---------------------------------------------------------------------------
// TXmlDocument: the tree

TXmlDocument::TXmlDocument()
    : FNode(NewObject<TXmlNode>(this, ntDocument)),
      FOrphans(NewObject<TXmlNode>(this, ntDocFragment)),
      FVersion(u"1.0") {}

TXmlDocument::~TXmlDocument() {
  FreeObject(FNode);
  FreeObject(FOrphans);
}

void TXmlDocument::SetVersion(const String& value) {
  // "1." and digits, the only versions the reader takes: another would be
  // written into a file that no longer loads.
  if (value.size() < 3 || value.compare(0, 2, u"1.") != 0 ||
      !std::all_of(value.begin() + 2, value.end(), [](Char c) { return c >= u'0' && c <= u'9'; }))
    throw EXmlError(Format(u"Invalid XML version %s", {Quoted(value)}));
  FVersion = value;
}

// Checks the form only, not whether the encoding is known: "UTF-8" passes and "8859-1" fails, as
// the first character must be a letter. An empty value passes and clears the setting.
void TXmlDocument::SetEncoding(const String& value) {
  for (size_t i = 0; i < value.size(); ++i) {
    Char c = value[i];
    bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
              (i > 0 && ((c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-'));
    if (!ok) throw EXmlError(Format(u"Invalid encoding name %s", {Quoted(value)}));
  }
  FEncoding = value;
}

void TXmlDocument::SetStandalone(const String& value) {
  if (!value.empty() && value != u"yes" && value != u"no")
    throw EXmlError(Format(u"Invalid standalone value %s", {Quoted(value)}));
  FStandalone = value;
}

TXmlNode* TXmlDocument::DocumentElement() const {
  for (TXmlNode* c = FNode->FFirstChild; c; c = c->FNextSibling)
    if (c->FNodeType == ntElement) return c;
  return nullptr;
}

void TXmlDocument::SetDocumentElement(TXmlNode* element) {
  if (!element || element->FNodeType != ntElement) throw EXmlError(u"The document element must be an element");
  if (element->FDocument != this) throw EXmlError(u"The node belongs to another document");
  TXmlNode* old = DocumentElement();
  if (old == element) return;
  // The old element has to leave first, because InsertBefore refuses a second one. It is only
  // detached, and the new one takes its place among the comments and instructions. The new element
  // may come from inside the old one.
  if (old) {
    TXmlNode* place = old->FNextSibling == element ? element->FNextSibling : old->FNextSibling;
    FNode->RemoveChild(old);
    FNode->InsertBefore(element, place);
  } else {
    FNode->AppendChild(element);
  }
}

// Linking to the holder at once gives the node an owner, so one that is never inserted is still
// freed with the document.
TXmlNode* TXmlDocument::NewNode(TNodeType type) {
  TXmlNode* node = NewObject<TXmlNode>(this, type);
  node->Link(FOrphans, nullptr);
  return node;
}

TXmlNode* TXmlDocument::CreateElement(const String& name, const String& namespaceURI) {
  CheckName(name, u"element");
  TXmlNode* node = NewNode(ntElement);
  node->FName = name;
  // Declares the namespace on the element itself: "p:a" gets xmlns:p and "a" gets xmlns. The
  // prefix "xml" is bound by the standard and needs no declaration.
  if (!namespaceURI.empty()) {
    String prefix = node->Prefix();
    if (prefix != u"xml") node->SetAttribute(prefix.empty() ? String(u"xmlns") : u"xmlns:" + prefix, namespaceURI);
  }
  return node;
}

TXmlNode* TXmlDocument::CreateTextNode(const String& text) {
  CheckChars(text);
  TXmlNode* node = NewNode(ntText);
  node->FValue = text;
  return node;
}

TXmlNode* TXmlDocument::CreateCDATASection(const String& text) {
  CheckChars(text);
  TXmlNode* node = NewNode(ntCData);
  node->FValue = text;
  return node;
}

TXmlNode* TXmlDocument::CreateComment(const String& text) {
  CheckCommentText(text);
  TXmlNode* node = NewNode(ntComment);
  node->FValue = text;
  return node;
}

TXmlNode* TXmlDocument::CreateProcessingInstruction(const String& target, const String& data) {
  CheckName(target, u"processing instruction");
  // Namespaces forbid a colon in a target, and the reader keeps to them.
  if (target.find(u':') != String::npos) throw EXmlError(Format(u"Invalid processing instruction name %s", {Quoted(target)}));
  // Setting bit 0x20 folds the case, so "XML" and "Xml" are refused too, while longer targets such
  // as "xml-stylesheet" pass.
  if (target.size() == 3 && (target[0] | 0x20) == u'x' && (target[1] | 0x20) == u'm' && (target[2] | 0x20) == u'l')
    throw EXmlError(u"The processing instruction target \"xml\" is reserved");
  CheckInstructionData(data);
  TXmlNode* node = NewNode(ntProcessingInstr);
  node->FName = target;
  node->FValue = data;
  return node;
}

void TXmlDocument::FreeNode(TXmlNode* node) {
  if (!node) return;
  if (node->FDocument != this) throw EXmlError(u"The node belongs to another document");
  if (node == FNode || node == FOrphans) throw EXmlError(u"The document node cannot be freed");
  // The node's destructor does not touch its parent, so without this the parent and siblings would
  // keep pointers to freed memory. The subtree below goes with the node.
  node->Unlink();
  FreeObject(node);
}

// Detached nodes are freed as well, so every node pointer taken from this document is dead
// afterwards, except those of the two roots.
void TXmlDocument::Clear() {
  FNode->RemoveAllChildren();
  while (FOrphans->FFirstChild) FreeNode(FOrphans->FFirstChild);
  FVersion = u"1.0";
  FEncoding.clear();
  FStandalone.clear();
}

void TXmlDocument::AdoptContent(TXmlDocument& source) {
  Clear();
  // Only the two roots change hands and no node is copied, so pointers to the source's nodes stay
  // valid and now belong to this document. Each node carries its own document pointer, hence the
  // walks over both sides; the source is left with the emptied roots of this one.
  std::swap(FNode, source.FNode);
  std::swap(FOrphans, source.FOrphans);
  for (TXmlNode* top : {FNode, FOrphans})
    for (TXmlNode* n = top; n; n = TXmlNode::NextInTree(n, top)) n->FDocument = this;
  for (TXmlNode* top : {source.FNode, source.FOrphans})
    for (TXmlNode* n = top; n; n = TXmlNode::NextInTree(n, top)) n->FDocument = &source;
  FVersion = source.FVersion;
  FEncoding = source.FEncoding;
  FStandalone = source.FStandalone;
}

// The nodes live and die with the document, so node pointers must not outlast the reference that
// keeps it.
TXmlDocumentRef NewXmlDocument() { return TXmlDocumentRef(NewObject<TXmlDocument>(), TObjectDeleter()); }

QM_CLASS_IMPL(EXmlError)
QM_CLASS_IMPL(EXmlParseError)
QM_CLASS_IMPL(TXmlNode)
QM_CLASS_IMPL(TXmlDocument)

QM_CLASS_IMPL(EXmlTooManyNames)
