// Loading of the XML document model: finding the encoding, parsing with
// libxml2 under a locked-down configuration, and copying the result into our
// own nodes. Nothing of libxml2 leaves this file.
//
// Safety. The parser never reads anything but the bytes it is given: no
// network (XML_PARSE_NONET), no external DTD (no DTDLOAD, no validation, no
// external-subset callback), no substitution of external entities (no
// NOENT), and an external entity loader that refuses every request, as a
// second wall should any path of the library still ask for one. Internal
// entities are expanded here, by us, within a budget, so that nested
// entities cannot blow a small file up into a huge tree. A reference to an
// external or undeclared entity refuses the document. The element depth is
// bounded by the library's own limit (no XML_PARSE_HUGE) for the text and by
// ours (XmlMaxDepth, just below it) for the tree that entities make.
#include "platform/xml/XmlDom.h"

#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/WholeReads.h"

namespace {

// ---------------------------------------------------------------------------
// Start-up of the library, once per process.

xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void SilentGenericError(void*, const char*, ...) {}

void InitParserOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
  });
}

// ---------------------------------------------------------------------------
// Encodings

enum class TSourceEncoding { Utf8, Utf16LE, Utf16BE, Latin1, Windows1252 };

struct TDecoded {
  std::string Utf8;        // the text as UTF-8, without a byte-order mark
  String DeclaredEncoding;  // as the declaration writes it, "" when it names none
};

[[noreturn]] void Fail(const String& sourceName, Integer line, Integer column, const String& reason) {
  throw EXmlParseError(sourceName, line, column, reason);
}

// The encoding named by the declaration at the start of ASCII-compatible
// text, "" when there is none.
String DeclaredEncodingOf(std::string_view text) {
  if (text.size() < 6 || text.substr(0, 5) != "<?xml") return String();
  char after = text[5];
  if (after != ' ' && after != '\t' && after != '\r' && after != '\n') return String();
  size_t end = text.find("?>");
  if (end == std::string_view::npos) return String();
  std::string_view decl = text.substr(0, end);
  size_t at = 0;
  while ((at = decl.find("encoding", at)) != std::string_view::npos) {
    char before = decl[at - 1];
    size_t i = at + 8;
    at = i;
    if (before != ' ' && before != '\t' && before != '\r' && before != '\n') continue;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n')) ++i;
    if (i >= decl.size() || decl[i] != '=') continue;
    ++i;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n')) ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) continue;
    size_t close = decl.find(decl[i], i + 1);
    if (close == std::string_view::npos) return String();
    return UTF8ToString(decl.substr(i + 1, close - i - 1));
  }
  return String();
}

bool SameAscii(const String& a, const char* b) {
  size_t n = 0;
  for (; b[n]; ++n) {
    if (n >= a.size()) return false;
    Char x = a[n];
    if (x >= u'a' && x <= u'z') x = static_cast<Char>(x - 32);
    Char y = static_cast<unsigned char>(b[n]);
    if (y >= u'a' && y <= u'z') y = static_cast<Char>(y - 32);
    if (x != y) return false;
  }
  return n == a.size();
}

// UTF-16 code units to UTF-8; a lone surrogate is an error rather than a
// replacement character, so that a damaged file is reported, not rewritten.
// Answers the index of the bad unit, or -1.
template <class TUnitAt>
std::ptrdiff_t Utf16ToUtf8(size_t count, TUnitAt unitAt, std::string& out) {
  out.reserve(out.size() + count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t c = unitAt(i);
    if (c >= 0xD800 && c <= 0xDBFF) {
      uint32_t low = i + 1 < count ? unitAt(i + 1) : 0;
      if (low < 0xDC00 || low > 0xDFFF) return static_cast<std::ptrdiff_t>(i);
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return static_cast<std::ptrdiff_t>(i);
    }
    AppendUTF8(out, c);
  }
  return -1;
}

