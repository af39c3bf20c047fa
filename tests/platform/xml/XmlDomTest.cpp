/*
 * Puts TXmlDocument and TXmlNode through loading, building, selecting, editing and saving, and
 * compares the results down to the byte. Much of it is a round trip: bytes are loaded into a tree,
 * the tree is saved, and the output is compared with the input or loaded into a second document.
 * Other tests check that refused input or edits raise the right exception and leave the old tree
 * or file as it was. Tests share no document; common to them are NewDoc, the sample file
 * kProjectFile and the save options kConfigFormat. Files are written to and read from a
 * TTempFolder made inside the test that needs it.
 */
#include "platform/xml/XmlDom.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TempFolder.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

namespace {

// Hands the caller sole ownership of a fresh document. The tests hold nodes as plain TXmlNode
// pointers taken from it, so the document has to stay in scope for as long as its nodes are used.
TOwned<TXmlDocument> NewDoc() { return MakeOwned<TXmlDocument>(); }

// A configuration file as the settings store writes it: UTF-8 mark, the
// short declaration, two blanks per level, CR LF after every line.
const std::string kProjectFile =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"
    "<!-- written by Quillmap -->\r\n"
    "<Tarvix>\r\n"
    "  <Config Type=\"section\">\r\n"
    "    <RootFiles Type=\"section\">\r\n"
    "      <Strings Type=\"section\" Count=\"2\">\r\n"
    "        <s-0 String=\"C:\\Projects\\Main.dpr\"/>\r\n"
    "        <s-1 String=\"/home/me/A &amp; B &lt;x&gt; &quot;q&quot; Gr\xC3\xBC\xC3\x9F" "e.dpr\" Value=\"-7\"/>\r\n"
    "      </Strings>\r\n"
    "    </RootFiles>\r\n"
    "    <LinkUnits Bool=\"true\"/>\r\n"
    "    <Note String=\"line one&#13;&#10;line two&#9;tab\"/>\r\n"
    "    <Empty/>\r\n"
    "    <Remark>a &amp; b &lt; c</Remark>\r\n"
    "  </Config>\r\n"
    "</Tarvix>\r\n";

// Without xoDeclareEncoding the declaration stays the short one, even for a document whose
// encoding has been set. Output in this format can therefore be compared directly with
// kProjectFile.
const TXmlSaveOptions kConfigFormat{xoIndent, xoByteOrderMark};

}  // namespace

// Loading must keep everything the writer needs to produce the same bytes again: attribute order,
// comments, the difference between an empty element and one with text, and line ends held inside
// values.
TEST(XmlDom, ProjectFileReadsBackIdenticalByteForByte) {
  TTempFolder tmp;
  tmp.Write("p.qmprj", kProjectFile);
  auto doc = NewDoc();
  doc->LoadFromFile(tmp.Name("p.qmprj"));

  // The path starts below the document element, so Tarvix itself does not appear in it.
  TXmlNode* strings = doc->DocumentElement()->SelectSingleNode(u"Config/RootFiles/Strings");
  ASSERT_NE(strings, nullptr);
  EXPECT_EQ(strings->GetAttribute(u"Count"), u"2");
  EXPECT_EQ(strings->FindChildElement(u"s-1")->GetAttribute(u"String"),
            u"/home/me/A & B <x> \"q\" Gr\u00FC\u00DFe.dpr");
  // The value holds a real CR, LF and tab because the file spells them as character references.
  // Written raw, XML's attribute normalisation would turn them into blanks on the next load, so
  // the save below has to write references again.
  EXPECT_EQ(doc->DocumentElement()->SelectSingleNode(u"Config/Note")->GetAttribute(u"String"),
            u"line one\r\nline two\ttab");

  // Saves over the very file that was loaded, so the comparison covers replacing existing content
  // too.
  doc->SaveToFile(tmp.Name("p.qmprj"), kConfigFormat);
  EXPECT_EQ(tmp.Read("p.qmprj"), kProjectFile);
  EXPECT_EQ(doc->SaveToBytes(kConfigFormat), kProjectFile);
  // The text form is the same without the mark.
  EXPECT_EQ(UTF8Encode(doc->SaveToXML(kConfigFormat)), kProjectFile.substr(3));
}

// Builds the tree of kProjectFile by hand, in file order, and expects the same bytes. It ties the
// editing methods to the format that the loading test reads.
TEST(XmlDom, BuiltDocumentWritesTheConfigurationFormat) {
  auto doc = NewDoc();
  // Setting the encoding must not show in the kConfigFormat output; it appears further down, once
  // xoDeclareEncoding asks for it.
  doc->SetEncoding(u"UTF-8");
  // Appended while the document has no element yet, which is why the comment comes out ahead of
  // the root.
  doc->Node()->AppendChild(doc->CreateComment(u" written by Quillmap "));
  TXmlNode* root = doc->CreateElement(u"Tarvix");
  doc->SetDocumentElement(root);
  // Appends an element and sets Type straight away. Attributes are written in the order they were
  // set, so Type comes before the Count that is added to Strings later.
  auto section = [&](TXmlNode* parent, const String& name) {
    TXmlNode* el = parent->AppendChild(doc->CreateElement(name));
    el->SetAttribute(u"Type", u"section");
    return el;
  };
  TXmlNode* config = section(root, u"Config");
  TXmlNode* strings = section(section(config, u"RootFiles"), u"Strings");
  strings->SetAttribute(u"Count", u"2");
  strings->AppendChild(doc->CreateElement(u"s-0"))->SetAttribute(u"String", u"C:\\Projects\\Main.dpr");
  TXmlNode* s1 = strings->AppendChild(doc->CreateElement(u"s-1"));
  s1->SetAttribute(u"String", u"/home/me/A & B <x> \"q\" Gr\u00FC\u00DFe.dpr");
  s1->SetAttribute(u"Value", u"-7");
  config->AppendChild(doc->CreateElement(u"LinkUnits"))->SetAttribute(u"Bool", u"true");
  config->AppendChild(doc->CreateElement(u"Note"))->SetAttribute(u"String", u"line one\r\nline two\ttab");
  config->AppendChild(doc->CreateElement(u"Empty"));
  config->AppendChild(doc->CreateElement(u"Remark"))->SetText(u"a & b < c");

  EXPECT_EQ(doc->SaveToBytes(kConfigFormat), kProjectFile);
  // Unindented, the same tree without a blank between the tags, and the
  // declaration carries the encoding when asked.
  std::string flat = doc->SaveToBytes(TXmlSaveOptions{xoDeclareEncoding});
  // The 48 characters are 38 for the declaration, 2 for CR LF and 8 for the start of the comment.
  // The declaration gets its own line even without indenting.
  EXPECT_EQ(flat.substr(0, 48), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- wri");
  EXPECT_NE(flat.find("\"/><s-1 String="), std::string::npos);
  // The CR LF inside the Note value cannot match here, since it is written as character
  // references; a hit could only be indentation.
  EXPECT_EQ(flat.find("\r\n  "), std::string::npos);
  auto again = NewDoc();
  again->LoadFromBytes(flat);
  // Loading the flat form and saving it indented gives the sample again, so the layout comes from
  // the save options and not from the tree.
  EXPECT_EQ(again->SaveToBytes(kConfigFormat), kProjectFile);
}

// The project's elements sit in a default namespace, yet plain names find them: paths are matched
// against the name as written, not against the namespace address.
TEST(XmlDom, MsBuildProjectWithDefaultNamespaceAndMarkYieldsPropertyGroups) {
  const std::string dproj =
      "\xEF\xBB\xBF<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
      "  <PropertyGroup>\r\n    <ProjectGuid>{1}</ProjectGuid>\r\n  </PropertyGroup>\r\n"
      "  <PropertyGroup Condition=\"'$(Base)'!=''\">\r\n"
      "    <DCC_UnitSearchPath>..\\common;C:\\Lib;$(DCC_UnitSearchPath)</DCC_UnitSearchPath>\r\n"
      "  </PropertyGroup>\r\n"
      "  <ItemGroup>\r\n    <DelphiCompile Include=\"Main.dpr\"/>\r\n  </ItemGroup>\r\n"
      "  <PropertyGroup/>\r\n"
      "</Project>\r\n";
  auto doc = NewDoc();
  // The second argument is the name that error messages use for the bytes, as no file is involved.
  doc->LoadFromBytes(dproj, u"Main.dproj");
  TXmlNode* project = doc->DocumentElement();
  EXPECT_EQ(project->NamespaceURI(), u"http://schemas.microsoft.com/developer/msbuild/2003");

  std::vector<TXmlNode*> groups = project->SelectNodes(u"PropertyGroup");
  // Counts the direct children of that name: two with content and the empty one at the end.
  // ItemGroup between them is not picked up.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[1]->GetAttribute(u"Condition"), u"'$(Base)'!=''");
  // The group declares no namespace itself; it takes the one of the enclosing Project. Its prefix
  // is still empty.
  EXPECT_EQ(groups[1]->NamespaceURI(), project->NamespaceURI());
  EXPECT_EQ(groups[1]->LocalName(), u"PropertyGroup");
  EXPECT_EQ(groups[1]->Prefix(), u"");

  TXmlNode* path = groups[1]->FindChildElement(u"DCC_UnitSearchPath");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->Text(), u"..\\common;C:\\Lib;$(DCC_UnitSearchPath)");
  // Compares node pointers, not contents: the search from the document node has to reach the very
  // node that FindChildElement returned.
  EXPECT_EQ(doc->Node()->SelectNodes(u"//DCC_UnitSearchPath"), std::vector<TXmlNode*>{path});
  EXPECT_EQ(project->SelectSingleNode(u"ItemGroup/DelphiCompile")->GetAttribute(u"Include"), u"Main.dpr");
}

