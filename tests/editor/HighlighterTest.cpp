// The highlighter framework: hooks and updates, attributes and their
// persistence, character classes, the class list and the IDE colour import.
#include <gtest/gtest.h>

#include <vector>

#include "TempFolder.h"
#include "editor/HighlighterPas.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringLists.h"
#include "platform/win/Registry.h"

using namespace editor;

namespace {

// Runs the Pascal highlighter and TWordLex, a tiny highlighter defined further down, through the
// framework's public calls and compares what comes back. Each fixture test starts with its own
// unowned Pascal highlighter, and round trips load into a second instance, so the values must have
// come through the store. THookCounter records the change notices with their senders. The registry
// tests write keys, read them through the highlighter and delete them at the end. Several use the
// same branches, so they must not run side by side against one registry.
class THookCounter : public TObject {
 public:
  Integer Calls = 0;
  std::vector<TObject*> Senders;
  void Changed(TObject* Sender) {
    ++Calls;
    Senders.push_back(Sender);
  }
  // Builds a new delegate on each call. Unhooking with a second one works because delegates are
  // matched by object and method, not by identity.
  TNotifyDelegate Event() { return TNotifyDelegate(this, &THookCounter::Changed); }
};

// Creates the key if it is missing and keeps values already there, so a test can call this twice
// to fill one key. Empty lists still create the key, which is enough to mark a version as
// installed. A failed ASSERT leaves only this helper; the calling test goes on.
void WriteValues(HKEY root, const String& key, std::initializer_list<std::pair<String, String>> strings,
                 std::initializer_list<std::pair<String, Integer>> integers = {}) {
  TOwned<TRegistry> reg = MakeOwned<TRegistry>();
  reg->SetRootKey(root);
  ASSERT_TRUE(reg->OpenKey(key, true));
  for (const auto& [name, value] : strings) reg->WriteString(name, value);
  for (const auto& [name, value] : integers) reg->WriteInteger(name, value);
}

// Checks nothing, so a key that could not be removed does not fail the test here.
void DeleteKey(HKEY root, const String& key) {
  TOwned<TRegistry> reg = MakeOwned<TRegistry>();
  reg->SetRootKey(root);
  reg->DeleteKey(key);
}

class Highlighter : public ::testing::Test {
 protected:
  TOwned<TSrcPasLex> Lex = MakeOwned<TSrcPasLex>(nullptr);
};

}  // namespace

TEST_F(Highlighter, NestedUpdatesFireTheHooksOnce) {
  THookCounter hooks;
  Lex->HookAttrChangeEvent(hooks.Event());
  // Outside an update a change is reported at once, with the attribute itself as the sender.
  Lex->KeyAttri()->SetForeground(clNavy);
  EXPECT_EQ(hooks.Calls, 1);
  EXPECT_EQ(hooks.Senders.back(), Lex->KeyAttri());
  Lex->KeyAttri()->SetForeground(clNavy);  // no change, no news
  EXPECT_EQ(hooks.Calls, 1);

  // Three opens need three closes. The changes below fall at depths three and two, so the count
  // stays at 1 until the last EndUpdate brings the depth to zero and sends a single notice.
  Lex->BeginUpdate();
  Lex->BeginUpdate();
  Lex->BeginUpdate();
  Lex->CommentAttri()->SetForeground(clGreen);
  Lex->StringAttri()->SetStyle({fsUnderline});
  Lex->EndUpdate();
  // Made between two closes, at depth two, so that whatever the highlighter itself reports must
  // wait like the attribute changes.
  Lex->SetDelphiVersion(dvDelphi7);
  Lex->EndUpdate();
  EXPECT_EQ(hooks.Calls, 1);
  Lex->EndUpdate();
  EXPECT_EQ(hooks.Calls, 2);
  // The one notice stands for several changes, so it names no sender.
  EXPECT_EQ(hooks.Senders.back(), nullptr);
  Lex->EndUpdate();  // none open: nothing
  EXPECT_EQ(hooks.Calls, 2);

  // A change of the highlighter's own property names the highlighter, where an attribute change
  // names the attribute.
  Lex->SetEnabled(false);
  EXPECT_EQ(hooks.Calls, 3);
  EXPECT_EQ(hooks.Senders.back(), Lex.get());
  // The fixture's highlighter outlives the local counter, so the hook has to go before the test
  // body ends. The next change then shows that the count stays at 3.
  Lex->UnhookAttrChangeEvent(hooks.Event());
  Lex->SetEnabled(true);
  EXPECT_EQ(hooks.Calls, 3);
}

