#pragma once
// The XML document model: a small DOM of our own that stands in for the
// system's XML service. The tree lives in memory in our own nodes; the parser
// underneath is used only to read text and never shows through this header.
//
// Ownership. A TXmlDocument owns every node it made, inserted or not. Node
// pointers stay valid until the node is freed (FreeNode, SetText on its
// parent, or a RemoveAllChildren/Clear that takes it), until a load replaces
// the content, or until the document is freed. A node removed with
// RemoveChild stays alive, detached, and may be inserted again.
//
// Reading. Loading accepts UTF-8 (with or without a byte-order mark), UTF-16
// LE/BE (a mark, or the "<?xml" pattern), and ISO-8859-1 or Windows-1252 when
// the declaration names them. Comments, processing instructions and CDATA
// sections are kept; internal entities are replaced by their content; the
// document type declaration itself is not kept. Nothing outside the given
// bytes is ever read: no external DTD, no external entity, no network. A
// document that refers to an external or undeclared entity is refused, and
// so is one whose entities expand beyond a budget or hold prefixed markup
// that relies on declarations outside the entity. Text nodes of blanks only
// are dropped (unless PreserveWhiteSpace is set, xml:space="preserve" is in
// scope, or they touch a CDATA section), as the system's service does. A
// failed load raises EXmlParseError and leaves the document as it was.
//
// Namespaces. Declarations are attributes ("xmlns", "xmlns:p") of the
// elements; an element's NamespaceURI is found through the declarations in
// scope. After a load an element's namespace declarations come before its
// other attributes. The writer refuses (EXmlError) a prefix that is not
// declared where it is used, an attribute named twice through two
// prefixes of one namespace, and a declaration that binds the prefixes xml
// or xmlns, or their namespaces, otherwise than they are bound, as the
// reader would refuse the file.
//
// Writing. Our own writer, in UTF-8 always, with the declaration
// `<?xml version="1.0"?>` (the document's version; "encoding" and
// "standalone" only when asked for or set). Attribute values escape & < > "
// and write CR, LF and TAB as character references, so that they survive the
// reader's normalisation; text escapes & < > and CR (a CR in a CDATA
// section ends the section and follows as a reference). Without xoIndent the
// tree is written as it is, each top-level node followed by CR LF; with it,
// every element, comment and processing instruction starts its own line,
// indented by two blanks per level, and every line ends with CR LF. Elements
// whose content is text only, or mixed text and markup, stay on one line as
// they are, so that indenting never changes a text; past 32 levels the
// indent grows no more. Files are written whole to a new file that then
// replaces the old one.
//
// Depth. Elements nest at most XmlMaxDepth levels (the document element is
// level 1): the reader refuses a deeper document, through entities or not,
// the model refuses an insertion that would make one, and the writer
// refuses to write one (or one too large for the reader), so that every
// file written loads again. For the same reason names longer than 50,000
// bytes and attribute values longer than XmlMaxValueBytes are refused when
// set, and the writer refuses a start tag, comment, processing instruction
// or CDATA section longer than the parser reads, and a text longer than it
// keeps (ten million bytes as read, texts next to each other as one).

#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Forward.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"
#include "platform/xml/Forward.h"

// The node types, numbered as the DOM numbers them. Attributes are not nodes
// here; entity, document type and notation nodes never occur in a tree.
enum TNodeType : uint8_t {
  ntReserved,
  ntElement,
  ntAttribute,
  ntText,
  ntCData,
  ntEntityRef,
  ntEntity,
  ntProcessingInstr,
  ntComment,
  ntDocument,
  ntDocType,
  ntDocFragment,
  ntNotation
};

enum TXmlSaveOption : uint8_t {
  xoIndent,           // two blanks per level, CR LF after every line
  xoByteOrderMark,    // the UTF-8 mark in front (files, streams and bytes)
  xoDeclareEncoding,  // encoding="UTF-8" in the declaration
};
template <>
struct TSetTraits<TXmlSaveOption> {
  static constexpr int Count = 3;
};
using TXmlSaveOptions = TSet<TXmlSaveOption>;

inline constexpr Integer XmlMaxDepth = 256;
// The parser reads a start tag of up to ten million bytes: an attribute
// value, as written with its escapes, may take this many, so that a value
// and its element's name always fit.
inline constexpr Integer XmlMaxValueBytes = 8000000;

// Misuse of the model: a bad name, a character XML cannot hold, a node of
// another document, an insertion that would make a cycle, an unsupported
// path.
QM_EXCEPTION(EXmlError, Exception)

// Text that is not well-formed XML. The message names the file (when there
// is one), the line, the column and the parser's reason. A line or column
// of 0 is one that is not known (a refusal found after parsing knows its
// line only).
class EXmlParseError : public EXmlError {
  QM_CLASS(EXmlParseError, EXmlError)
 public:
  EXmlParseError(const String& fileName, Integer line, Integer column, const String& reason);