// The same kinds of value come in under different encodings, with and without a mark, and must end
// up as the same characters in the tree.
TEST(XmlDom, EncodingIsFoundFromTheMarkOrTheDeclaration) {
  // Turns text into UTF-16 bytes of either order, optionally led by the mark. It works on 16-bit
  // units, so a character outside the basic plane goes out as its two surrogates without special
  // care.
  auto utf16 = [](const String& s, bool be, bool mark) {
    std::string out = mark ? (be ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (Char c : s) {
      char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
      // For the euro sign, 0x20AC, hi is 0x20 and lo is 0xAC: big-endian gives 20 AC,
      // little-endian AC 20.
      out += be ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
  };
  // The three characters of the value exercise one unit below 0x100, one above it, and a surrogate
  // pair.
  const String text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r v=\"\u00E9\u20AC\U0001F600\"/>";
  // One input and what must come of it. The byte 0x80 tells the two single-byte encodings apart:
  // it is U+0080 in ISO-8859-1 but the euro sign in windows-1252. An input without a declaration
  // has an empty declared encoding.
  struct Case {
    const char* what;
    std::string bytes;
    String value;
    String declared;
  } cases[] = {
      {"UTF-8", "<r v=\"\xC3\xA9\xE2\x82\xAC\"/>", u"\u00E9\u20AC", u""},
      {"UTF-8 with mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><r v=\"\xC3\xA9\"/>", u"\u00E9", u"utf-8"},
      {"UTF-16 LE with mark", utf16(text, false, true), u"\u00E9\u20AC\U0001F600", u"UTF-16"},
      {"UTF-16 BE with mark", utf16(text, true, true), u"\u00E9\u20AC\U0001F600", u"UTF-16"},
      {"UTF-16 LE without mark", utf16(text, false, false), u"\u00E9\u20AC\U0001F600", u"UTF-16"},
      {"UTF-16 BE without mark", utf16(text, true, false), u"\u00E9\u20AC\U0001F600", u"UTF-16"},
      {"ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?><r v=\"\xE9\x80\"/>", u"\u00E9\u0080", u"ISO-8859-1"},
      {"Windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r v=\"\xE9\x80\x9C\"/>", u"\u00E9\u20AC\u0153",
       u"windows-1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = NewDoc();
    doc->LoadFromBytes(c.bytes);
    EXPECT_EQ(doc->DocumentElement()->GetAttribute(u"v"), c.value);
    // Encoding() gives the name as the document spelled it, so lower-case utf-8 is not changed to
    // upper case, and a mark alone does not fill it in.
    EXPECT_EQ(doc->Encoding(), c.declared);
    // Whatever came in, what goes out is UTF-8 and reads back the same.
    auto again = NewDoc();
    // The saved declaration has to name UTF-8 and not the encoding that was read; otherwise the
    // second load would decode the UTF-8 bytes wrongly.
    again->LoadFromBytes(doc->SaveToBytes(TXmlSaveOptions{xoDeclareEncoding}));
    EXPECT_EQ(again->DocumentElement()->GetAttribute(u"v"), c.value);
  }
}

TEST(XmlDom, BadEncodingsAreParseErrors) {
  // The two UTF-16 inputs give their length explicitly because they contain zero bytes, at which a
  // plain literal would end. In the first, 9 bytes are the mark, three whole units and half of a
  // fourth. The second opens with the unit 0xD800, which no low surrogate follows. In the last,
  // 0xC3 announces a second byte but a quote comes instead.
  const std::string cases[] = {
      "<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?><r/>",  // not one we read
      std::string("\xFF\xFE<\0r\0/\0>\0\0", 9),             // UTF-16 cut in a character
      std::string("\xFF\xFE\x00\xD8<\0r\0/\0>\0", 10),        // a lone surrogate
      "<r v=\"\xC3\"/>",                                     // truncated UTF-8
  };
  for (const std::string& bytes : cases) {
    auto doc = NewDoc();
    EXPECT_THROW(doc->LoadFromBytes(bytes), EXmlParseError) << bytes;
  }
}

// A failed load must do two things: say where the error is, and leave the document untouched. The
// second means the new tree may replace the old one only after parsing has succeeded.
TEST(XmlDom, ParseErrorsNameFileLineAndColumnAndKeepTheOldContent) {
  TTempFolder tmp;
  struct Case {
    std::string text;
    Integer line;
  } cases[] = {
      {"<a>\r\n  <b></c>\r\n</a>", 2},
      {"<a>\n\n  x < y</a>", 3},
      {"<a b='1' b='2'/>", 1},
      {"<a>\n<b>&undefined;</b></a>", 2},
      {"<a>\n<b>", 2},
      {"<a/><b/>", 1},
      {"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tmp.Write("bad.xml", c.text);
    auto doc = NewDoc();
    doc->LoadFromXML(u"<keep a=\"1\"><child/></keep>");
    // Kept to compare by address after the failed load, which would also reveal a tree that was
    // rebuilt with equal content.
    TXmlNode* keep = doc->DocumentElement();
    try {
      doc->LoadFromFile(tmp.Name("bad.xml"));
      // Reached only when the load did not throw, since the catch below would have taken over.
      ADD_FAILURE() << "no error";
    } catch (const EXmlParseError& e) {
      EXPECT_EQ(e.FileName(), tmp.Name("bad.xml"));
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_GT(e.Column(), 0);
      EXPECT_FALSE(e.Reason().empty());
      // The message must contain the same numbers that Line() and Column() return, so the text
      // shown to a user and the fields read by a program cannot drift apart.
      String where = u"line " + UTF8ToString(std::to_string(e.Line())) + u", column " +
                     UTF8ToString(std::to_string(e.Column()));
      EXPECT_NE(e.Message().find(where), String::npos) << e.what();
      EXPECT_NE(e.Message().find(tmp.Name("bad.xml")), String::npos) << e.what();
      EXPECT_NE(e.Message().find(e.Reason()), String::npos) << e.what();
    }
    // Never half-loaded: the old tree, nodes and all, is still there.
    EXPECT_EQ(doc->DocumentElement(), keep);
    EXPECT_EQ(keep->GetAttribute(u"a"), u"1");
    EXPECT_NE(keep->FindChildElement(u"child"), nullptr);
  }
}

// A file that cannot be read is reported as EFOpenError and not as a parse error, so callers can
// tell a missing file from a broken one.
TEST(XmlDom, MissingFileRaisesTheFileError) {
  TTempFolder tmp;
  auto doc = NewDoc();
  EXPECT_THROW(doc->LoadFromFile(tmp.Name("none.xml")), EFOpenError);

  // A file that cannot be read, missing or a folder in its place, leaves
  // the document as it was.
  std::filesystem::create_directories(tmp.File("folder.xml"));
  // POSIX lets a folder be opened for reading and fails at the read, so this case checks that a
  // failure after opening still ends in the same exception.
  for (const char* name : {"none.xml", "folder.xml"}) {
    SCOPED_TRACE(name);
    // Loaded afresh on each pass, so that each name is tried against a document that has something
    // to lose.
    doc->LoadFromXML(u"<keep a=\"1\"/>");
    TXmlNode* keep = doc->DocumentElement();
    EXPECT_THROW(doc->LoadFromFile(tmp.Name(name)), EFOpenError);
    EXPECT_EQ(doc->DocumentElement(), keep);
    EXPECT_EQ(keep->GetAttribute(u"a"), u"1");
  }
}

// External entities: the document is refused or the entity left alone, and
// nothing outside the given bytes is ever read. The "secret" files hold
// text that would show in the tree (or the error) had they been read.
TEST(XmlDom, ExternalEntitiesAreNeverLoaded) {
  // The files are really there and readable, so an entity that was followed would succeed and put
  // its text in the result.
  TTempFolder tmp;
  tmp.Write("secret.txt", "TOPSECRET");
  tmp.Write("defs.ent", "<!ENTITY leak \"TOPSECRET\">");
  // Besides the entity, this file gives r a default attribute. Reading it would leave a trace even
  // in a document that uses no entity, which the HasAttribute check further down looks for.
  tmp.Write("defs.dtd", "<!ENTITY leak \"TOPSECRET\"><!ATTLIST r extra CDATA \"TOPSECRET\">");
  const std::string file = "file://" + tmp.File("secret.txt");
  const std::string ent = "file://" + tmp.File("defs.ent");
  const std::string dtd = "file://" + tmp.File("defs.dtd");
  // Every entry uses an entity whose text would have to come from outside: through a file address,
  // a bare path, a network address, a public identifier, a parameter entity or an external subset,
  // in content or in an attribute value. With nothing fetched, the reference has no content and
  // the load must fail.
  const std::string refused[] = {
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + file + "\">]><r>&x;</r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + tmp.File("secret.txt") + "\">]><r><a>&x;</a></r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]><r>&x;</r>",
      "<!DOCTYPE r [<!ENTITY x PUBLIC \"-//X//Y\" \"https://example.org/x.ent\">]><r>&x;</r>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + ent + "\"> %p;]><r>&leak;</r>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + ent + "\"> %p;]><r a=\"&leak;\"/>",
      "<!DOCTYPE r SYSTEM \"" + dtd + "\"><r>&leak;</r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + file + "\">]><r a=\"&x;\"/>",
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    auto doc = NewDoc();
    try {
      doc->LoadFromBytes(text);
      ADD_FAILURE() << "loaded: " << UTF8Encode(doc->SaveToXML());
    } catch (const EXmlParseError& e) {
      // The refusal itself must not quote the file's content either.
      EXPECT_EQ(std::string(e.what()).find("TOPSECRET"), std::string::npos) << e.what();
    }
    // The document was new, so after the refused load it must still have no element, not a partly
    // filled one.
    EXPECT_EQ(doc->DocumentElement(), nullptr);
  }
  // Declared but not used, or an external subset that is not needed: the
  // document loads, and nothing of the files is in it.
  const std::string loaded[] = {
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + file + "\">]><r>plain</r>",
      "<!DOCTYPE r SYSTEM \"" + dtd + "\"><r>plain</r>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + ent + "\"> %p;]><r>plain</r>",
  };
  for (const std::string& text : loaded) {
    SCOPED_TRACE(text);
    auto doc = NewDoc();
    doc->LoadFromBytes(text);
    EXPECT_EQ(doc->DocumentElement()->Text(), u"plain");
    // The attribute default stands in defs.dtd; its absence shows that the external subset was not
    // read for defaults either.
    EXPECT_FALSE(doc->DocumentElement()->HasAttribute(u"extra"));
    EXPECT_EQ(doc->SaveToBytes().find("TOPSECRET"), std::string::npos);
  }
}

// Entities declared in the document itself are expanded while loading, with references inside
// their text followed in turn. The tree keeps no sign of them.
TEST(XmlDom, InternalEntitiesAreReplacedByTheirContent) {
  auto doc = NewDoc();
  doc->LoadFromBytes(
      "<!DOCTYPE r [<!ENTITY e \"a&amp;b\"><!ENTITY f \"<x>&e;</x>\"><!ENTITY g \"(&e;&#62;)\">]>\n"
      "<r t=\"[&e;]\" u=\"&g;\">&f;-&e;-&g;</r>");
  TXmlNode* r = doc->DocumentElement();
  EXPECT_EQ(r->GetAttribute(u"t"), u"[a&b]");
  // The reference &#62; in g is resolved when g is declared, so its text is (&e;>); expanding e,
  // whose text is a&amp;b, then gives (a&b>).
  EXPECT_EQ(r->GetAttribute(u"u"), u"(a&b>)");
  ASSERT_NE(r->FirstChild(), nullptr);
  // The entity f holds markup, so using it in content creates an element and not text.
  EXPECT_EQ(r->FirstChild()->NodeName(), u"x");
  EXPECT_EQ(r->FirstChild()->Text(), u"a&b");
  // The text after the element is one node, not pieces per entity.
  ASSERT_NE(r->FirstChild()->NextSibling(), nullptr);
  // Made up of a literal dash, a&b from e, another dash and (a&b>) from g, all joined in one text
  // node.
  EXPECT_EQ(r->FirstChild()->NextSibling()->Text(), u"-a&b-(a&b>)");
  EXPECT_EQ(r->FirstChild()->NextSibling()->NextSibling(), nullptr);
  // The DOCTYPE is not written back. That works because the entities are already replaced, so the
  // output refers to none of them.
  EXPECT_EQ(doc->SaveToBytes(),
            "<?xml version=\"1.0\"?>\r\n<r t=\"[a&amp;b]\" u=\"(a&amp;b&gt;)\"><x>a&amp;b</x>-a&amp;b-(a&amp;b&gt;)</r>\r\n");
}

// In an attribute value the tabs and line ends that an entity's text holds
// become blanks, as the value's own do; a character reference stays the
// character it names, whether in the value or in an entity's text. In
// content the entity's text stands as it is.
TEST(XmlDom, EntitiesInAttributeValuesAreNormalisedAsTheValue) {
  // A reference such as &#xD; is resolved at the declaration, so entity d holds a raw CR, which
  // becomes a blank in an attribute. Written as &#38;#10;, it leaves the text &#10; in the entity,
  // and that is still a reference when the entity is used, so the line feed survives.
  const std::string dtd =
      "<!DOCTYPE r [<!ENTITY d \"&#xD;\"><!ENTITY a \"&#xA;\"><!ENTITY da \"&#xD;&#xA;\">"
      "<!ENTITY w \"1\t2\n3\r\n4\"><!ENTITY n \"(&w;)\"><!ENTITY r \"x&#38;#10;y&#38;#x9;z&#38;#x1F600;\">"
      "<!ENTITY p \"&lt;&#38;#60;&amp;\">]>\n";
  // In the first case the two d give two blanks, then A, then a, &#x20; and a give three, then B,
  // and da gives two for its CR and LF. In w the CR LF was typed raw, so it is first read as one
  // LF and gives one blank.
  struct Case {
    const char* value;
    String attribute;
  } cases[] = {
      {"&d;&d;A&a;&#x20;&a;B&da;", u"  A   B  "},
      {"&w;", u"1 2 3 4"},
      {"[&n;]", u"[(1 2 3 4)]"},
      {"&r;", u"x\ny\tz\U0001F600"},
      {"&p;", u"<<&"},
      {"&#10;&w;&#9;", u"\n1 2 3 4\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto doc = NewDoc();
    doc->LoadFromBytes(dtd + "<r a=\"" + c.value + "\">&w;</r>");
    EXPECT_EQ(doc->DocumentElement()->GetAttribute(u"a"), c.attribute);
    // The same w in content keeps its tab and line feeds; its CR LF has become a single LF, as for
    // any line end in XML.
    EXPECT_EQ(doc->DocumentElement()->Text(), u"1\t2\n3\n4");
  }
}

// Markup that comes out of an entity is held to the same namespace rules as markup in the
// document: prefixes must be declared, and one attribute may not be given twice under two
// prefixes.
TEST(XmlDom, MarkupFromEntitiesMustDeclareItsNamespaces) {
  // In the third entry p and q both stand for urn:u, so p:a and q:a name the same attribute and
  // the element is refused although the written names differ.
  const char* refused[] = {
      "<!DOCTYPE r [<!ENTITY f \"<p:x/>\">]>\n<r>\n&f;</r>",
      "<!DOCTYPE r [<!ENTITY f \"<x p:a='1'/>\">]>\n<r>\n&f;</r>",
      "<!DOCTYPE r [<!ENTITY f \"<x xmlns:p='urn:u' xmlns:q='urn:u' p:a='1' q:a='2'/>\">]>\n<r>\n&f;</r>",
      // Declared where the entity is used: the parser loses the prefix of
      // such markup, so it is refused rather than loaded without it.
      "<!DOCTYPE r [<!ENTITY f \"<p:x p:a='1'/>\">]>\n<r xmlns:p=\"urn:p\">\n&f;</r>",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    auto doc = NewDoc();
    try {
      doc->LoadFromBytes(text);
      ADD_FAILURE() << "loaded: " << UTF8Encode(doc->SaveToXML());
    } catch (const EXmlParseError& e) {
      EXPECT_EQ(e.Line(), 3);  // where the entity is used
    }
  }
  // The default namespace around the entity's markup applies to it, and the
  // entity's own declarations stand.
  auto doc = NewDoc();
  doc->LoadFromBytes(
      "<!DOCTYPE r [<!ENTITY f \"<x a='1'><q:y xmlns:q='urn:q' q:b='2'/></x>\">]><r xmlns=\"urn:d\">&f;</r>");
  TXmlNode* x = doc->DocumentElement()->FirstChild();
  EXPECT_EQ(x->NamespaceURI(), u"urn:d");
  // The inherited default namespace applies to x without being added to it as an attribute; just a
  // is counted.
  EXPECT_EQ(x->AttributeCount(), 1);
  EXPECT_EQ(x->FirstChild()->NamespaceURI(), u"urn:q");
  EXPECT_EQ(doc->SaveToBytes(),
            "<?xml version=\"1.0\"?>\r\n<r xmlns=\"urn:d\"><x a=\"1\"><q:y xmlns:q=\"urn:q\" q:b=\"2\"/></x></r>\r\n");
}

// A document of modest size must not be allowed to expand without bound. The load has to give up
// long before the text is complete, as it could not be held in memory.
TEST(XmlDom, EntityBombsAreRefusedQuickly) {
  std::string decl = "<!DOCTYPE r [<!ENTITY a0 \"0123456789\">";
  // Each entity names the one before it ten times. a0 has 10 characters, a1 has 100, and a12 would
  // have 10 to the power of 13.
  for (int i = 1; i <= 12; ++i) {
    decl += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) decl += "&a" + std::to_string(i - 1) + ";";
    decl += "\">";
  }
  decl += "]>";
  // Content and attribute values are both tried, so a limit that guards just one of them would
  // show.
  for (const std::string& body : {std::string("<r>&a12;</r>"), std::string("<r v=\"&a12;\"/>")}) {
    auto doc = NewDoc();
    EXPECT_THROW(doc->LoadFromBytes(decl + body), EXmlParseError);
  }
}

// The depth limit holds for loading and for building by hand alike. Were the tree allowed to go
// deeper than the reader, a save could produce a file that cannot be loaded.
TEST(XmlDom, NestingIsBounded) {
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
  };
  auto doc = NewDoc();
  doc->LoadFromBytes(nested(200));
  // The search below the outermost element does not count that element itself, so 200 levels give
  // 199 matches.
  EXPECT_EQ(doc->DocumentElement()->SelectNodes(u".//a").size(), 199u);
  doc->LoadFromBytes(nested(XmlMaxDepth));
  // One level too many tests the exact edge; 100000 tests that far deeper input ends in the same
  // error and not in an exhausted stack.
  for (int depth : {XmlMaxDepth + 1, 100000}) {
    try {
      doc->LoadFromBytes(nested(depth), u"deep.xml");
      ADD_FAILURE() << depth << " levels loaded";
    } catch (const EXmlParseError& e) {
      EXPECT_EQ(e.Line(), 1) << depth;
      EXPECT_EQ(e.Reason(), u"The document is too deeply nested (more than 256 levels of elements)") << depth;
    }
  }
  // The tree holds to the same limit, whichever way it is built: a refused
  // insertion leaves the nodes where they were.
  auto deep = NewDoc();
  TXmlNode* n = deep->Node();
  // The document node is not a level, so after the loop n is the element at depth XmlMaxDepth and
  // no element fits below it.
  for (int i = 0; i < XmlMaxDepth; ++i) n = n->AppendChild(deep->CreateElement(u"a"));
  TXmlNode* extra = deep->CreateElement(u"b");
  EXPECT_THROW(n->AppendChild(extra), EXmlError);
  // The refused node must stay detached and n must stay childless, so the depth has to be checked
  // before any link is changed.
  EXPECT_EQ(extra->ParentNode(), nullptr);
  EXPECT_FALSE(n->HasChildNodes());
  TXmlNode* pair = deep->CreateElement(u"p");
  pair->AppendChild(deep->CreateElement(u"q"));
  // The parent stands at level 255 and pair is two levels high, which would make 257. The height
  // of the whole inserted subtree counts, not just its top node.
  EXPECT_THROW(n->ParentNode()->AppendChild(pair), EXmlError);  // two levels where one is left
  n->ParentNode()->AppendChild(extra);                             // one fits
  // Comments do not count as levels, so one still fits under the deepest element.
  n->AppendChild(deep->CreateComment(u"not an element"));
  TXmlNode* chain = deep->CreateElement(u"c");
  // Grows a detached chain downwards until it is itself XmlMaxDepth high. That is allowed while it
  // stands alone; under the document element it would reach one level too deep.
  for (TXmlNode* c = chain; XmlElementHeight(chain) < XmlMaxDepth;) c = c->AppendChild(deep->CreateElement(u"c"));
  EXPECT_THROW(deep->DocumentElement()->AppendChild(chain), EXmlError);
  EXPECT_EQ(XmlElementHeight(deep->Node()), XmlMaxDepth);
  EXPECT_EQ(XmlElementDepth(n), XmlMaxDepth);
  auto again = NewDoc();
  // A tree at the exact limit must save and load again, which shows that writer and reader count
  // levels the same way.
  again->LoadFromBytes(deep->SaveToBytes());
  EXPECT_EQ(XmlElementHeight(again->Node()), XmlMaxDepth);
}

// Entities of 255 levels each, every one holding the next: each body on its
// own stays within the parser's limit, together they nest thousands deep.
std::string NestedEntities(int entities, int levels) {
  std::string dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n";
  // Written from the last entity to the first, so each body refers to an entity that has already
  // been declared.
  for (int e = entities - 1; e >= 0; --e) {
    std::string body;
    for (int i = 0; i < levels; ++i) body += "<a>";
    // The last entity has no successor and gets a body of bare elements, which ends the chain.
    if (e + 1 < entities) body += "&e" + std::to_string(e + 1) + ";";
    for (int i = 0; i < levels; ++i) body += "</a>";
    dtd += "<!ENTITY e" + std::to_string(e) + " \"" + body + "\">\n";
  }
  return dtd + "]>\n<r>\n&e0;</r>\n";
}

TEST(XmlDom, EntitiesCannotNestADocumentTooDeeply) {
  // 19 entities of 255 levels plus the root make 4846 levels, from about 34 thousand bytes of
  // input.
  const std::string bytes = NestedEntities(19, 255);
  EXPECT_LT(bytes.size(), 40000u);
  String message;
  // On a small stack too: nothing of the walk may recurse per level.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // Half a megabyte, set before the thread is created, as the size of a running thread's stack
  // cannot be changed.
  pthread_attr_setstacksize(&attr, 512 * 1024);
  pthread_t thread;
  // Carries the input and the place for the result through the single void pointer that a thread
  // function receives. Both pointers refer to locals of the test, which stay alive because the
  // thread is joined below.
  struct TJob {
    const std::string* Bytes;
    String* Message;
  } job{&bytes, &message};
  // A lambda without captures converts to the plain function pointer that pthread_create takes.
  // The expected exception is caught inside, because one that left the thread function would end
  // the process.
  auto run = [](void* p) -> void* {
    auto* j = static_cast<TJob*>(p);
    auto doc = MakeOwned<TXmlDocument>();
    try {
      doc->LoadFromBytes(*j->Bytes, u"entities.xml");
    } catch (const EXmlParseError& e) {
      *j->Message = e.Message();
    }
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
  // The message is written by the other thread, so it may be read only after the join.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(message, u"XML error in \"entities.xml\" at line 24: "
                     u"The document is too deeply nested (more than 256 levels of elements)");
  // Entities that stay within the limit still expand.
  auto doc = NewDoc();
  doc->LoadFromBytes(NestedEntities(2, 100));
  // Two entities of 100 levels and the root r.
  EXPECT_EQ(XmlElementHeight(doc->Node()), 201);
  auto back = NewDoc();
  back->LoadFromBytes(doc->SaveToBytes(kConfigFormat));
  EXPECT_EQ(back->SaveToBytes(), doc->SaveToBytes());
}

// What the parser cannot read is neither held nor written: one test a limit.

TEST(XmlDom, ANameOrValueLongerThanTheParserReadsIsNotHeld) {
  auto doc = NewDoc();
  TXmlNode* root = doc->CreateElement(u"r");
  doc->SetDocumentElement(root);
  EXPECT_THROW(doc->CreateElement(String(50001, u'n')), EXmlError);
  EXPECT_THROW(root->SetAttribute(String(50001, u'n'), u"v"), EXmlError);
  // A quote is written as &quot;, six bytes, so this many quotes exceed the limit once escaped
  // although the plain value has far fewer characters. The limit counts what would be written.
  EXPECT_THROW(root->SetAttribute(u"v", String(XmlMaxValueBytes / 6 + 1, u'"')), EXmlError);
  // None of the refused calls may leave an attribute behind, not even one with an empty value.
  EXPECT_EQ(root->AttributeCount(), 0);
  // Exactly at the limit for a name, and accepted; 50001 above was one too many.
  root->SetAttribute(String(50000, u'n'), u"v");
}

// The length of a whole start tag depends on its attributes together, so no single SetAttribute
// can judge it. It is checked when saving.
TEST(XmlDom, AStartTagLongerThanTheParserReadsIsNotWritten) {
  auto doc = NewDoc();
  TXmlNode* root = doc->CreateElement(u"r");
  doc->SetDocumentElement(root);
  root->SetAttribute(String(50000, u'n'), u"v");
  // Two values that fit alone make a start tag too long for the parser.
  root->SetAttribute(u"a", String(XmlMaxValueBytes, u'a'));
  // Each value is exactly as long as a value may be, so both are accepted here and just their sum
  // with the long name is too much.
  root->SetAttribute(u"b", String(XmlMaxValueBytes, u'b'));
  EXPECT_THROW(doc->SaveToBytes(), EXmlError);
  root->RemoveAttribute(u"b");
  auto back = NewDoc();
  back->LoadFromBytes(doc->SaveToBytes());
  // With b gone the long name and the longest value fit in one tag, and the value must come back
  // in full length.
  EXPECT_EQ(back->DocumentElement()->GetAttribute(u"a").size(), static_cast<size_t>(XmlMaxValueBytes));
}

// Creating and inserting such a comment is allowed; the refusal comes from the save, before a file
// is produced that could not be read back.
TEST(XmlDom, ACommentLongerThanTheParserReadsIsNotWritten) {
  auto doc = NewDoc();
  TXmlNode* root = doc->CreateElement(u"r");
  doc->SetDocumentElement(root);
  // A comment is read up to ten million bytes.
  root->AppendChild(doc->CreateComment(String(10000001, u'c')));
  EXPECT_THROW(doc->SaveToBytes(), EXmlError);
}

TEST(XmlDom, ATextLongerThanTheParserReadsIsNotWritten) {
  auto doc = NewDoc();
  TXmlNode* root = doc->CreateElement(u"r");
  doc->SetDocumentElement(root);
  // So is a text, counted as it is read: an escape as the character it
  // stands for, and texts next to each other as the one they become.
  TXmlNode* t = root->AppendChild(doc->CreateElement(u"t"));
  // Counted as read, this is 5,000,000 ampersands of one byte and 2,500,000 letters of two UTF-8
  // bytes: exactly ten million. Counted as written, with &amp; for each ampersand, it would be far
  // above the limit and wrongly refused.
  t->SetText(String(5000000, u'&') + String(2500000, u'\u00e9'));
  auto back = NewDoc();
  back->LoadFromBytes(doc->SaveToBytes());
  EXPECT_EQ(back->DocumentElement()->FindChildElement(u"t")->Text(), t->Text());
  // One more byte in a second text node. A reader would see both nodes as one text of 10,000,001
  // bytes, so the writer has to add them up.
  TXmlNode* more = t->AppendChild(doc->CreateTextNode(u"x"));
  EXPECT_THROW(doc->SaveToBytes(), EXmlError);
  // The indented form goes over the same limit, since indenting puts nothing between neighbouring
  // texts.
  EXPECT_THROW(doc->SaveToBytes(kConfigFormat), EXmlError);
  // Markup between them makes two texts.
  t->InsertBefore(doc->CreateComment(u"c"), more);
  back->LoadFromBytes(doc->SaveToBytes());
  // Text() leaves out the comment that now separates the texts, so the joined content still
  // compares equal.
  EXPECT_EQ(back->DocumentElement()->FindChildElement(u"t")->Text(), t->Text());
}

// With two blanks a level and no limit, output size would grow with the square of the depth. The
// indent stops widening while the line breaks go on.
TEST(XmlDom, IndentingADeepChainStopsGrowingAfterAFewLevels) {
  auto doc = NewDoc();
  TXmlNode* n = doc->Node();
  for (int i = 0; i < XmlMaxDepth; ++i) n = n->AppendChild(doc->CreateElement(u"a"));
  const std::string text = doc->SaveToBytes(kConfigFormat);
  size_t widest = 0;
  // Walks the output line by line and counts the leading blanks of each. A last line without CR LF
  // is taken up to the end of the text, and stepping 2 beyond it then ends the loop.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    size_t blanks = 0;
    while (at + blanks < end && text[at + blanks] == ' ') ++blanks;
    widest = std::max(widest, blanks);
    at = end + 2;
  }
  // 64 blanks are 32 levels at two each; the innermost of 256 levels would otherwise be indented
  // by 510.
  EXPECT_EQ(widest, 64u);
  auto back = NewDoc();
  back->LoadFromBytes(text);
  // The capped indentation is dropped again on loading, so a second save gives the same text.
  EXPECT_EQ(back->SaveToBytes(kConfigFormat), text);
}

// Lookup by name has to stay right on an element with thousands of attributes while some are
// changed, removed, added again or cleared, whatever the element uses to find them.
TEST(XmlDom, ManyAttributesAreFoundByName) {
  auto doc = NewDoc();
  TXmlNode* el = doc->CreateElement(u"e");
  doc->SetDocumentElement(el);
  std::string bytes = "<e";
  for (int i = 0; i < 2000; ++i) {
    String name = u"a" + UTF8ToString(std::to_string(i));
    el->SetAttribute(name, name);
    bytes += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  }
  bytes += "/>";
  el->SetAttribute(u"a5", u"five");  // in place
  EXPECT_TRUE(el->RemoveAttribute(u"a3"));
  EXPECT_FALSE(el->HasAttribute(u"a3"));
  el->SetAttribute(u"a3", u"back");  // at the end now
  // One was removed and one added, so the count is 2000 again and a3 has the last index, 1999.
  // Everything behind its old place has moved up by one, and the lookups below must follow.
  EXPECT_EQ(el->AttributeCount(), 2000);
  EXPECT_EQ(el->AttributeName(1999), u"a3");
  EXPECT_EQ(el->GetAttribute(u"a3"), u"back");
  EXPECT_EQ(el->GetAttribute(u"a4"), u"a4");
  EXPECT_EQ(el->GetAttribute(u"a5"), u"five");
  EXPECT_EQ(el->GetAttribute(u"a1999"), u"a1999");
  // The names run from a0 to a1999; one that is not there gives an empty string and no exception.
  EXPECT_EQ(el->GetAttribute(u"a2000"), u"");
  el->RemoveAllAttributes();
  EXPECT_FALSE(el->HasAttribute(u"a4"));
  // After clearing, a4 must be found at its new place, index 0, and not where it stood before.
  el->SetAttribute(u"a4", u"x");
  EXPECT_EQ(el->AttributeName(0), u"a4");
  EXPECT_EQ(el->GetAttribute(u"a4"), u"x");
  // The same number of attributes through the parser. Here the value is the bare number, which
  // tells the loaded element from the one built above.
  doc->LoadFromBytes(bytes);
  EXPECT_EQ(doc->DocumentElement()->GetAttribute(u"a1234"), u"1234");
  EXPECT_EQ(doc->DocumentElement()->AttributeCount(), 2000);
}

// Puts each value in an attribute, a text and a CDATA section, as these need different escaping,
// and expects it back unchanged with either set of options.
TEST(XmlDom, ValuesAreEscapedAndSurviveARoundTrip) {
  const String values[] = {
      u"a & b", u"<tag>", u"x > y", u"say \"hi\"", u"it's", u"one\r\ntwo", u"lf\nonly", u"cr\ronly", u"tab\there",
      u"  lead and trail  ", u"]]>", u"\u00E9\u4E2D\U0001F600", u"&amp; literally",
  };
  for (const String& v : values) {
    SCOPED_TRACE(UTF8Encode(v));
    auto doc = NewDoc();
    TXmlNode* root = doc->CreateElement(u"r");
    doc->SetDocumentElement(root);
    root->SetAttribute(u"v", v);
    root->AppendChild(doc->CreateElement(u"t"))->SetText(v);
    // A CDATA section has no escapes, and a reader turns a raw CR in it into LF. Values with ]]>
    // or a CR thus need special handling by the writer to come back as they were.
    root->AppendChild(doc->CreateCDATASection(v));
    for (TXmlSaveOptions options : {TXmlSaveOptions(), kConfigFormat}) {
      std::string bytes = doc->SaveToBytes(options);
      auto again = NewDoc();
      again->LoadFromBytes(bytes);
      TXmlNode* r = again->DocumentElement();
      EXPECT_EQ(r->GetAttribute(u"v"), v) << bytes;
      EXPECT_EQ(r->FindChildElement(u"t")->Text(), v) << bytes;
      ASSERT_NE(r->LastChild(), nullptr);
      EXPECT_EQ(r->LastChild()->NodeType(), ntCData);
      // Having the value twice shows both that the section survived and that indenting added no
      // blanks to the element's text.
      EXPECT_EQ(r->Text(), v + v) << bytes;  // the element's text, then the CDATA section's
    }
  }
  auto doc = NewDoc();
  doc->SetDocumentElement(doc->CreateElement(u"r"));
  doc->DocumentElement()->SetAttribute(u"v", u"&<>\"\r\n\t'");
  doc->DocumentElement()->SetText(u"&<>\"\r\n'");
  // The two places differ on purpose: the attribute needs references for quote, CR, LF and tab,
  // while text leaves quote and LF raw and escapes the CR, which a reader would otherwise change
  // to LF.
  EXPECT_EQ(doc->SaveToBytes(),
            "<?xml version=\"1.0\"?>\r\n<r v=\"&amp;&lt;&gt;&quot;&#13;&#10;&#9;'\">&amp;&lt;&gt;\"&#13;\n'</r>\r\n");
}

// What XML cannot express is refused when it is handed over, so such a character or name does not
// get into the tree to be found at save time.
TEST(XmlDom, CharactersAndNamesThatXmlCannotHoldAreRefused) {
  auto doc = NewDoc();
  TXmlNode* el = doc->CreateElement(u"ok");
  // Names may not be empty or start with a digit or a hyphen, and may hold at most one colon with
  // something on both sides of it.
  for (const char16_t* name : {u"", u"1a", u"a b", u"-a", u"a:b:c", u":a", u"a:", u"a<b", u"a\"b"}) {
    SCOPED_TRACE(UTF8Encode(name));
    EXPECT_THROW(doc->CreateElement(name), EXmlError);
    EXPECT_THROW(el->SetAttribute(name, u"v"), EXmlError);
  }
  // The prefix p is accepted although nothing declares it: whether it is declared depends on where
  // the element ends up, and that is checked when saving.
  for (const char16_t* name : {u"a", u"_a", u"a-b.c", u"p:a", u"\u00E9l\u00E8ve", u"s-0", u"xmlns:x"})
    EXPECT_NO_THROW(doc->CreateElement(name)) << UTF8Encode(name);
  // A control character, a zero, a code point that is not a character, and the two halves of a
  // surrogate pair standing alone. The zero is built by count, as a literal would end at it.
  const String badTexts[] = {String(u"a\u0001b"), String(1, u'\0'), String(u"\uFFFE"), String(1, Char(0xD800)),
                             String(u"x") + Char(0xDC00)};
  for (const String& text : badTexts) {
    EXPECT_THROW(el->SetAttribute(u"v", text), EXmlError);
    EXPECT_THROW(el->SetText(text), EXmlError);
    EXPECT_THROW(doc->CreateTextNode(text), EXmlError);
  }
  // Neither the bad names nor the bad values above may have left an attribute v behind.
  EXPECT_FALSE(el->HasAttribute(u"v"));
  // XML forbids a double hyphen inside a comment. One at the end is refused too, as it would run
  // into the closing -->.
  EXPECT_THROW(doc->CreateComment(u"a--b"), EXmlError);
  EXPECT_THROW(doc->CreateComment(u"ends-"), EXmlError);
  // The target xml is reserved for the declaration.
  EXPECT_THROW(doc->CreateProcessingInstruction(u"xml", u""), EXmlError);
  // Namespaces allow no colon in a target: the reader refuses such a file.
  EXPECT_THROW(doc->CreateProcessingInstruction(u"a:b", u"x"), EXmlError);
  EXPECT_THROW(doc->LoadFromXML(u"<?a:b x?><r/>"), EXmlParseError);
  // The text ?> would end the instruction early and leave the rest as loose text.
  EXPECT_THROW(doc->CreateProcessingInstruction(u"pi", u"a?>b"), EXmlError);
}

// Setting an attribute that exists changes its value and keeps its place; a removed one that is
// set again goes to the end. Saved files depend on this order.
TEST(XmlDom, AttributesKeepTheirOrderAndChangeInPlace) {
  auto doc = NewDoc();
  TXmlNode* el = doc->CreateElement(u"e");
  el->SetAttribute(u"b", u"1");
  el->SetAttribute(u"a", u"2");
  el->SetAttribute(u"c", u"3");
  el->SetAttribute(u"a", u"changed");
  // Captures el by reference, so after el is pointed at the loaded element further down the same
  // function lists the new one.
  auto names = [&] {
    String s;
    for (Integer i = 0; i < el->AttributeCount(); ++i) s += el->AttributeName(i) + u"=" + el->AttributeValue(i) + u";";
    return s;
  };
  EXPECT_EQ(names(), u"b=1;a=changed;c=3;");
  EXPECT_TRUE(el->HasAttribute(u"c"));
  // Names are compared with their case.
  EXPECT_FALSE(el->HasAttribute(u"C"));
  EXPECT_EQ(el->GetAttribute(u"missing"), u"");
  EXPECT_TRUE(el->RemoveAttribute(u"b"));
  EXPECT_FALSE(el->RemoveAttribute(u"b"));
  EXPECT_EQ(names(), u"a=changed;c=3;");
  el->SetAttribute(u"b", u"");
  // GetAttribute gives an empty string for a missing attribute as well as for an empty one;
  // HasAttribute is the way to tell them apart.
  EXPECT_TRUE(el->HasAttribute(u"b"));
  EXPECT_EQ(names(), u"a=changed;c=3;b=;");
  el->RemoveAllAttributes();
  EXPECT_EQ(el->AttributeCount(), 0);
  EXPECT_THROW(el->AttributeName(0), EArgumentOutOfRangeException);
  // Just elements hold attributes; a text node refuses one.
  EXPECT_THROW(doc->CreateTextNode(u"t")->SetAttribute(u"a", u"1"), EXmlError);

  // A loaded document keeps the order of the file.
  doc->LoadFromXML(u"<e z=\"1\" a=\"2\" m=\"3\"/>");
  el = doc->DocumentElement();
  EXPECT_EQ(names(), u"z=1;a=2;m=3;");
}

// An element of many children finds the first child of a name at once,
// and the first stays the first as children of that name come, move and go.
TEST(XmlDom, ManyChildrenAreFoundByNameAsTheyComeAndGo) {
  auto doc = NewDoc();
  TXmlNode* root = doc->CreateElement(u"root");
  doc->SetDocumentElement(root);
  std::vector<TXmlNode*> kids;
  // Names match positions, k0 to k199, so kids[i] is the expected answer for each name.
  for (int i = 0; i < 200; ++i) kids.push_back(root->AppendChild(doc->CreateElement(u"k" + IntToStr(i))));
  EXPECT_EQ(root->FindChildElement(u"k150"), kids[150]);
  EXPECT_EQ(root->FindChildElement(u"k200"), nullptr);
  TXmlNode* late = root->AppendChild(doc->CreateElement(u"k200"));
  // Asked for right after a failed lookup of the same name, so an earlier negative answer may not
  // be remembered.
  EXPECT_EQ(root->FindChildElement(u"k200"), late);
  // A second of a name, put before the first: it is the first now.
  TXmlNode* early = root->InsertBefore(doc->CreateElement(u"k150"), kids[3]);
  EXPECT_EQ(root->FindChildElement(u"k150"), early);
  root->RemoveChild(early);
  // Removing the first of two children with one name must bring the other back to light, not make
  // the name vanish.
  EXPECT_EQ(root->FindChildElement(u"k150"), kids[150]);
  root->RemoveChild(kids[150]);
  EXPECT_EQ(root->FindChildElement(u"k150"), nullptr);
  // Moved to another parent, it is found there and not here.
  TXmlNode* other = root->AppendChild(doc->CreateElement(u"other"));
  other->AppendChild(kids[7]);
  EXPECT_EQ(root->FindChildElement(u"k7"), nullptr);
  EXPECT_EQ(other->FindChildElement(u"k7"), kids[7]);
  // Moves the node back, now to the front, without removing it from other first; the insertion
  // does that.
  root->InsertBefore(kids[7], kids[0]);
  EXPECT_EQ(root->FindChildElement(u"k7"), kids[7]);
  // Text and comments never answer a name.
  root->AppendChild(doc->CreateComment(u"k9"));
  // The comment's content is k9, but it was added after the element and has no element name, so
  // the element is still found.
  EXPECT_EQ(root->FindChildElement(u"k9"), kids[9]);
  root->RemoveAllChildren();
  EXPECT_EQ(root->FindChildElement(u"k1"), nullptr);
  TXmlNode* again = root->AppendChild(doc->CreateElement(u"k1"));
  // The name was in use before the children were cleared; the new node has to be returned, not the
  // old one.
  EXPECT_EQ(root->FindChildElement(u"k1"), again);
}

// Follows one tree through insertions, moves, removals and refusals, and checks the order of
// children after the steps that could disturb it.
TEST(XmlDom, ChildrenAreInsertedMovedAndRemovedInOrder) {
  auto doc = NewDoc();
  TXmlNode* root = doc->CreateElement(u"root");
  doc->SetDocumentElement(root);
  TXmlNode* a = root->AppendChild(doc->CreateElement(u"a"));
  TXmlNode* c = root->AppendChild(doc->CreateElement(u"c"));
  TXmlNode* b = root->InsertBefore(doc->CreateElement(u"b"), c);
  TXmlNode* first = root->InsertBefore(doc->CreateComment(u"first"), a);
  // Lists the names of the children with a blank after each; a comment shows up as #comment.
  auto order = [&](TXmlNode* parent) {
    String s;
    for (TXmlNode* n : parent->ChildNodes()) s += n->NodeName() + u" ";
    return s;
  };
  EXPECT_EQ(order(root), u"#comment a b c ");
  EXPECT_EQ(root->FirstChild(), first);
  EXPECT_EQ(root->LastChild(), c);
  EXPECT_EQ(b->PreviousSibling(), a);
  EXPECT_EQ(b->NextSibling(), c);
  EXPECT_EQ(b->ParentNode(), root);
  EXPECT_EQ(root->ParentNode(), doc->Node());

  // Moving: a node appended elsewhere leaves its old place.
  b->AppendChild(a);
  EXPECT_EQ(order(root), u"#comment b c ");
  EXPECT_EQ(a->ParentNode(), b);
  // A null reference node means the end, so this acts like AppendChild.
  root->InsertBefore(a, nullptr);
  EXPECT_EQ(order(root), u"#comment b c a ");
  // Inserting a node before itself has to change nothing. Code that first takes the node out would
  // lose the place it is to go to.
  root->InsertBefore(c, c);
  EXPECT_EQ(order(root), u"#comment b c a ");

  // Removed nodes live on, detached, and can come back.
  EXPECT_EQ(root->RemoveChild(b), b);
  EXPECT_EQ(b->ParentNode(), nullptr);
  EXPECT_EQ(b->NextSibling(), nullptr);
  EXPECT_EQ(order(root), u"#comment c a ");
  // b is detached by now, so root is not its parent and the second removal is an error, not
  // silently ignored.
  EXPECT_THROW(root->RemoveChild(b), EXmlError);
  root->InsertBefore(b, c);
  EXPECT_EQ(order(root), u"#comment b c a ");
  // FreeNode takes the node out of its parent as well. The pointer c is not used after this.
  doc->FreeNode(c);
  EXPECT_EQ(order(root), u"#comment b a ");

  // Cycles, strangers and a second document element are refused.
  TXmlNode* inner = b->AppendChild(doc->CreateElement(u"inner"));
  // b already contains inner, so putting b below it would close a ring.
  EXPECT_THROW(inner->AppendChild(b), EXmlError);
  EXPECT_THROW(b->AppendChild(b), EXmlError);
  auto other = NewDoc();
  // A node can be inserted just into the document that created it.
  EXPECT_THROW(root->AppendChild(other->CreateElement(u"x")), EXmlError);
  EXPECT_THROW(doc->Node()->AppendChild(doc->CreateElement(u"second")), EXmlError);
  EXPECT_THROW(doc->Node()->AppendChild(doc->CreateTextNode(u"loose")), EXmlError);
  EXPECT_THROW(first->AppendChild(doc->CreateElement(u"x")), EXmlError);
  // The reference node must be a direct child of root; inner is a grandchild.
  EXPECT_THROW(root->InsertBefore(doc->CreateElement(u"x"), inner), EXmlError);
  // The failed calls above must have left the children as they were.
  EXPECT_EQ(order(root), u"#comment b a ");

  // Replacing the document element keeps its place among the top-level nodes.
  doc->Node()->InsertBefore(doc->CreateComment(u"before"), root);
  doc->Node()->AppendChild(doc->CreateComment(u"after"));
  TXmlNode* otherRoot = doc->CreateElement(u"other");
  doc->SetDocumentElement(otherRoot);
  // The new element stands between the two comments, where the old one was, and the old one is
  // detached.
  EXPECT_EQ(order(doc->Node()), u"#comment other #comment ");
  EXPECT_EQ(root->ParentNode(), nullptr);
}

TEST(XmlDom, TextOfElementsAndNodes) {
  auto doc = NewDoc();
  doc->LoadFromXML(u"<r>one<b>two<![CDATA[<3>]]></b><!--not text-->three<?pi data?></r>");
  TXmlNode* r = doc->DocumentElement();
  // An element's text is gathered from its texts and CDATA sections at any depth in document
  // order: one, two, <3>, three. Comments and instructions add nothing.
  EXPECT_EQ(r->Text(), u"onetwo<3>three");
  EXPECT_EQ(r->SelectSingleNode(u"b")->Text(), u"two<3>");
  std::vector<TXmlNode*> kids = r->ChildNodes();
  // Text, b, comment, text and instruction.
  ASSERT_EQ(kids.size(), 5u);
  EXPECT_EQ(kids[2]->NodeType(), ntComment);
  EXPECT_EQ(kids[2]->Text(), u"not text");
  EXPECT_EQ(kids[4]->NodeType(), ntProcessingInstr);
  EXPECT_EQ(kids[4]->NodeName(), u"pi");
  EXPECT_EQ(kids[4]->Text(), u"data");
  // Setting an element's text replaces all its children, so the pointers in kids are not used
  // after this.
  r->SetText(u"replaced");
  EXPECT_EQ(r->ChildNodes().size(), 1u);
  EXPECT_EQ(r->Text(), u"replaced");
  r->SetText(u"");
  // An empty text creates no node, so the element is written as <r/> and not as a pair of tags.
  EXPECT_FALSE(r->HasChildNodes());
  EXPECT_EQ(doc->SaveToBytes(), "<?xml version=\"1.0\"?>\r\n<r/>\r\n");
}

// Comments and instructions are nodes with a fixed place, inside and outside the document element,
// and both forms of output have to keep it.
TEST(XmlDom, CommentsAndInstructionsAreWrittenWhereTheyStand) {
  const std::string file =
      "<?xml version=\"1.0\"?>\r\n"
      "<?style kind=\"plain\"?>\r\n"
      "<!-- before -->\r\n"
      "<r>\r\n"
      "  <?note keep this?>\r\n"
      "  <a/>\r\n"
      "  <!-- inside -->\r\n"
      "  <?empty?>\r\n"
      "</r>\r\n"
      "<!-- after -->\r\n";
  auto doc = NewDoc();
  doc->LoadFromBytes(file);
  std::vector<TXmlNode*> top = doc->Node()->ChildNodes();
  // An instruction, a comment, r and a comment. The XML declaration is not a node.
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[0]->NodeType(), ntProcessingInstr);
  EXPECT_EQ(top[0]->NodeName(), u"style");
  EXPECT_EQ(top[0]->Text(), u"kind=\"plain\"");
  EXPECT_EQ(top[3]->NodeType(), ntComment);
  TXmlNode* empty = doc->DocumentElement()->LastChild();
  ASSERT_EQ(empty->NodeType(), ntProcessingInstr);
  EXPECT_EQ(empty->Text(), u"");
  // Indented as it was read, and in one line without the blanks.
  EXPECT_EQ(doc->SaveToBytes(TXmlSaveOptions{xoIndent}), file);
  // Without indenting, top-level nodes still get a line each, since blanks between them are not
  // content; inside r nothing is added.
  EXPECT_EQ(doc->SaveToBytes(),
            "<?xml version=\"1.0\"?>\r\n<?style kind=\"plain\"?>\r\n<!-- before -->\r\n"
            "<r><?note keep this?><a/><!-- inside --><?empty?></r>\r\n<!-- after -->\r\n");
}

// SetText on a node other than an element changes its own content, within what the syntax of that
// kind of node can express.
TEST(XmlDom, SettingTheTextOfANodeKeepsToWhatItsKindCanHold) {
  auto doc = NewDoc();
  doc->LoadFromXML(u"<r>text<![CDATA[data]]><!--note--><?pi data?></r>");
  std::vector<TXmlNode*> kids = doc->DocumentElement()->ChildNodes();
  ASSERT_EQ(kids.size(), 4u);
  // The good texts come close to what ends each kind, such as ]] without >, a single hyphen, or a
  // ? not followed by >, so a check that is too strict fails as well.
  struct Case {
    TXmlNode* node;
    String good;
    String bad;  // refused, and the text stays as it was
  } cases[] = {
      {kids[0], u"new <text> & more", String(u"a\u0001")},
      {kids[1], u"x ]] y", String(1, Char(0xD800))},
      {kids[2], u"a - b", u"a -- b"},
      {kids[3], u"x=\"1\" ? y", u"ends ?> early"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.node->NodeName()));
    c.node->SetText(c.good);
    EXPECT_EQ(c.node->Text(), c.good);
    EXPECT_THROW(c.node->SetText(c.bad), EXmlError);
    // The refused text must leave the previous one in place, so the check has to come before the
    // change.
    EXPECT_EQ(c.node->Text(), c.good);
  }
  EXPECT_THROW(doc->Node()->SetText(u"x"), EXmlError);
  // What was set reads back the same.
  auto again = NewDoc();
  again->LoadFromBytes(doc->SaveToBytes());
  std::vector<TXmlNode*> back = again->DocumentElement()->ChildNodes();
  // Text and CDATA stand side by side but must stay two nodes after the round trip.
  ASSERT_EQ(back.size(), 4u);
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i]->NodeType(), kids[i]->NodeType());
    EXPECT_EQ(back[i]->Text(), kids[i]->Text());
  }
}