TEST_F(Highlighter, Attributes) {
  // Valid indexes run from 0 to AttrCount() - 1. The neighbours on both sides give nullptr instead
  // of raising.
  EXPECT_EQ(Lex->GetAttribute(-1), nullptr);
  EXPECT_EQ(Lex->GetAttribute(Lex->AttrCount()), nullptr);
  TSrcHighlighterAttributes* key = Lex->KeyAttri();
  EXPECT_EQ(key->Foreground(), clNone);
  EXPECT_EQ(key->StyleDefault(), TFontStyles{fsBold});  // the values at creation became the defaults
  // The number replaces the whole style set. Its bits 1, 4 and 8 are bold, underline and
  // strike-out, so the set reads back as 13.
  key->SetIntegerStyle(1 | 4 | 8);
  EXPECT_EQ(key->Style(), (TFontStyles{fsBold, fsUnderline, fsStrikeOut}));
  EXPECT_EQ(key->IntegerStyle(), 13);

  Integer changes = 0;
  TSrcHighlighterAttributes other(u"Other", u"Other");
  other.OnChange = [&](TObject*) { ++changes; };
  // The first copy changes the style and is reported once. The second finds equal values and stays
  // silent, just as setting an equal colour does.
  other.AssignColorAndStyle(key);
  EXPECT_EQ(changes, 1);
  other.AssignColorAndStyle(key);
  EXPECT_EQ(changes, 1);
  // Assign carries the name along with the looks, so "Other" becomes "ReservedWord".
  other.Assign(key);
  EXPECT_EQ(other.Name(), u"ReservedWord");
}

// The classes are not complements of each other: U+00E9 is white and no identifier character for
// this highlighter, yet it does not break a word. Code that needs one answer must not derive it
// from another.
TEST_F(Highlighter, CharacterClasses) {
  EXPECT_TRUE(Lex->IsWhiteChar(u'\u00E9'));
  EXPECT_FALSE(Lex->IsWhiteChar(u'_'));
  EXPECT_TRUE(Lex->IsWhiteChar(u' '));
  EXPECT_FALSE(Lex->IsWhiteChar(u'.'));
  EXPECT_TRUE(Lex->IsIdentChar(u'_'));
  EXPECT_FALSE(Lex->IsIdentChar(u'\u00E9'));
  // NUL belongs to the breaks too. The code is printed as a number because several of these
  // characters would not be readable in a failure message.
  for (Char c : {u'.', u'@', u'[', u'`', u'{', u'~', u'\u00A7', u'\u00B0', u'\u00B4', u'\0'})
    EXPECT_TRUE(Lex->IsWordBreakChar(c)) << int(c);
  for (Char c : {u'_', u'a', u'0', u'\u00E9', u'\u00B5'}) EXPECT_FALSE(Lex->IsWordBreakChar(c)) << int(c);
}

TEST_F(Highlighter, TokensComeInTheCaseGiven) {
  // SetLine already stands on the first token, so no Next is needed before reading it. The keyword
  // is found whatever its case, while the token text keeps the case of the line.
  Lex->SetLine(u"BeGiN", 1);
  EXPECT_EQ(Lex->GetToken(), u"BeGiN");
  EXPECT_EQ(Lex->GetTokenKind(), tkKey);
}