  const String& FileName() const { return FFileName; }
  Integer Line() const { return FLine; }
  Integer Column() const { return FColumn; }
  const String& Reason() const { return FReason; }

 private:
  String FFileName;
  Integer FLine = 0;
  Integer FColumn = 0;
  String FReason;
};

// The parser keeps every distinct name of a document (of elements and
// attributes) in a dictionary of at most this many bytes, a guard against
// documents made to exhaust memory; a document with more is refused with
// EXmlTooManyNames.
inline constexpr Integer XmlMaxNameBytes = 10000000;

// A document refused for having more distinct names than the parser's
// dictionary holds; `Names()` is how many it had taken when it was full.
class EXmlTooManyNames : public EXmlParseError {
  QM_CLASS(EXmlTooManyNames, EXmlParseError)
 public:
  EXmlTooManyNames(const String& fileName, Integer line, Integer column, Integer names);
  Integer Names() const { return FNames; }

 private:
  Integer FNames = 0;
};

class TXmlNode : public TObject {
  QM_CLASS(TXmlNode, TObject)
 public:
  TXmlNode(const TXmlNode&) = delete;
  TXmlNode& operator=(const TXmlNode&) = delete;
  ~TXmlNode() override;

  TNodeType NodeType() const { return FNodeType; }
  TXmlDocument* OwnerDocument() const { return FDocument; }

  // The qualified name of an element ("p:Name"), a processing instruction's
  // target, or "#text", "#cdata-section", "#comment", "#document".
  String NodeName() const;
  // The name without its prefix, and the prefix ("" when there is none).
  String LocalName() const;
  String Prefix() const;
  // The namespace of an element by the declarations in scope ("" for none).
  String NamespaceURI() const;

  // The tree. A detached node has no parent.
  TXmlNode* ParentNode() const;
  TXmlNode* FirstChild() const { return FFirstChild; }
  TXmlNode* LastChild() const { return FLastChild; }
  TXmlNode* NextSibling() const { return FNextSibling; }
  TXmlNode* PreviousSibling() const { return FPreviousSibling; }
  bool HasChildNodes() const { return FFirstChild != nullptr; }
  std::vector<TXmlNode*> ChildNodes() const;
  // The first child element with exactly this qualified name, nil if none.
  TXmlNode* FindChildElement(StringView name) const;

  // Insert `child` (a node of this document, taken from wherever it was)
  // at the end or before `refChild` (nil: at the end), and return it. Only
  // elements and the document have children; the document holds one element
  // at most and no text.
  TXmlNode* AppendChild(TXmlNode* child);
  TXmlNode* InsertBefore(TXmlNode* child, TXmlNode* refChild);
  // Detaches `child` and returns it; it stays alive for insertion elsewhere.
  TXmlNode* RemoveChild(TXmlNode* child);
  // Frees every child.
  void RemoveAllChildren();

  // An element's (or the document's) text is the text of all its text and
  // CDATA descendants; setting it replaces every child by one text node (none
  // for ""). For a text, CDATA, comment or processing instruction node it is
  // its own content.
  String Text() const;
  void SetText(const String& value);

  // Attributes of an element, in the order they were first set. GetAttribute
  // answers "" for an attribute that is not there (and on other nodes);
  // SetAttribute replaces the value in place or appends.
  Integer AttributeCount() const { return static_cast<Integer>(FAttributes.size()); }
  const String& AttributeName(Integer index) const;
  const String& AttributeValue(Integer index) const;
  bool HasAttribute(StringView name) const;
  String GetAttribute(StringView name) const;
  void SetAttribute(const String& name, const String& value);
  bool RemoveAttribute(StringView name);
  void RemoveAllAttributes();

  // A small part of XPath, relative to this node: steps of names (matched as
  // qualified names, so that an unprefixed name finds elements of a default
  // namespace as in MSBuild files), "*", "." and "..", joined by "/" or "//";
  // a leading "/" or "//" starts at the document. "a/b", "//b", ".//b".
  // Results are elements, in document order, each once. Anything else raises
  // EXmlError.
  std::vector<TXmlNode*> SelectNodes(StringView path) const;
  TXmlNode* SelectSingleNode(StringView path) const;

 private:
  friend class TXmlDocument;
  template <class T, class... Args>
  friend T* NewObject(Args&&... args);

  TXmlNode(TXmlDocument* document, TNodeType type);
  // The next node of a preorder walk that stays below `root`.
  static TXmlNode* NextInTree(const TXmlNode* node, const TXmlNode* root);
  void Unlink();
  void Link(TXmlNode* parent, TXmlNode* before);
  int AttributeIndex(StringView name) const;
  struct TAttributeIndex;
  struct TChildIndex;