TDecoded Decode(std::string_view bytes, const String& sourceName) {
  auto at = [&](size_t i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0x100u; };
  TSourceEncoding enc = TSourceEncoding::Utf8;
  size_t skip = 0;
  const TByteOrderMark mark = DetectByteOrderMark(bytes);
  if (mark != TByteOrderMark::None) {
    skip = ByteOrderMarkLength(mark);
    if (mark == TByteOrderMark::UTF16LE) enc = TSourceEncoding::Utf16LE;
    if (mark == TByteOrderMark::UTF16BE) enc = TSourceEncoding::Utf16BE;
  } else if (at(0) == '<' && at(1) == 0 && at(2) == '?' && at(3) == 0) {
    enc = TSourceEncoding::Utf16LE;
  } else if (at(0) == 0 && at(1) == '<' && at(2) == 0 && at(3) == '?') {
    enc = TSourceEncoding::Utf16BE;
  }
  TDecoded result;
  std::string_view body = bytes.substr(skip);
  if (enc == TSourceEncoding::Utf16LE || enc == TSourceEncoding::Utf16BE) {
    if (body.size() % 2) Fail(sourceName, 1, 1, u"The UTF-16 text ends in the middle of a character");
    bool be = enc == TSourceEncoding::Utf16BE;
    auto unit = [&](size_t i) {
      uint32_t a = static_cast<uint8_t>(body[2 * i]), b = static_cast<uint8_t>(body[2 * i + 1]);
      return be ? (a << 8) | b : (b << 8) | a;
    };
    std::ptrdiff_t bad = Utf16ToUtf8(body.size() / 2, unit, result.Utf8);
    if (bad >= 0)
      Fail(sourceName, 1, 1, Format(u"Invalid UTF-16 text (a lone surrogate at byte %d)", {static_cast<Int64>(skip + 2 * bad)}));
    result.DeclaredEncoding = DeclaredEncodingOf(result.Utf8);
    return result;
  }
  result.DeclaredEncoding = DeclaredEncodingOf(body);
  const String& name = result.DeclaredEncoding;
  if (skip == 0 && !name.empty()) {
    if (SameAscii(name, "ISO-8859-1") || SameAscii(name, "ISO_8859-1") || SameAscii(name, "ISO8859-1") ||
        SameAscii(name, "LATIN1") || SameAscii(name, "L1") || SameAscii(name, "ISO-LATIN-1") ||
        SameAscii(name, "CP819") || SameAscii(name, "IBM819")) {
      enc = TSourceEncoding::Latin1;
    } else if (SameAscii(name, "WINDOWS-1252") || SameAscii(name, "CP1252") || SameAscii(name, "X-CP1252")) {
      enc = TSourceEncoding::Windows1252;
    } else if (!SameAscii(name, "UTF-8") && !SameAscii(name, "UTF8") && !SameAscii(name, "US-ASCII") &&
               !SameAscii(name, "ASCII") && !SameAscii(name, "UTF-16") && !SameAscii(name, "UTF16")) {
      // "UTF-16" on bytes that are plainly 8-bit is taken as UTF-8: that is
      // what a writer that declared its in-memory form produced.
      Fail(sourceName, 1, 1, Format(u"Unsupported encoding \"%s\"", {name}));
    }
  }
  switch (enc) {
    case TSourceEncoding::Latin1:
      result.Utf8.reserve(body.size());
      for (char c : body) AppendUTF8(result.Utf8, static_cast<uint8_t>(c));
      break;
    case TSourceEncoding::Windows1252:
      result.Utf8 = UTF8Encode(AnsiToString(body));
      break;
    default:
      result.Utf8.assign(body);
      break;
  }
  return result;
}

// ---------------------------------------------------------------------------
// The parse

struct TParseState {
  bool HaveError = false;
  int Level = 0;
  Integer Line = 0;
  Integer Column = 0;
  String Reason;
  bool Refused = false;  // a reference that we do not expand stopped the parse
  Integer NamesWhenFull = -1;  // the dictionary of names was full, holding this many
};

String TooDeep() {
  return Format(u"The document is too deeply nested (more than %d levels of elements)", {XmlMaxDepth});
}

String FromXml(const xmlChar* s) {
  return s ? UTF8ToString(reinterpret_cast<const char*>(s)) : String();
}

String CleanReason(const char* message) {
  String reason = message ? UTF8ToString(message) : String(u"Unknown error");
  while (!reason.empty() && (reason.back() == u'\n' || reason.back() == u'\r' || reason.back() == u' ')) reason.pop_back();
  return reason;
}