TEST_F(Highlighter, RegistryRoundTrip) {
  Lex->KeyAttri()->SetForeground(clNavy);
  Lex->StringAttri()->SetBackground(clYellow);
  Lex->StringAttri()->SetStyle({fsItalic, fsUnderline});
  ASSERT_TRUE(Lex->SaveToRegistry(HKEY_CURRENT_USER, u"\\Software\\Quillmap\\Test\\Pascal"));
  TOwned<TSrcPasLex> other = MakeOwned<TSrcPasLex>(nullptr);
  EXPECT_TRUE(other->LoadFromRegistry(HKEY_CURRENT_USER, u"\\Software\\Quillmap\\Test\\Pascal"));
  EXPECT_EQ(other->KeyAttri()->Foreground(), clNavy);
  EXPECT_EQ(other->StringAttri()->Background(), clYellow);
  EXPECT_EQ(other->StringAttri()->Style(), (TFontStyles{fsItalic, fsUnderline}));
  // Nobody changed this attribute: the italic it was created with has to survive saving and
  // loading as well.
  EXPECT_EQ(other->CommentAttri()->Style(), TFontStyles{fsItalic});

  EXPECT_FALSE(other->LoadFromRegistry(HKEY_CURRENT_USER, u"\\Software\\Quillmap\\Missing"));
  // One attribute's key missing: False, and the others still load.
  DeleteKey(HKEY_CURRENT_USER, u"\\Software\\Quillmap\\Test\\Pascal\\Comment");
  // A fresh instance, so navy can only come from this load. False therefore does not mean that
  // nothing changed: the attributes that were found are already applied.
  TOwned<TSrcPasLex> third = MakeOwned<TSrcPasLex>(nullptr);
  EXPECT_FALSE(third->LoadFromRegistry(HKEY_CURRENT_USER, u"\\Software\\Quillmap\\Test\\Pascal"));
  EXPECT_EQ(third->KeyAttri()->Foreground(), clNavy);
  DeleteKey(HKEY_CURRENT_USER, u"\\Software\\Quillmap");
}

TEST_F(Highlighter, IniRoundTrip) {
  TTempFolder dir;
  const String file = dir.Name("colours.ini");
  Lex->CommentAttri()->SetForeground(clGreen);
  Lex->SymbolAttri()->SetStyle({fsBold});
  ASSERT_TRUE(Lex->SaveToFile(file));
  TOwned<TSrcPasLex> other = MakeOwned<TSrcPasLex>(nullptr);
  EXPECT_TRUE(other->LoadFromFile(file));
  EXPECT_EQ(other->CommentAttri()->Foreground(), clGreen);
  EXPECT_EQ(other->SymbolAttri()->Style(), TFontStyles{fsBold});

  // Without the Comment section: False, the rest is still read.
  {
    // TMemIniFile works on a copy in memory. Without UpdateFile the section would still be in the
    // file, and the load below would succeed.
    TOwned<TMemIniFile> ini = MakeOwned<TMemIniFile>(file);
    ini->EraseSection(u"Comment");
    ini->UpdateFile();
  }
  TOwned<TSrcPasLex> third = MakeOwned<TSrcPasLex>(nullptr);
  EXPECT_FALSE(third->LoadFromFile(file));
  // An attribute without a section keeps the value it was created with.
  EXPECT_EQ(third->CommentAttri()->Foreground(), clNone);
  EXPECT_EQ(third->SymbolAttri()->Style(), TFontStyles{fsBold});
}

TEST_F(Highlighter, AssignCopiesMatchingAttributes) {
  Lex->KeyAttri()->SetForeground(clRed);
  Lex->SetDefaultFilter(u"Mine|*.p");
  Lex->SetEnabled(false);
  TOwned<TSrcPasLex> other = MakeOwned<TSrcPasLex>(nullptr);
  // Besides the attributes, the filter and the enabled state are taken over. All three differ from
  // a new instance's values here, so a skipped one would show.
  other->Assign(Lex.get());
  EXPECT_EQ(other->KeyAttri()->Foreground(), clRed);
  EXPECT_EQ(other->DefaultFilter(), u"Mine|*.p");
  EXPECT_FALSE(other->Enabled());
  EXPECT_TRUE(other->IsDefaultFilterStored());
}