  TNodeType FNodeType;
  TXmlDocument* FDocument;
  TXmlNode* FParent = nullptr;
  TXmlNode* FFirstChild = nullptr;
  TXmlNode* FLastChild = nullptr;
  TXmlNode* FNextSibling = nullptr;
  TXmlNode* FPreviousSibling = nullptr;
  String FName;   // element name, processing-instruction target
  String FValue;  // text, CDATA, comment, processing-instruction data
  std::vector<std::pair<String, String>> FAttributes;
  // Positions by name for an element with many attributes, made when first
  // needed and dropped when an attribute goes, so that setting each of many
  // attributes does not search all the others.
  mutable std::unique_ptr<TAttributeIndex> FAttributeIndex;
  // The first child element of each name, for a node with many children,
  // made when a look-up first walks past many of them and kept as children
  // come and go, so that adding each of many children by name does not
  // search all the others.
  mutable std::unique_ptr<TChildIndex> FChildIndex;
};

class TXmlDocument : public TObject {
  QM_CLASS(TXmlDocument, TObject)
 public:
  // An empty document: version "1.0", no encoding, no nodes.
  TXmlDocument();
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;
  ~TXmlDocument() override;

  // The declaration.
  const String& Version() const { return FVersion; }
  void SetVersion(const String& value);
  const String& Encoding() const { return FEncoding; }  // as declared; saving writes UTF-8
  void SetEncoding(const String& value);
  const String& Standalone() const { return FStandalone; }  // "", "yes" or "no"
  void SetStandalone(const String& value);

  // The document node, parent of the top-level nodes.
  TXmlNode* Node() const { return FNode; }
  TXmlNode* DocumentElement() const;
  // Makes `element` the document element, in place of the old one (which is
  // detached) or after the other top-level nodes.
  void SetDocumentElement(TXmlNode* element);

  // New detached nodes of this document. Names must be XML names; texts must
  // hold only characters that XML can carry; a comment may not hold "--" nor
  // end with "-"; a processing instruction's target holds no colon, nor its
  // data "?>".
  // With a namespace, the element declares it for its prefix.
  TXmlNode* CreateElement(const String& name, const String& namespaceURI = String());
  TXmlNode* CreateTextNode(const String& text);
  TXmlNode* CreateCDATASection(const String& text);
  TXmlNode* CreateComment(const String& text);
  TXmlNode* CreateProcessingInstruction(const String& target, const String& data);
  // Detaches and frees a node with everything below it.
  void FreeNode(TXmlNode* node);

  // Frees every node and resets the declaration.
  void Clear();

  bool PreserveWhiteSpace() const { return FPreserveWhiteSpace; }
  void SetPreserveWhiteSpace(bool value) { FPreserveWhiteSpace = value; }

  // Loading replaces the whole content, or raises and changes nothing.
  void LoadFromFile(const String& fileName);
  void LoadFromStream(TStream* stream);  // from the position to the end
  // Bytes in any of the encodings above; `sourceName` names them in errors.
  void LoadFromBytes(std::string_view bytes, const String& sourceName = String());
  // Text already decoded; an encoding in its declaration is not looked at.
  void LoadFromXML(StringView xml);

  void SaveToFile(const String& fileName, TXmlSaveOptions options = TXmlSaveOptions()) const;
  void SaveToStream(TStream* stream, TXmlSaveOptions options = TXmlSaveOptions()) const;
  RawByteString SaveToBytes(TXmlSaveOptions options = TXmlSaveOptions()) const;
  // The text form (xoByteOrderMark does not apply).
  String SaveToXML(TXmlSaveOptions options = TXmlSaveOptions()) const;

 private:
  friend class TXmlNode;
  TXmlNode* NewNode(TNodeType type);
  void AdoptContent(TXmlDocument& source);
  void LoadUtf8(const std::string& utf8, const String& sourceName, const String& declaredEncoding);

  TXmlNode* FNode;     // the document node
  TXmlNode* FOrphans;  // holds the detached nodes until they are inserted or freed
  String FVersion;
  String FEncoding;
  String FStandalone;
  bool FPreserveWhiteSpace = false;
};

// Raises EXmlError for a text that no attribute value can hold: a character
// XML cannot carry, or more than XmlMaxValueBytes as written. SetAttribute
// checks this; a store can ask first, before it changes anything.
void CheckXmlValue(StringView value);

// The deepest level of elements in the subtree of `node` (1 for an element
// without child elements, 0 where there is no element), found without
// recursion.
Integer XmlElementHeight(const TXmlNode* node);
// The levels of elements from `node` up to its document, itself included.
Integer XmlElementDepth(const TXmlNode* node);

// A document that several holders share (a store hands its document out and
// takes one in); the last holder to let go frees it.
using TXmlDocumentRef = std::shared_ptr<TXmlDocument>;
TXmlDocumentRef NewXmlDocument();