void OnStructuredError(void* userData, xmlErrorPtr error) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
  auto* state = static_cast<TParseState*>(ctxt->_private);
  if (!state || !error || state->Refused || error->level < XML_ERR_ERROR) return;
  // The first fatal error is the one that stopped the parse; an earlier
  // plain error (a namespace one) is kept only until a fatal one comes.
  if (state->HaveError && (state->Level == XML_ERR_FATAL || error->level != XML_ERR_FATAL)) return;
  state->HaveError = true;
  state->Level = error->level;
  state->Line = error->line;
  state->Column = error->int2;
  state->Reason = CleanReason(error->message);
  // The dictionary of names at its limit answers as memory that ran out.
  static_assert(XmlMaxNameBytes == XML_MAX_DICTIONARY_LIMIT);
  if (error->code == XML_ERR_NO_MEMORY && ctxt->dict &&
      xmlDictGetUsage(ctxt->dict) + XML_MAX_NAME_LENGTH >= XML_MAX_DICTIONARY_LIMIT)
    state->NamesWhenFull = xmlDictSize(ctxt->dict);
  // The parser's own depth limit lies just above ours: one message for both.
  if (error->code == XML_ERR_INTERNAL_ERROR && state->Reason.rfind(u"Excessive depth in document", 0) == 0)
    state->Reason = TooDeep();
}

// Content references to entities go through here before they enter the
// tree; one that we will not expand stops the parse at its place.
void OnReference(void* ctx, const xmlChar* name) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  auto* state = static_cast<TParseState*>(ctxt->_private);
  xmlEntityPtr ent = ctxt->myDoc ? xmlGetDocEntity(ctxt->myDoc, name) : nullptr;
  if (!ent || (ent->etype != XML_INTERNAL_GENERAL_ENTITY && ent->etype != XML_INTERNAL_PREDEFINED_ENTITY)) {
    if (!state->Refused) {
      state->Refused = true;
      state->Line = ctxt->input ? ctxt->input->line : 0;
      state->Column = ctxt->input ? ctxt->input->col : 0;
      state->Reason = Format(ent ? u"The external entity \"%s\" is not loaded" : u"The entity \"%s\" is not declared",
                             {FromXml(name)});
    }
    xmlStopParser(ctxt);
    return;
  }
  xmlSAX2Reference(ctx, name);
}

xmlParserInputPtr OnResolveEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }

struct TCtxtFree {
  void operator()(xmlParserCtxtPtr c) const {
    if (c->myDoc) xmlFreeDoc(c->myDoc);
    c->myDoc = nullptr;
    xmlFreeParserCtxt(c);
  }
};

// ---------------------------------------------------------------------------
// Copying libxml2's tree into ours

class TBuilder {
 public:
  TBuilder(TXmlDocument& doc, const String& sourceName, bool preserve, size_t inputSize)
      : FDoc(doc), FSourceName(sourceName), FPreserve(preserve),
        FBudget(kBaseBudget + (inputSize < kBaseBudget ? inputSize : kBaseBudget) * 16) {}

  void Document(xmlDocPtr xdoc) {
    // Text outside the document element is never kept: the document's own
    // list flushes none.
    FFrames.push_back({xdoc->children, FDoc.Node(), 0, FPreserve, 0, 0, false});
    Walk();
  }

 private:
  // What entity expansion may add, in characters (a node counts as 64).
  static constexpr size_t kBaseBudget = 4u << 20;
  static constexpr int kMaxEntityDepth = 40;

  // One list of nodes being copied: the children of an element (or of the
  // document), or the content of an entity expanded in place. The tree is
  // walked with these on a stack of our own, not the machine's, so that no
  // document can exhaust the stack, whatever its depth and entities.
  struct TFrame {
    xmlNodePtr Next;     // the next node of the list to copy
    TXmlNode* Parent;    // where its nodes go
    size_t Owner;        // the frame whose pending text this list adds to
    bool Preserve;
    int EntityDepth;
    Integer Level;       // elements from the document down to Parent
    bool OwnsPending;    // an element's (or the document's) own list
    String Pending = {};  // text waiting for the next markup or the end
  };