TEST(HighlighterList, KnowsThePascalClassByItsNames) {
  TSrcHighlighterList* list = GetPlaceableHighlighters();
  ASSERT_NE(list, nullptr);
  // The test registers nothing before this look-up, so the class must already be in the list. A
  // name that is not found gives -1.
  const Integer at = list->FindByName(u"ObjectPascal");
  ASSERT_GE(at, 0);
  EXPECT_EQ(list->Items(at), TSrcPasLex::StaticClass());
  EXPECT_EQ(list->FindByFriendlyName(u"Object Pascal"), at);
  EXPECT_EQ(list->FindByName(u"objectpascal"), -1);  // names match exactly
  TOwned<TSrcPasLex> lex = MakeOwned<TSrcPasLex>(nullptr);
  EXPECT_EQ(list->FindByClass(lex.get()), at);
  const Integer count = list->Count();
  // Registering a class a second time adds no entry, so the indexes found earlier stay valid.
  list->RegisterHighlighterClass<TSrcPasLex>();
  EXPECT_EQ(list->Count(), count);
}

// --- The IDE colour import ---

TEST_F(Highlighter, ImportOldStyle) {
  // An old-style value is one string of seven comma-separated fields. The third holds the style
  // letters, the fourth and fifth say whether the default foreground and background apply, and the
  // last two are palette indexes from 0 to 15. In "0,0,BU,0,0,4,14" that gives bold and underline,
  // navy on aqua. With both default flags at 1, as in "0,0,,1,1,99,x", the indexes are not used,
  // so even 99 and x do no harm.
  const String key = u"\\Software\\Borland\\Delphi\\3.0\\Highlight";
  WriteValues(HKEY_CURRENT_USER, key,
              {{u"Good", u"0,0,BU,0,0,4,14"},
               {u"Defaults", u"0,0,,1,1,99,x"},
               {u"Short", u"0,0,B,0,0,4"},
               {u"Index16", u"0,0,B,0,0,16,1"},
               {u"Negative", u"0,0,B,0,1,-1,1"},
               {u"Letters", u"0,0,B,0,0,blue,1"}});
  struct Case {
    const char16_t* Name;
    bool Ok;
    TColor Foreground, Background;
    TFontStyles Style;
  };
  // The failing rows expect the looks the attribute had before the call: a value is applied whole
  // or not at all.
  const Case cases[] = {
      {u"Good", true, clNavy, clAqua, {fsBold, fsUnderline}},
      {u"Defaults", true, clWindowText, clWindow, {}},
      {u"Short", false, clRed, clRed, {fsStrikeOut}},
      {u"Index16", false, clRed, clRed, {fsStrikeOut}},
      {u"Negative", false, clRed, clRed, {fsStrikeOut}},
      {u"Letters", false, clRed, clRed, {fsStrikeOut}},
      {u"Missing", false, clRed, clRed, {fsStrikeOut}},
  };
  for (const Case& c : cases) {
    TSrcHighlighterAttributes attr(u"A", u"A");
    // Red and strike-out occur in no successful row, so an attribute left alone cannot be mistaken
    // for one that was set.
    attr.SetForeground(clRed);
    attr.SetBackground(clRed);
    attr.SetStyle({fsStrikeOut});
    // The last argument selects the format. With True the name is a value under the key; with
    // False, as in the next test, it is a subkey with one value for each setting.
    EXPECT_EQ(attr.LoadFromBorlandRegistry(HKEY_CURRENT_USER, key, c.Name, true), c.Ok) << UTF8Encode(c.Name);
    EXPECT_EQ(attr.Foreground(), c.Foreground) << UTF8Encode(c.Name);
    EXPECT_EQ(attr.Background(), c.Background) << UTF8Encode(c.Name);
    EXPECT_EQ(attr.Style(), c.Style) << UTF8Encode(c.Name);
  }
  DeleteKey(HKEY_CURRENT_USER, u"\\Software\\Borland");
}