TEST(XmlDom, BlankTextIsDroppedUnlessItIsToBeKept) {
  // Line breaks between elements, an element holding a single blank, one that asks for its blanks
  // to be kept, and one whose text merely has blanks around it.
  const String xml = u"<r>\r\n  <a> </a>\r\n  <b xml:space=\"preserve\">\r\n    <c/> </b>\r\n  <d> x </d>\r\n</r>";
  auto doc = NewDoc();
  doc->LoadFromXML(xml);
  TXmlNode* r = doc->DocumentElement();
  EXPECT_EQ(r->ChildNodes().size(), 3u);
  EXPECT_FALSE(r->SelectSingleNode(u"a")->HasChildNodes());
  // Under xml:space="preserve" the line break with its blanks, c and the last blank are all kept
  // as children.
  EXPECT_EQ(r->SelectSingleNode(u"b")->ChildNodes().size(), 3u);
  EXPECT_EQ(r->SelectSingleNode(u"d")->Text(), u" x ");
  // Indenting leaves what xml:space keeps as it is.
  EXPECT_EQ(doc->SaveToBytes(TXmlSaveOptions{xoIndent}),
            "<?xml version=\"1.0\"?>\r\n<r>\r\n  <a/>\r\n  <b xml:space=\"preserve\">\n    <c/> </b>\r\n  <d> x </d>\r\n</r>\r\n");

  // Has to be set before loading, as blank text is dropped while the tree is built. The three
  // elements then have four runs of blanks around them, which makes seven children.
  doc->SetPreserveWhiteSpace(true);
  doc->LoadFromXML(xml);
  EXPECT_EQ(doc->DocumentElement()->ChildNodes().size(), 7u);
  EXPECT_EQ(doc->DocumentElement()->SelectSingleNode(u"a")->Text(), u" ");
}