  // Nodes out of an entity have no line of their own; the reference in the
  // document that brought them in has.
  [[noreturn]] void Refuse(xmlNodePtr at, const String& reason) {
    long line = at ? xmlGetLineNo(at) : 0;
    if (line <= 0 && FReference) line = xmlGetLineNo(FReference);
    Fail(FSourceName, line > 0 ? static_cast<Integer>(line) : 0, 0, reason);
  }

  void Spend(size_t amount, int entityDepth, xmlNodePtr at) {
    if (entityDepth == 0) return;
    if (amount > FBudget) Refuse(at, u"The entities expand to more text than is allowed");
    FBudget -= amount;
  }

  // Blanks between markup go; blanks next to a CDATA section are part of
  // its text (our writer puts a CR there as a reference).
  void Flush(TXmlNode* parent, String& pending, bool preserve, bool beforeCData = false) {
    if (pending.empty()) return;
    bool blank = true;
    for (Char c : pending)
      if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') {
        blank = false;
        break;
      }
    bool afterCData = parent->LastChild() && parent->LastChild()->NodeType() == ntCData;
    if (!blank || preserve || beforeCData || afterCData) parent->AppendChild(FDoc.CreateTextNode(pending));
    pending.clear();
  }

  // The entity `name` (that of `ref` when nil) that `ref` brings in.
  xmlEntityPtr InternalEntity(xmlNodePtr ref, int entityDepth, const xmlChar* name = nullptr) {
    if (!name) name = ref->name;
    xmlEntityPtr ent = xmlGetDocEntity(ref->doc, name);
    if (!ent) Refuse(ref, Format(u"The entity \"%s\" is not declared", {FromXml(name)}));
    if (ent->etype != XML_INTERNAL_GENERAL_ENTITY && ent->etype != XML_INTERNAL_PREDEFINED_ENTITY)
      Refuse(ref, Format(u"The external entity \"%s\" is not loaded", {FromXml(name)}));
    if (entityDepth >= kMaxEntityDepth) Refuse(ref, u"The entities are nested too deeply");
    return ent;
  }

  // The replacement text of an entity that the parser kept as text only;
  // false for one whose content is a tree of its own, to be expanded.
  bool EntityText(xmlNodePtr ref, xmlEntityPtr ent, int entityDepth, String& text) {
    if (ent->etype != XML_INTERNAL_PREDEFINED_ENTITY && ent->children) return false;
    text = FromXml(ent->content);
    if (ent->etype != XML_INTERNAL_PREDEFINED_ENTITY && text.find_first_of(u"<&") != String::npos)
      Refuse(ref, Format(u"The entity \"%s\" cannot be expanded", {FromXml(ref->name)}));
    Spend(text.size(), entityDepth + 1, ref);
    return true;
  }

  void Walk() {
    while (!FFrames.empty()) {
      const size_t top = FFrames.size() - 1;
      xmlNodePtr n = FFrames[top].Next;
      if (!n) {
        TFrame& f = FFrames[top];
        if (f.OwnsPending) Flush(f.Parent, f.Pending, f.Preserve);
        FFrames.pop_back();
        continue;
      }
      FFrames[top].Next = n->next;
      // Copies, as a push below may move the frames.
      TXmlNode* parent = FFrames[top].Parent;
      const size_t owner = FFrames[top].Owner;
      const bool preserve = FFrames[top].Preserve;
      const int entityDepth = FFrames[top].EntityDepth;
      const Integer level = FFrames[top].Level;
      String& pending = FFrames[owner].Pending;
      switch (n->type) {
        case XML_TEXT_NODE: {
          String text = FromXml(n->content);
          Spend(text.size(), entityDepth, n);
          pending += text;
          break;
        }
        case XML_CDATA_SECTION_NODE:
          Flush(parent, pending, preserve, true);
          Spend(64, entityDepth, n);
          parent->AppendChild(FDoc.CreateCDATASection(FromXml(n->content)));
          break;
        case XML_ELEMENT_NODE: {
          Flush(parent, pending, preserve);
          if (level >= XmlMaxDepth)
            Refuse(n, TooDeep());
          bool keep = preserve;
          TXmlNode* el = Element(n, parent, keep, entityDepth);
          FFrames.push_back({n->children, el, FFrames.size(), keep, entityDepth, level + 1, true});
          break;
        }
        case XML_COMMENT_NODE:
          Flush(parent, pending, preserve);
          Spend(64, entityDepth, n);
          parent->AppendChild(FDoc.CreateComment(FromXml(n->content)));
          break;
        case XML_PI_NODE:
          Flush(parent, pending, preserve);
          Spend(64, entityDepth, n);
          parent->AppendChild(FDoc.CreateProcessingInstruction(FromXml(n->name), FromXml(n->content)));
          break;
        case XML_ENTITY_REF_NODE: {
          xmlEntityPtr ent = InternalEntity(n, entityDepth);
          if (String text; EntityText(n, ent, entityDepth, text)) {
            pending += text;
          } else {
            if (entityDepth == 0) FReference = n;
            FFrames.push_back({ent->children, parent, owner, preserve, entityDepth + 1, level, false});
          }
          break;
        }
        default:
          break;  // the document type, entity declarations: not kept
      }
    }
  }

  // An attribute's value, with its entities expanded.
  String AttributeValue(xmlNodePtr first, int entityDepth) {
    String value;
    for (xmlNodePtr n = first; n; n = n->next) {
      if (n->type == XML_TEXT_NODE) {
        String text = FromXml(n->content);
        Spend(text.size(), entityDepth, n);
        value += text;
      } else if (n->type == XML_ENTITY_REF_NODE) {
        xmlEntityPtr ent = InternalEntity(n, entityDepth);
        if (entityDepth == 0) FReference = n;
        AttributeEntity(n, ent, entityDepth + 1, value);
      }
    }
    return value;
  }

  // An entity's replacement text as part of an attribute value: its tabs
  // and line ends become blanks, as those of the value itself do, while a
  // character reference in it stays the character it names, and the
  // entities it refers to are expanded in turn. The parser's own tree of the
  // text cannot tell written white space from referenced, so the text is
  // read here. Entities nest kMaxEntityDepth levels at most, so this
  // recursion is bounded.
  void AttributeEntity(xmlNodePtr ref, xmlEntityPtr ent, int entityDepth, String& value) {
    const String text = FromXml(ent->content);
    if (ent->etype == XML_INTERNAL_PREDEFINED_ENTITY) {
      Spend(text.size(), entityDepth, ref);
      value += text;
      return;
    }
    auto bad = [&] { Refuse(ref, Format(u"The entity \"%s\" cannot be expanded", {FromXml(ent->name)})); };
    size_t added = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      Char c = text[i];
      if (c != u'&') {
        value += c == u'\t' || c == u'\n' || c == u'\r' ? u' ' : c;
        ++added;
        continue;
      }
      size_t semi = text.find(u';', i + 1);
      if (semi == String::npos || semi == i + 1) bad();
      StringView body = StringView(text).substr(i + 1, semi - i - 1);
      i = semi;
      if (body[0] != u'#') {
        UTF8String name = UTF8Encode(body);
        xmlEntityPtr inner = InternalEntity(ref, entityDepth, reinterpret_cast<const xmlChar*>(name.c_str()));
        AttributeEntity(ref, inner, entityDepth + 1, value);
        continue;
      }
      // A character reference: what it names goes in as it is (the model
      // refuses a character that XML cannot hold).
      const bool hex = body.size() > 1 && body[1] == u'x';
      uint32_t cp = 0;
      size_t digits = 0;
      for (Char d : body.substr(hex ? 2 : 1)) {
        int v = d >= u'0' && d <= u'9' ? d - u'0' : hex && d >= u'a' && d <= u'f' ? d - u'a' + 10
                : hex && d >= u'A' && d <= u'F' ? d - u'A' + 10 : -1;
        if (v < 0) bad();
        cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
        if (cp > 0x10FFFF) bad();
        ++digits;
      }
      if (!digits || !cp) bad();
      AppendUTF16(value, cp);
      added += cp >= 0x10000 ? 2 : 1;
    }
    Spend(added, entityDepth, ref);
  }

  // The element itself with its attributes; its content follows through
  // the walk. `preserve` becomes what its xml:space says.
  TXmlNode* Element(xmlNodePtr n, TXmlNode* parent, bool& preserve, int entityDepth) {
    Spend(64, entityDepth, n);
    String name = FromXml(n->name);
    if (n->ns && n->ns->prefix) name = FromXml(n->ns->prefix) + u":" + name;
    TXmlNode* el = FDoc.CreateElement(name);
    parent->AppendChild(el);
    for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next) {
      // Markup out of an entity is parsed apart from the place it is used
      // at. A namespace declared around that place gets a stand-in
      // declaration without a URI, which is not in the text: for the
      // default namespace the tree finds the real one; for a prefix the
      // parser has dropped the prefix from the names, so the markup cannot
      // be rebuilt as it was written.
      if (!ns->href) {
        if (!ns->prefix) continue;
        Refuse(n, Format(u"The entity markup uses the namespace prefix %s, which is not supported", {FromXml(ns->prefix)}));
      }
      el->SetAttribute(ns->prefix ? u"xmlns:" + FromXml(ns->prefix) : String(u"xmlns"), FromXml(ns->href));
    }
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
      String attrName = FromXml(a->name);
      if (a->ns && a->ns->prefix) attrName = FromXml(a->ns->prefix) + u":" + attrName;
      String value = AttributeValue(a->children, entityDepth);
      Spend(64, entityDepth, n);
      if (attrName == u"xml:space") preserve = value == u"preserve" ? true : value == u"default" ? FPreserve : preserve;
      el->SetAttribute(attrName, value);
    }
    if (entityDepth > 0) CheckNamespaces(el, n);
    return el;
  }

  // The parser checks the namespaces of the document itself but not those
  // of markup that comes out of an entity; without this check a prefix that
  // nothing declares would get into the tree and make what we write
  // unreadable.
  void CheckNamespaces(TXmlNode* el, xmlNodePtr at) {
    auto uriOf = [&](const String& prefix, String& uri) {
      String decl = u"xmlns:" + prefix;
      for (TXmlNode* e = el; e && e->NodeType() == ntElement; e = e->ParentNode())
        if (e->HasAttribute(decl)) {
          uri = e->GetAttribute(decl);
          return !uri.empty();
        }
      return false;
    };
    String uri;
    String prefix = el->Prefix();
    if (!prefix.empty() && prefix != u"xml" && !uriOf(prefix, uri))
      Refuse(at, Format(u"Namespace prefix %s on %s is not defined", {prefix, el->LocalName()}));
    std::vector<String> seen;
    for (Integer i = 0; i < el->AttributeCount(); ++i) {
      const String& name = el->AttributeName(i);
      size_t colon = name.find(u':');
      if (colon == String::npos) continue;
      String p = name.substr(0, colon), local = name.substr(colon + 1);
      if (p == u"xmlns") {
        if (el->AttributeValue(i).empty()) Refuse(at, Format(u"The namespace prefix %s is bound to nothing", {local}));
        continue;
      }
      if (p == u"xml") {
        uri = u"http://www.w3.org/XML/1998/namespace";
      } else if (!uriOf(p, uri)) {
        Refuse(at, Format(u"Namespace prefix %s for %s on %s is not defined", {p, local, el->LocalName()}));
      }
      String key = uri + u" " + local;
      for (const String& k : seen)
        if (k == key) Refuse(at, Format(u"The attribute %s is given twice on %s", {local, el->LocalName()}));
      seen.push_back(key);
    }
  }

  TXmlDocument& FDoc;
  const String& FSourceName;
  bool FPreserve;
  size_t FBudget;
  xmlNodePtr FReference = nullptr;  // the outermost entity reference being expanded
  std::vector<TFrame> FFrames;
};

}  // namespace