TEST_F(Highlighter, ImportNewStyle) {
  const String key = u"\\Software\\Borland\\Delphi\\7.0\\Editor\\Highlight";
  // The spellings differ on purpose: "False", "FALSE", "false" and "0" must all read as off. Were
  // "FALSE" taken as on, the Good row would get the window text colour instead of red.
  const std::initializer_list<std::pair<String, String>> flags = {
      {u"Bold", u"True"}, {u"Italic", u"False"}, {u"Underline", u"0"},
      {u"Default Foreground", u"FALSE"}, {u"Default Background", u"false"}};
  WriteValues(HKEY_CURRENT_USER, key + u"\\Good", flags, {{u"Foreground Color", 9}, {u"Background Color", 15}});
  WriteValues(HKEY_CURRENT_USER, key + u"\\Named", flags, {});
  // This key has no numeric colours, so the "New" values must be enough by themselves, either as a
  // colour name or as a hexadecimal number.
  WriteValues(HKEY_CURRENT_USER, key + u"\\Named", {{u"Foreground Color New", u"clTeal"},
                                                    {u"Background Color New", u"$00102030"}});
  // "1", "yes", "True" and "-1" all read as on. Both default flags are set, so the window colours
  // win over the palette index 0 stored beside them.
  WriteValues(HKEY_CURRENT_USER, key + u"\\Defaults",
              {{u"Bold", u"0"}, {u"Italic", u"1"}, {u"Underline", u"yes"}, {u"Default Foreground", u"True"},
               {u"Default Background", u"-1"}},
              {{u"Foreground Color", 0}, {u"Background Color", 0}});
  WriteValues(HKEY_CURRENT_USER, key + u"\\Index16", flags, {{u"Foreground Color", 16}, {u"Background Color", 0}});
  // The foreground is valid and only the background is not. The expected lime foreground shows
  // that nothing is applied before everything has been read.
  WriteValues(HKEY_CURRENT_USER, key + u"\\Negative", flags, {{u"Foreground Color", 0}, {u"Background Color", -1}});
  // A missing style flag fails the whole import, although both colours here are good.
  WriteValues(HKEY_CURRENT_USER, key + u"\\NoBold", {{u"Italic", u"0"}, {u"Underline", u"0"},
                                                     {u"Default Foreground", u"0"}, {u"Default Background", u"0"}},
              {{u"Foreground Color", 1}, {u"Background Color", 2}});
  WriteValues(HKEY_CURRENT_USER, key + u"\\NoBackground", flags, {{u"Foreground Color", 1}});
  WriteValues(HKEY_CURRENT_USER, key + u"\\BadName", flags, {{u"Foreground Color", 1}});
  WriteValues(HKEY_CURRENT_USER, key + u"\\BadName", {{u"Background Color New", u"clNoSuchColour"}});
  struct Case {
    const char16_t* Name;
    bool Ok;
    TColor Foreground, Background;
    TFontStyles Style;
  };
  const Case cases[] = {
      {u"Good", true, clRed, clWhite, {fsBold}},
      {u"Named", true, clTeal, 0x00102030, {fsBold}},
      {u"Defaults", true, clWindowText, clWindow, {fsItalic, fsUnderline}},
      {u"Index16", false, clLime, clLime, {}},
      {u"Negative", false, clLime, clLime, {}},
      {u"NoBold", false, clLime, clLime, {}},
      {u"NoBackground", false, clLime, clLime, {}},
      {u"BadName", false, clLime, clLime, {}},
      {u"Missing", false, clLime, clLime, {}},
  };
  for (const Case& c : cases) {
    TSrcHighlighterAttributes attr(u"A", u"A");
    // Lime and an empty style are what a failed import must leave behind; no successful row
    // expects them.
    attr.SetForeground(clLime);
    attr.SetBackground(clLime);
    EXPECT_EQ(attr.LoadFromBorlandRegistry(HKEY_CURRENT_USER, key, c.Name, false), c.Ok) << UTF8Encode(c.Name);
    EXPECT_EQ(attr.Foreground(), c.Foreground) << UTF8Encode(c.Name);
    EXPECT_EQ(attr.Background(), c.Background) << UTF8Encode(c.Name);
    EXPECT_EQ(attr.Style(), c.Style) << UTF8Encode(c.Name);
  }
  DeleteKey(HKEY_CURRENT_USER, u"\\Software\\Borland");
}