// The content of p mixes text and an element, so a line break in it would change its text and it
// stays on one line. q holds just an element and is spread over lines.
TEST(XmlDom, IndentingNeverChangesText) {
  auto doc = NewDoc();
  doc->LoadFromXML(u"<r><p>Some <b>bold</b> text</p><q><i/></q><!--c--></r>");
  std::string indented = doc->SaveToBytes(TXmlSaveOptions{xoIndent});
  EXPECT_EQ(indented,
            "<?xml version=\"1.0\"?>\r\n<r>\r\n  <p>Some <b>bold</b> text</p>\r\n  <q>\r\n    <i/>\r\n  </q>\r\n"
            "  <!--c-->\r\n</r>\r\n");
  auto again = NewDoc();
  again->LoadFromBytes(indented);
  EXPECT_EQ(again->DocumentElement()->SelectSingleNode(u"p")->Text(), u"Some bold text");
  // Indenting what was already indented gives the same result; blanks from the first pass do not
  // add up.
  EXPECT_EQ(again->SaveToBytes(TXmlSaveOptions{xoIndent}), indented);
}

// Results come in document order and hold each node once, however many ways lead to it.
TEST(XmlDom, PathsSelectElementsInDocumentOrder) {
  auto doc = NewDoc();
  doc->LoadFromXML(
      u"<r id=\"r\"><a id=\"a1\"><b id=\"b1\"/><b id=\"b2\"><b id=\"b3\"/></b></a><a id=\"a2\"><c id=\"c1\"/><b id=\"b4\"/></a>"
      u"<p:b xmlns:p=\"urn:p\" id=\"pb\"/></r>");
  TXmlNode* r = doc->DocumentElement();
  TXmlNode* a2 = r->SelectNodes(u"a")[1];
  // The path //b starts at the top of the document even when called on a2, while .//b stays below
  // a2. In .//b/.. the parents are a1 for b1 and b2, b2 for b3 and a2 for b4, and a1 is listed
  // once. A prefixed element is found by its full name, so b does not match p:b.
  struct Case {
    const TXmlNode* from;
    const char16_t* path;
    const char16_t* ids;
  } cases[] = {
      {r, u"a", u"a1 a2"},
      {r, u"a/b", u"b1 b2 b4"},
      {r, u"a/*", u"b1 b2 c1 b4"},
      {r, u"//b", u"b1 b2 b3 b4"},
      {a2, u"//b", u"b1 b2 b3 b4"},
      {a2, u".//b", u"b4"},
      {r, u".//b/..", u"a1 b2 a2"},
      {r, u"a//b", u"b1 b2 b3 b4"},
      {r, u"/r/a", u"a1 a2"},
      {r, u"//a//b", u"b1 b2 b3 b4"},
      {a2, u"../a/c", u"c1"},
      {a2, u".", u"a2"},
      {a2, u"..", u"r"},
      {r, u"p:b", u"pb"},
      {r, u"b", u""},
      {r, u"x/y", u""},
      {doc->Node(), u"r", u"r"},
      {doc->Node(), u"/", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.path));
    String ids;
    for (TXmlNode* n : c.from->SelectNodes(c.path)) ids += (ids.empty() ? u"" : u" ") + n->GetAttribute(u"id");
    EXPECT_EQ(ids, c.ids);
  }
  // SelectSingleNode gives the first node of what SelectNodes would list, or null if there is
  // none.
  EXPECT_EQ(r->SelectSingleNode(u"a/b")->GetAttribute(u"id"), u"b1");
  EXPECT_EQ(r->SelectSingleNode(u"none"), nullptr);
  // Empty steps, predicates, attributes, unions and functions are refused with an exception, so an
  // unsupported path is not mistaken for one without matches.
  for (const char16_t* bad : {u"", u"a/", u"a//", u"//", u"a[1]", u"@id", u"a|b", u"text()", u"a /b"})
    EXPECT_THROW(r->SelectNodes(bad), EXmlError) << UTF8Encode(bad);
}

