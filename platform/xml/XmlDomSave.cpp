// Saving of the XML document model: our own writer, so that the bytes are
// exactly what the configuration files need, and the replacement of a file
// by a complete new one.
#include "platform/xml/XmlDom.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace {

enum class TEscape { None, Text, Attribute };

// Appends s as UTF-8, escaping as the place asks, and answers the bytes
// the reader makes of it (an escape is the one byte it stands for). The
// model holds only characters that XML can carry, so every code unit has
// its place here.
size_t Append(std::string& out, StringView s, TEscape escape) {
  const size_t from = out.size();
  size_t extra = 0;  // what the escapes take beyond their characters
  auto put = [&](std::string_view e) {
    out += e;
    extra += e.size() - 1;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (escape != TEscape::None && c < 0x80) {
      switch (c) {
        case '&': put("&amp;"); continue;
        case '<': put("&lt;"); continue;
        case '>': put("&gt;"); continue;
        case '\r': put("&#13;"); continue;
        default: break;
      }
      if (escape == TEscape::Attribute) {
        switch (c) {
          case '"': put("&quot;"); continue;
          case '\n': put("&#10;"); continue;
          case '\t': put("&#9;"); continue;
          default: break;
        }
      }
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    AppendUTF8(out, c);
  }
  return out.size() - from - extra;
}

bool IsBlank(StringView s) {
  for (Char c : s)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  return true;
}

// The nearest xml:space of a known value decides, as it did when reading.
bool PreservesSpace(const TXmlNode* el) {
  for (; el && el->NodeType() == ntElement; el = el->ParentNode()) {
    String space = el->GetAttribute(u"xml:space");
    if (space == u"preserve") return true;
    if (space == u"default") return false;
  }
  return false;
}

// The reader holds names to the namespace rules, so the writer does too:
// a prefix must be declared where it is used (or be "xml"), and a prefix
// declaration must name a namespace. Otherwise the file would not load.
void CheckPrefix(const TXmlNode* el, const String& qualified, bool element) {
  size_t colon = qualified.find(u':');
  if (colon == String::npos) return;
  String prefix = qualified.substr(0, colon);
  if (prefix == u"xml" || (prefix == u"xmlns" && !element)) return;
  String decl = u"xmlns:" + prefix;
  for (const TXmlNode* e = el; e && e->NodeType() == ntElement; e = e->ParentNode())
    if (e->HasAttribute(decl)) return;
  throw EXmlError(Format(u"The namespace prefix \"%s\" of \"%s\" is not declared", {prefix, qualified}));
}

const StringView kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";
const StringView kXmlnsNamespace = u"http://www.w3.org/2000/xmlns/";

// The namespace that a declared prefix stands for at `el`.
String PrefixNamespace(const TXmlNode* el, const String& prefix) {
  if (prefix == u"xml") return String(kXmlNamespace);
  String decl = u"xmlns:" + prefix;
  for (const TXmlNode* e = el; e && e->NodeType() == ntElement; e = e->ParentNode())
    if (e->HasAttribute(decl)) return e->GetAttribute(decl);
  return String();
}

void CheckNamespaces(const TXmlNode* el) {
  CheckPrefix(el, el->NodeName(), true);
  // Two prefixes may stand for one namespace: an attribute's name is its
  // namespace and local name, and each may stand once on an element.
  std::unordered_set<String> names;
  for (Integer i = 0; i < el->AttributeCount(); ++i) {
    const String& name = el->AttributeName(i);
    const String& value = el->AttributeValue(i);
    const bool declaresPrefix = name.compare(0, 6, u"xmlns:") == 0;
    if (declaresPrefix && value.empty())
      throw EXmlError(Format(u"The namespace prefix declaration \"%s\" names no namespace", {name}));
    // xml and xmlns, and their namespaces, are bound once for all.
    if (declaresPrefix || name == u"xmlns") {
      String prefix = declaresPrefix ? name.substr(6) : String();
      bool reserved = prefix == u"xml" ? value != kXmlNamespace
                                       : prefix == u"xmlns" || value == kXmlNamespace || value == kXmlnsNamespace;
      if (reserved)
        throw EXmlError(Format(u"The namespace declaration %s=\"%s\" binds what is bound already", {name, value}));
    }
    CheckPrefix(el, name, false);
    size_t colon = name.find(u':');
    if (colon == String::npos || name.compare(0, colon, u"xmlns") == 0) continue;
    if (!names.insert(PrefixNamespace(el, name.substr(0, colon)) + u" " + name.substr(colon + 1)).second)
      throw EXmlError(Format(u"The attribute \"%s\" stands twice in its namespace", {name}));
  }
}

class TWriter {
 public:
  explicit TWriter(bool indent) : FIndent(indent) {}
  std::string Out;

  void Declaration(const TXmlDocument& doc, bool declareEncoding) {
    Out += "<?xml version=\"";
    Append(Out, doc.Version(), TEscape::None);
    Out += '"';
    if (declareEncoding) Out += " encoding=\"UTF-8\"";
    if (!doc.Standalone().empty()) {
      Out += " standalone=\"";
      Append(Out, doc.Standalone(), TEscape::None);
      Out += '"';
    }
    Out += "?>\r\n";
  }

  void TopLevel(const TXmlNode* docNode) {
    for (const TXmlNode* n = docNode->FirstChild(); n; n = n->NextSibling()) {
      if (FIndent) {
        Indented(n, 0);
      } else {
        Exact(n);
        Out += "\r\n";
      }
    }
  }

 private:
  // The parser looks no further than ten million bytes ahead within one
  // tag, comment, instruction or section; a longer one would be written
  // and then refuse the whole file.
  static constexpr size_t kMaxMarkupBytes = 9900000;
  // Nor does it keep a text of more than ten million bytes as read: texts
  // written next to each other count as the one they become, and markup
  // between them ends one.
  static constexpr size_t kMaxTextBytes = 10000000;
  size_t FTextBytes = 0;

  void CheckMarkupSize(size_t from) const {
    if (Out.size() - from > kMaxMarkupBytes) throw EXmlError(u"A part of the document is too large to be read again");
  }

  void StartTag(const TXmlNode* el) {
    CheckNamespaces(el);
    FTextBytes = 0;
    const size_t from = Out.size();
    StartTagText(el);
    CheckMarkupSize(from);
  }

  void StartTagText(const TXmlNode* el) {
    Out += '<';
    Append(Out, el->NodeName(), TEscape::None);
    for (Integer i = 0; i < el->AttributeCount(); ++i) {
      Out += ' ';
      Append(Out, el->AttributeName(i), TEscape::None);
      Out += "=\"";
      Append(Out, el->AttributeValue(i), TEscape::Attribute);
      Out += '"';
    }
  }

  void EndTag(const TXmlNode* el) {
    FTextBytes = 0;
    Out += "</";
    Append(Out, el->NodeName(), TEscape::None);
    Out += '>';
  }

  void Leaf(const TXmlNode* n) {
    if (n->NodeType() != ntText) FTextBytes = 0;
    const size_t from = Out.size();
    LeafText(n);
    if (n->NodeType() != ntText) CheckMarkupSize(from);
  }

  void LeafText(const TXmlNode* n) {
    switch (n->NodeType()) {
      case ntText:
        FTextBytes += Append(Out, n->Text(), TEscape::Text);
        if (FTextBytes > kMaxTextBytes) throw EXmlError(u"A text of the document is too large to be read again");
        break;
      case ntCData: {
        // "]]>" cannot stand inside a section, and a CR would come back as
        // LF: the section is split there, the CR written as a reference
        // between the parts, so that the text survives.
        String text = n->Text();
        Out += "<![CDATA[";
        size_t from = 0;
        for (size_t i = 0; i < text.size(); ++i) {
          if (text[i] == u'\r') {
            Append(Out, StringView(text).substr(from, i - from), TEscape::None);
            Out += "]]>&#13;<![CDATA[";
            from = i + 1;
          } else if (text[i] == u']' && text.compare(i, 3, u"]]>") == 0) {
            Append(Out, StringView(text).substr(from, i + 2 - from), TEscape::None);
            Out += "]]><![CDATA[";
            from = i + 2;
          }
        }
        Append(Out, StringView(text).substr(from), TEscape::None);
        Out += "]]>";
        break;
      }
      case ntComment:
        Out += "<!--";
        Append(Out, n->Text(), TEscape::None);
        Out += "-->";
        break;
      case ntProcessingInstr:
        Out += "<?";
        Append(Out, n->NodeName(), TEscape::None);
        if (!n->Text().empty()) {
          Out += ' ';
          Append(Out, n->Text(), TEscape::None);
        }
        Out += "?>";
        break;
      default:
        break;
    }
  }

  // The node as it is, without a blank added.
  void Exact(const TXmlNode* n) {
    if (n->NodeType() != ntElement) {
      Leaf(n);
      return;
    }
    StartTag(n);
    if (!n->HasChildNodes()) {
      Out += "/>";
      return;
    }
    Out += '>';
    for (const TXmlNode* c = n->FirstChild(); c; c = c->NextSibling()) Exact(c);
    EndTag(n);
  }

  // Content that indenting would change: text other than blanks next to
  // markup, only text, or space that the document asks to keep.
  static bool KeepsLayout(const TXmlNode* el) {
    bool markup = false, text = false;
    for (const TXmlNode* c = el->FirstChild(); c; c = c->NextSibling()) {
      if (c->NodeType() == ntText) {
        if (!IsBlank(c->Text())) text = true;
      } else if (c->NodeType() == ntCData) {
        text = true;
      } else {
        markup = true;
      }
    }
    return text || !markup || PreservesSpace(el);
  }

  // Past this many levels the indent stays as it is, so that a deep chain
  // of elements does not cost the square of its depth in blanks.
  static constexpr int kMaxIndentLevel = 32;

  void Indent(int level) { Out.append(2 * static_cast<size_t>(std::min(level, kMaxIndentLevel)), ' '); }

  void Indented(const TXmlNode* n, int level) {
    if (n->NodeType() == ntText) return;  // blanks between markup; the indent replaces them
    Indent(level);
    if (n->NodeType() != ntElement) {
      Leaf(n);
    } else if (!n->HasChildNodes()) {
      StartTag(n);
      Out += "/>";
    } else if (KeepsLayout(n)) {
      Exact(n);
    } else {
      StartTag(n);
      Out += ">\r\n";
      for (const TXmlNode* c = n->FirstChild(); c; c = c->NextSibling()) Indented(c, level + 1);
      Indent(level);
      EndTag(n);
    }
    Out += "\r\n";
  }

  bool FIndent;
};

std::string Serialise(const TXmlDocument& doc, TXmlSaveOptions options, bool mark) {
  // What the reader would refuse is not written: the model keeps to the
  // depth already, and this also bounds the writer's recursion.
  if (XmlElementHeight(doc.Node()) > XmlMaxDepth)
    throw EXmlError(Format(u"The document is too deeply nested to be read again (more than %d levels)", {XmlMaxDepth}));
  TWriter w(options.Contains(xoIndent));
  const size_t markSize = mark ? 3 : 0;
  if (mark) w.Out += "\xEF\xBB\xBF";
  w.Declaration(doc, options.Contains(xoDeclareEncoding));
  w.TopLevel(doc.Node());
  if (w.Out.size() - markSize > static_cast<size_t>(INT_MAX)) throw EXmlError(u"The document is too large to be read again");
  return std::move(w.Out);
}

}  // namespace

RawByteString TXmlDocument::SaveToBytes(TXmlSaveOptions options) const {
  return Serialise(*this, options, options.Contains(xoByteOrderMark));
}

String TXmlDocument::SaveToXML(TXmlSaveOptions options) const { return UTF8ToString(Serialise(*this, options, false)); }

void TXmlDocument::SaveToStream(TStream* stream, TXmlSaveOptions options) const {
  if (!stream) throw EArgumentNilException(u"SaveToStream needs a stream");
  std::string bytes = SaveToBytes(options);
  size_t done = 0;
  while (done < bytes.size()) {
    size_t chunk = std::min<size_t>(bytes.size() - done, 1u << 30);
    stream->WriteBuffer(bytes.data() + done, static_cast<Integer>(chunk));
    done += chunk;
  }
}

void TXmlDocument::SaveToFile(const String& fileName, TXmlSaveOptions options) const {
  // Written whole and renamed over the old file: a document that cannot be
  // written, or a full disk, leaves the old file as it was.
  WriteFileWhole(fileName, [&](TStream* stream) { SaveToStream(stream, options); });
}