TEST_F(Highlighter, UseUserSettingsOfAnInstalledVersion) {
  // The keys under HKEY_LOCAL_MACHINE decide which versions count as installed, while the colours
  // are read from HKEY_CURRENT_USER.
  WriteValues(HKEY_LOCAL_MACHINE, u"\\SOFTWARE\\Borland\\Delphi\\3.0", {});
  WriteValues(HKEY_LOCAL_MACHINE, u"\\SOFTWARE\\Embarcadero\\BDS\\9.0", {});
  TOwned<TStringList> versions = MakeOwned<TStringList>();
  versions->Add(u"kept");
  // Versions are appended after what the list holds. The index for UseUserSettings counts
  // versions, not lines of this list: 0 is 3.0 although "kept" is the first line.
  Lex->EnumUserSettings(versions.get());
  EXPECT_EQ(versions->Text(), u"kept\r\n3.0\r\nBDS9.0\r\n");

  // Version 3.0 keeps old-style values, blanks of the names as "_".
  WriteValues(HKEY_CURRENT_USER, u"\\Software\\Borland\\Delphi\\3.0\\Highlight",
              {{u"Assembler", u"0,0,,0,0,1,15"},
               {u"Comment", u"0,0,I,0,0,2,15"},
               {u"Identifier", u"0,0,,1,1,0,0"},
               {u"Reserved_word", u"0,0,B,0,0,4,15"},
               {u"Number", u"0,0,,0,0,5,15"},
               {u"Whitespace", u"0,0,,1,1,0,0"},
               {u"String", u"0,0,,0,0,12,15"}});
  EXPECT_FALSE(Lex->UseUserSettings(0));  // "Symbol" is missing: nothing applied
  // The comment value was present and readable, yet stays unapplied. Unlike LoadFromRegistry, this
  // import takes all elements or none.
  EXPECT_EQ(Lex->CommentAttri()->Foreground(), clNone);
  WriteValues(HKEY_CURRENT_USER, u"\\Software\\Borland\\Delphi\\3.0\\Highlight", {{u"Symbol", u"0,0,,0,0,9,15"}});
  EXPECT_TRUE(Lex->UseUserSettings(0));
  EXPECT_EQ(Lex->CommentAttri()->Foreground(), clGreen);
  // The registry has no entry for directives, hexadecimal numbers or characters. They follow a
  // related element: directives take the comment's green italic, hexadecimal numbers the purple of
  // Number (index 5), and characters the blue of String (index 12).
  EXPECT_EQ(Lex->DirectiveAttri()->Foreground(), clGreen);
  EXPECT_EQ(Lex->DirectiveAttri()->Style(), TFontStyles{fsItalic});
  EXPECT_EQ(Lex->KeyAttri()->Foreground(), clNavy);
  EXPECT_EQ(Lex->HexAttri()->Foreground(), clPurple);
  EXPECT_EQ(Lex->CharAttri()->Foreground(), clBlue);
  EXPECT_EQ(Lex->SymbolAttri()->Foreground(), clRed);
  EXPECT_EQ(Lex->SpaceAttri()->Background(), clWindow);

  // BDS 9.0 reads new-style values under Embarcadero.
  const String bds = u"\\Software\\Embarcadero\\BDS\\9.0\\Editor\\Highlight\\";
  for (const char16_t* name : {u"Assembler", u"Comment", u"Identifier", u"Reserved word", u"Number", u"Whitespace",
                               u"String", u"Symbol"})
    WriteValues(HKEY_CURRENT_USER, bds + name,
                {{u"Bold", u"False"}, {u"Italic", u"False"}, {u"Underline", u"True"},
                 {u"Default Foreground", u"False"}, {u"Default Background", u"True"}},
                {{u"Foreground Color", 13}, {u"Background Color", 0}});
  EXPECT_TRUE(Lex->UseUserSettings(1));
  EXPECT_EQ(Lex->KeyAttri()->Foreground(), clFuchsia);
  // Bold came from the first import and is switched off by "False": an import replaces the style
  // instead of adding to it.
  EXPECT_EQ(Lex->KeyAttri()->Style(), TFontStyles{fsUnderline});
  // With two versions found, only 0 and 1 are valid; an index outside gives False.
  EXPECT_FALSE(Lex->UseUserSettings(2));
  EXPECT_FALSE(Lex->UseUserSettings(-1));
  DeleteKey(HKEY_CURRENT_USER, u"\\Software\\Borland");
  DeleteKey(HKEY_CURRENT_USER, u"\\Software\\Embarcadero");
  // The installed-version keys must go as well, or a later test would find these versions again.
  DeleteKey(HKEY_LOCAL_MACHINE, u"\\SOFTWARE\\Borland");
  DeleteKey(HKEY_LOCAL_MACHINE, u"\\SOFTWARE\\Embarcadero");
}