// Covers both directions: how a loaded or built node finds its namespace, and which namespace
// mistakes the reader and the writer refuse.
TEST(XmlDom, NamespacesFollowTheDeclarationsInScope) {
  auto doc = NewDoc();
  doc->LoadFromXML(u"<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:a><b xmlns=\"\"/><c/></p:a></r>");
  TXmlNode* r = doc->DocumentElement();
  TXmlNode* a = r->FirstChild();
  EXPECT_EQ(r->NamespaceURI(), u"urn:d");
  EXPECT_EQ(a->NamespaceURI(), u"urn:p");
  EXPECT_EQ(a->LocalName(), u"a");
  EXPECT_EQ(a->Prefix(), u"p");
  // An empty xmlns switches the default namespace off for b; its sibling c still has the one
  // declared on r.
  EXPECT_EQ(a->FindChildElement(u"b")->NamespaceURI(), u"");
  EXPECT_EQ(a->FindChildElement(u"c")->NamespaceURI(), u"urn:d");
  // Declarations can be read like ordinary attributes.
  EXPECT_EQ(r->GetAttribute(u"xmlns:p"), u"urn:p");

  // Created with a namespace, an element declares it; without, it takes the
  // one in scope where it goes.
  TXmlNode* own = r->AppendChild(doc->CreateElement(u"q:own", u"urn:q"));
  TXmlNode* plain = r->AppendChild(doc->CreateElement(u"plain"));
  EXPECT_EQ(own->NamespaceURI(), u"urn:q");
  EXPECT_EQ(plain->NamespaceURI(), u"urn:d");
  auto again = NewDoc();
  again->LoadFromBytes(doc->SaveToBytes());
  EXPECT_EQ(again->DocumentElement()->FindChildElement(u"q:own")->NamespaceURI(), u"urn:q");
  // A prefix that nothing declares is not well-formed: not read, and not
  // written either, so that a save never makes a file that cannot load.
  EXPECT_THROW(again->LoadFromXML(u"<x:r/>"), EXmlParseError);
  TTempFolder tmp;
  tmp.Write("ns.xml", "<kept/>");
  auto made = NewDoc();
  made->SetDocumentElement(made->CreateElement(u"r"));
  TXmlNode* undeclared = made->DocumentElement()->AppendChild(made->CreateElement(u"x:child"));
  EXPECT_THROW(made->SaveToFile(tmp.Name("ns.xml")), EXmlError);
  // The failed save must not have touched the file, so the tree has to be checked before the
  // target is replaced.
  EXPECT_EQ(tmp.Read("ns.xml"), "<kept/>");
  // Declared on the root after the child was made: prefixes are looked up from the ancestors at
  // the time of saving.
  made->DocumentElement()->SetAttribute(u"xmlns:x", u"urn:x");
  EXPECT_NO_THROW(made->SaveToBytes());
  undeclared->SetAttribute(u"y:a", u"1");
  EXPECT_THROW(made->SaveToBytes(), EXmlError);
  undeclared->RemoveAttribute(u"y:a");
  // Namespaces in XML 1.0 let the default namespace be undone with an empty value, but not a
  // prefix.
  undeclared->SetAttribute(u"xmlns:z", u"");
  EXPECT_THROW(made->SaveToXML(), EXmlError);
  // The prefix xml may be used without a declaration.
  undeclared->SetAttribute(u"xml:lang", u"en");
  undeclared->RemoveAttribute(u"xmlns:z");
  EXPECT_NO_THROW(made->SaveToXML());
  // Two prefixes of one namespace name one attribute: the reader refuses
  // it given twice, so the writer does not write it.
  EXPECT_THROW(again->LoadFromXML(u"<r xmlns:a=\"urn:u\"><e xmlns:b=\"urn:u\" a:x=\"1\" b:x=\"2\"/></r>"),
               EXmlParseError);
  made->DocumentElement()->SetAttribute(u"xmlns:w", u"urn:x");
  undeclared->SetAttribute(u"x:a", u"1");
  // x and w now stand for the same namespace, but a and b are different names, so this is allowed.
  // Adding w:a next to x:a makes a duplicate.
  undeclared->SetAttribute(u"w:b", u"2");
  EXPECT_NO_THROW(made->SaveToXML());
  undeclared->SetAttribute(u"w:a", u"3");
  EXPECT_THROW(made->SaveToXML(), EXmlError);
  // The prefixes xml and xmlns and their namespaces are bound once for
  // all: a declaration that binds them otherwise is neither read nor written.
  const String xmlNs = u"http://www.w3.org/XML/1998/namespace", xmlnsNs = u"http://www.w3.org/2000/xmlns/";
  const std::pair<String, String> reserved[] = {{u"xmlns:xml", u"urn:x"}, {u"xmlns:xmlns", u"urn:x"},
                                                {u"xmlns:a", xmlNs},      {u"xmlns", xmlNs},
                                                {u"xmlns", xmlnsNs},      {u"xmlns:a", xmlnsNs}};
  for (const auto& [decl, uri] : reserved) {
    SCOPED_TRACE(UTF8Encode(decl + u"=" + uri));
    auto bound = NewDoc();
    EXPECT_THROW(bound->LoadFromXML(u"<r " + decl + u"=\"" + uri + u"\"/>"), EXmlParseError);
    bound->SetDocumentElement(bound->CreateElement(u"r"));
    // The tree accepts the attribute; the refusal comes with the save, as for the other namespace
    // rules above.
    bound->DocumentElement()->SetAttribute(decl, uri);
    EXPECT_THROW(bound->SaveToXML(), EXmlError);
  }
  auto xmlBound = NewDoc();
  // Declaring xml with its own namespace merely repeats what holds anyway and is allowed.
  xmlBound->LoadFromXML(u"<r xmlns:xml=\"" + xmlNs + u"\"/>");
  EXPECT_NO_THROW(xmlBound->SaveToXML());
}