// ---------------------------------------------------------------------------
// TXmlDocument: loading

void TXmlDocument::LoadUtf8(const std::string& utf8, const String& sourceName, const String& declaredEncoding) {
  InitParserOnce();
  if (utf8.empty()) throw EXmlParseError(sourceName, 1, 1, u"Document is empty");
  if (utf8.size() > static_cast<size_t>(INT_MAX)) throw EXmlParseError(sourceName, 1, 1, u"The document is too large");

  // Messages of the library that bypass the context would go to stderr;
  // this setting belongs to the calling thread.
  xmlSetGenericErrorFunc(nullptr, SilentGenericError);

  std::unique_ptr<xmlParserCtxt, TCtxtFree> ctxt(xmlCreateMemoryParserCtxt(utf8.data(), static_cast<int>(utf8.size())));
  if (!ctxt) throw EOutOfMemory(u"Out of memory while parsing XML");
  TParseState state;
  ctxt->_private = &state;
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_BIG_LINES | XML_PARSE_NOWARNING);
  // Whatever the library's global defaults say: no substitution, no DTD
  // loading, no validation.
  ctxt->replaceEntities = 0;
  ctxt->loadsubset = 0;
  ctxt->validate = 0;
  ctxt->sax->serror = OnStructuredError;
  ctxt->sax->reference = OnReference;
  ctxt->sax->resolveEntity = OnResolveEntity;
  ctxt->sax->externalSubset = nullptr;
  ctxt->vctxt.error = nullptr;
  ctxt->vctxt.warning = nullptr;

  xmlParseDocument(ctxt.get());

  if (state.Refused) throw EXmlParseError(sourceName, state.Line, state.Column, state.Reason);
  if (!ctxt->wellFormed || !ctxt->nsWellFormed || !ctxt->myDoc) {
    if (state.NamesWhenFull >= 0) throw EXmlTooManyNames(sourceName, state.Line, state.Column, state.NamesWhenFull);
    if (state.HaveError) throw EXmlParseError(sourceName, state.Line, state.Column, state.Reason);
    const xmlParserInputPtr in = ctxt->input;
    throw EXmlParseError(sourceName, in ? in->line : 0, in ? in->col : 0, u"The document is not well-formed");
  }

  TOwned<TXmlDocument> fresh = MakeOwned<TXmlDocument>();
  xmlDocPtr xdoc = ctxt->myDoc;
  if (xdoc->version) fresh->FVersion = FromXml(xdoc->version);
  fresh->FEncoding = declaredEncoding;
  if (xdoc->standalone == 1) fresh->FStandalone = u"yes";
  else if (xdoc->standalone == 0) fresh->FStandalone = u"no";
  try {
    TBuilder(*fresh, sourceName, FPreserveWhiteSpace, utf8.size()).Document(xdoc);
  } catch (const EXmlParseError&) {
    throw;
  } catch (const EXmlError& e) {
    // The parser let through something our model cannot hold.
    throw EXmlParseError(sourceName, 0, 0, e.Message());
  }
  AdoptContent(*fresh);
}