namespace {

// The smallest highlighter: words and the blanks between them, so that the
// framework's own line handling is what runs.
class TWordLex : public TSrcCustomHighlighter {
  QM_CLASS(TWordLex, TSrcCustomHighlighter)
 public:
  explicit TWordLex(TComponent* AOwner) : TSrcCustomHighlighter(AOwner) {
    fWords = new TSrcHighlighterAttributes(u"Word", u"Word");
    RegisterAttribute(fWords);
  }
  TSrcHighlighterAttributes* GetDefaultAttribute(Integer Index) const override { return Index == 1 ? fWords : nullptr; }
  bool GetEol() const override { return fEol; }
  // The first character is enough, because Next builds tokens that are either all blanks or free
  // of them.
  TSrcHighlighterAttributes* GetTokenAttribute() const override { return fLine[fTokenPos] == u' ' ? nullptr : fWords; }
  Integer GetTokenKind() const override { return 0; }
  // Makes the token from the old Run up to the new one. The end flag is set only by the call that
  // starts at the line end, so the last token can still be read. "Ab Cd" gives 0 to 2, 2 to 3 and
  // 3 to 5, and the fourth call sets fEol.
  void Next() override {
    fTokenPos = Run;
    fEol = AtLineEnd(Run);
    if (!fEol) {
      // The first character always matches itself, so Run moves at least one step and no token is
      // empty.
      const bool blank = fLine[Run] == u' ';
      while (!AtLineEnd(Run) && (fLine[Run] == u' ') == blank) ++Run;
    }
    TSrcCustomHighlighter::Next();
  }
  void SetCaseSensitive(bool Value) { fCaseSensitive = Value; }
  // The line as scanned, padding included.
  String Scanned() const { return String(fLine, fLine + fLineLen); }
  Char PaddingAt(Integer I) const { return fLine[fLineLen + I]; }

 private:
  TSrcHighlighterAttributes* fWords;
  bool fEol = false;
};
QM_CLASS_IMPL(TWordLex)

struct TToken {
  Integer Pos;
  String Text;
  bool operator==(const TToken&) const = default;
};

// Starts with the current token, since SetLine has already moved to the first one, and leaves the
// highlighter at the line end. Position and text come from the same form of the line, plain or
// expanded.
std::vector<TToken> TokensOf(TWordLex& Lex, bool Expanded) {
  std::vector<TToken> out;
  for (; !Lex.GetEol(); Lex.Next())
    out.push_back(Expanded ? TToken{Lex.GetExpandedTokenPos(), Lex.GetExpandedToken()}
                           : TToken{Lex.GetTokenPos(), Lex.GetToken()});
  return out;
}

}  // namespace