TEST(XmlDom, DeclarationIsKeptAndWritten) {
  auto doc = NewDoc();
  EXPECT_EQ(doc->Version(), u"1.0");
  EXPECT_EQ(doc->Encoding(), u"");
  // The text is already made of characters, so the declared encoding is recorded but not used to
  // decode it.
  doc->LoadFromXML(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?><r>\u00E9</r>");
  EXPECT_EQ(doc->Encoding(), u"ISO-8859-1");
  EXPECT_EQ(doc->Standalone(), u"yes");
  EXPECT_EQ(doc->DocumentElement()->Text(), u"\u00E9");
  // Saved bytes are UTF-8 and say so when they name an encoding at all.
  EXPECT_EQ(doc->SaveToBytes(TXmlSaveOptions{xoDeclareEncoding}),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<r>\xC3\xA9</r>\r\n");
  // These strings would go into the declaration as they are, so a value that could close a quote
  // or the declaration itself is refused when it is set.
  EXPECT_THROW(doc->SetStandalone(u"maybe"), EXmlError);
  EXPECT_THROW(doc->SetEncoding(u"UTF 8\""), EXmlError);
  EXPECT_THROW(doc->SetVersion(u"1.0\"?><x"), EXmlError);
  // Only versions the reader takes are written.
  for (const char16_t* version : {u"2.0", u"1", u"10.0", u"1.", u"1..0", u".5", u"0.9"})
    EXPECT_THROW(doc->SetVersion(version), EXmlError) << UTF8Encode(version);
  for (const char16_t* version : {u"1.1", u"1.0"}) {
    doc->SetVersion(version);
    auto back = NewDoc();
    back->LoadFromBytes(doc->SaveToBytes());
    EXPECT_EQ(back->Version(), version);
  }
  // Clearing resets the declaration's fields as well as the tree. A document without an element
  // can still be saved and gives just the declaration.
  doc->Clear();
  EXPECT_EQ(doc->DocumentElement(), nullptr);
  EXPECT_EQ(doc->Standalone(), u"");
  EXPECT_EQ(doc->SaveToBytes(), "<?xml version=\"1.0\"?>\r\n");
}

TEST(XmlDom, StreamsAreReadFromTheirPositionAndWritten) {
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  stream->WriteBuffer("junk", 4);
  const std::string xml = "\xEF\xBB\xBF<r a=\"1\"/>";
  stream->WriteBuffer(xml.data(), static_cast<Integer>(xml.size()));
  // Writing left the position at the end. Loading starts where the stream stands, so it is put
  // just behind the 4 bytes of junk, which would be a parse error if read.
  stream->SetPosition(4);
  auto doc = NewDoc();
  doc->LoadFromStream(stream.get());
  EXPECT_EQ(doc->DocumentElement()->GetAttribute(u"a"), u"1");

  TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
  doc->SaveToStream(out.get(), TXmlSaveOptions{xoDeclareEncoding, xoByteOrderMark});
  // Built from address and size, so the comparison covers exactly what the stream holds and does
  // not rely on a closing zero.
  std::string written(static_cast<const char*>(out->Memory()), static_cast<size_t>(out->Size()));
  EXPECT_EQ(written, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r a=\"1\"/>\r\n");
}

TEST(XmlDom, SavingReplacesTheFileWholeAndKeepsItsPermissions) {
  TTempFolder tmp;
  tmp.Write("c.xml", "<old/>");
  ::chmod(tmp.File("c.xml").c_str(), 0640);
  auto doc = NewDoc();
  doc->LoadFromXML(u"<new/>");
  doc->SaveToFile(tmp.Name("c.xml"));
  EXPECT_EQ(tmp.Read("c.xml"), "<?xml version=\"1.0\"?>\r\n<new/>\r\n");
  struct stat st;
  ASSERT_EQ(::stat(tmp.File("c.xml").c_str(), &st), 0);
  // The owner, group and other bits set before saving must still be there, although the content
  // was replaced.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No helper file from the save may be left next to the target.
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"c.xml"});

  // A link keeps pointing at its file, which gets the new content.
  ASSERT_EQ(::symlink(tmp.File("c.xml").c_str(), tmp.File("link.xml").c_str()), 0);
  doc->LoadFromXML(u"<via-link/>");
  doc->SaveToFile(tmp.Name("link.xml"));
  // The save follows the link and replaces the file behind it; replacing the link itself would
  // leave c.xml with the old content.
  EXPECT_TRUE(std::filesystem::is_symlink(tmp.File("link.xml")));
  EXPECT_EQ(tmp.Read("c.xml"), "<?xml version=\"1.0\"?>\r\n<via-link/>\r\n");

  // Failures raise and leave nothing behind.
  std::filesystem::create_directory(tmp.File("dir"));
  // The target exists but is a folder; in the next case the folder of the target is missing. Both
  // are reported as EFCreateError.
  EXPECT_THROW(doc->SaveToFile(tmp.Name("dir")), EFCreateError);
  EXPECT_THROW(doc->SaveToFile(tmp.Name("missing/c.xml")), EFCreateError);
  EXPECT_EQ(tmp.Entries(), (std::vector<std::string>{"c.xml", "dir", "link.xml"}));
  EXPECT_TRUE(std::filesystem::is_empty(tmp.File("dir")));
}