void TXmlDocument::LoadFromBytes(std::string_view bytes, const String& sourceName) {
  TDecoded decoded = Decode(bytes, sourceName);
  LoadUtf8(decoded.Utf8, sourceName, decoded.DeclaredEncoding);
}

void TXmlDocument::LoadFromXML(StringView xml) {
  if (!xml.empty() && xml[0] == 0xFEFF) xml.remove_prefix(1);
  std::string utf8;
  std::ptrdiff_t bad = Utf16ToUtf8(xml.size(), [&](size_t i) { return static_cast<uint32_t>(xml[i]); }, utf8);
  if (bad >= 0) throw EXmlParseError(String(), 1, 1, Format(u"Invalid UTF-16 text (a lone surrogate at character %d)", {static_cast<Int64>(bad + 1)}));
  LoadUtf8(utf8, String(), DeclaredEncodingOf(utf8));
}

void TXmlDocument::LoadFromStream(TStream* stream) {
  if (!stream) throw EArgumentNilException(u"LoadFromStream needs a stream");
  TByteBlock bytes;
  ReadWhole(stream, bytes);
  LoadFromBytes(bytes.View(), String());
}

void TXmlDocument::LoadFromFile(const String& fileName) {
  TByteBlock bytes;
  {
    TOwned<TFileStream> file = MakeOwned<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
    if (file->Size() > INT_MAX) throw EXmlParseError(fileName, 1, 1, u"The document is too large");
    ReadWhole(file.get(), bytes);
  }
  LoadFromBytes(bytes.View(), fileName);
}