TEST(HighlighterBase, TheLineIsScannedLowerCaseAndGivenBackAsPassed) {
  TOwned<TWordLex> lex = MakeOwned<TWordLex>(nullptr);
  // Long enough for the copy's block steps, with letters beyond ASCII.
  const String line = u"\u00C9COLE Stra\u00DFe ABCDEFGHIJKLMNOPQRSTUVWXYZ \u0416";
  lex->SetLine(line, 3);
  // Lower-casing keeps the length: the sharp s stays one character. That is why positions found in
  // the scanned copy can cut the tokens out of the original line.
  EXPECT_EQ(lex->Scanned(), u"\u00E9cole stra\u00DFe abcdefghijklmnopqrstuvwxyz \u0436");
  for (Integer i = 0; i < 16; ++i) EXPECT_EQ(lex->PaddingAt(i), 0) << i;
  EXPECT_EQ(TokensOf(*lex, false), (std::vector<TToken>{{0, u"\u00C9COLE"},
                                                        {5, u" "},
                                                        {6, u"Stra\u00DFe"},
                                                        {12, u" "},
                                                        {13, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
                                                        {39, u" "},
                                                        {40, u"\u0416"}}));

  // A case-sensitive highlighter scans the text as it is; a shorter line
  // after a longer one leaves nothing of the first behind.
  lex->SetCaseSensitive(true);
  lex->SetLine(u"Ab Cd", 4);
  EXPECT_EQ(lex->Scanned(), u"Ab Cd");
  // The new line has five characters, so this is index 5, where the longer line before it had a
  // blank.
  EXPECT_EQ(lex->PaddingAt(0), 0);
  lex->NextToEol();
  EXPECT_TRUE(lex->GetEol());
  lex->SetLine(String(), 5);
  EXPECT_TRUE(lex->GetEol());
  EXPECT_EQ(lex->GetToken(), u"");
}

TEST(HighlighterBase, ExpandedPositionsStepOverTheFillersOfWideGlyphs) {
  TOwned<TWordLex> lex = MakeOwned<TWordLex>(nullptr);
  const Char filler = 0xE000;
  const String line = u"a \u4E2D\u6587 b";
  // The filler stands before its glyph. The first operand must be a String, since adding a
  // character to a bare literal would move a pointer instead of joining text.
  const String expanded = String(u"a ") + filler + u"\u4E2D" + filler + u"\u6587 b";
  lex->SetLineExpandedAtWideGlyphs(line, expanded, 0);
  EXPECT_EQ(TokensOf(*lex, true), (std::vector<TToken>{{0, u"a"},
                                                       {1, u" "},
                                                       {2, String(1, filler) + u"\u4E2D" + filler + u"\u6587"},
                                                       {6, u" "},
                                                       {7, u"b"}}));
  // Position 3 is the second glyph. One filler lies before it, and its own filler counts as its
  // start, so the answer is 4 and not 5. Position 5, the b, has two fillers before it and gives 7.
  EXPECT_EQ(lex->PosToExpandedPos(3), 4);
  EXPECT_EQ(lex->PosToExpandedPos(5), 7);
  // A plain line has no expanded form: the positions are the line's own.
  lex->SetLine(line, 0);
  EXPECT_EQ(lex->PosToExpandedPos(5), 5);
  EXPECT_EQ(lex->GetExpandedToken(), u"a");
  EXPECT_EQ(lex->GetExpandedTokenPos(), 0);
}

TEST(HighlighterBase, TheBaseAnswersOfAHighlighterWithoutALanguage) {
  TOwned<TWordLex> lex = MakeOwned<TWordLex>(nullptr);
  EXPECT_EQ(lex->Capabilities(), TSrcHighlighterCapabilities{hcRegistry});
  EXPECT_FALSE(lex->IsKeyword(u"begin"));
  EXPECT_FALSE(lex->UseUserSettings(0));
  TOwned<TStringList> settings = MakeOwned<TStringList>();
  // The base empties the list, where the Pascal highlighter adds to it.
  settings->Add(u"stale");
  lex->EnumUserSettings(settings.get());
  EXPECT_EQ(settings->Count(), 0);
  EXPECT_EQ(lex->GetLanguageName(), u"<Unknown>");
  EXPECT_EQ(lex->ExportName(), u"Word");
  EXPECT_EQ(PaletteColor(1), clMaroon);
  // The palette has the indexes 0 to 15. Anything outside gives clNone, and the imports above
  // refuse such an index.
  EXPECT_EQ(PaletteColor(16), clNone);
  EXPECT_EQ(PaletteColor(-1), clNone);

  // Loading ends with one change notice to the hooks.
  THookCounter hooks;
  lex->HookAttrChangeEvent(hooks.Event());
  lex->Loaded();
  EXPECT_EQ(hooks.Calls, 1);
  // The counter is declared after the highlighter and so is destroyed first; left hooked, the
  // highlighter would hold a delegate to a dead object.
  lex->UnhookAttrChangeEvent(hooks.Event());
}