TEST(XmlDom, SharedDocumentsLiveAsLongAsTheirLastHolder) {
  TXmlDocumentRef held;
  {
    TXmlDocumentRef made = NewXmlDocument();
    made->LoadFromXML(u"<shared/>");
    // Makes a second holder. When made goes out of scope at the end of the block, the document has
    // to live on through held.
    held = made;
  }
  EXPECT_EQ(held->DocumentElement()->NodeName(), u"shared");
}

TEST(XmlDom, ReloadingFreesTheOldTreeAndKeepsNoStaleNodes) {
  auto doc = NewDoc();
  doc->LoadFromXML(u"<a><b/></a>");
  // An element that is created but not inserted. It belongs to the document all the same, and the
  // following load has to cope with it.
  doc->CreateElement(u"orphan");
  doc->LoadFromXML(u"<c/>");
  EXPECT_EQ(doc->DocumentElement()->NodeName(), u"c");
  EXPECT_EQ(doc->DocumentElement()->OwnerDocument(), doc.get());
  EXPECT_EQ(doc->SaveToBytes(), "<?xml version=\"1.0\"?>\r\n<c/>\r\n");
}

// Each document belongs to one thread at a time, but several threads load
// and save documents of their own at once (the settings and the project
// configuration, for one); the parser's shared state must not mix them up.
TEST(XmlDom, DocumentsOfDifferentThreadsDoNotMeet) {
  // Counted in an atomic and checked once at the end, so the worker threads make no test
  // assertions themselves.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 50; ++i) {
        auto doc = NewDoc();
        // With i below 50, t * 1000 + i is different for every load in every thread, so content
        // that strayed between threads would be noticed.
        std::string id = std::to_string(t * 1000 + i);
        doc->LoadFromBytes("<r id=\"" + id + "\"><c/></r>");
        if (doc->DocumentElement()->GetAttribute(u"id") != UTF8ToString(id)) ++failures;
        try {
          // Fails on purpose, so that errors are raised in several threads at once. The check
          // after it expects the tree of the first load, still with this thread's own id.
          doc->LoadFromBytes("<r><unclosed></r>");
          ++failures;
        } catch (const EXmlParseError& e) {
          if (e.Line() != 1) ++failures;
        }
        if (doc->SaveToBytes() != "<?xml version=\"1.0\"?>\r\n<r id=\"" + id + "\"><c/></r>\r\n") ++failures;
      }
    });
  // The threads use failures by reference, so they have to be finished before it is read and
  // before it goes out of scope.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
}
