// The editor and the Pascal highlighter in form data: what a default editor
// writes, the key strokes as their differences from the defaults, and the
// attributes' colours and styles through form text and binary data.
#include <gtest/gtest.h>

#include <string>

#include "editor/HighlighterPas.h"
#include "editor/SrcEdit.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ControlFormFixture.h"

using namespace editor;

namespace {

// Streams a form that holds an editor and a Pascal highlighter to binary data and back, and checks
// both the form text and the restored objects. NewSourceForm builds the named pair, Binary writes
// it, Text makes the data searchable, and ReadBack loads it into a fresh form, directly or by way
// of the text. Components are looked up by the names "Edit" and "Lex", so these must be set before
// writing. Text and ReadBack rewind the stream they are given, which lets one binary stream serve
// several reads.
std::string Text(TStream* binary) {
  TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
  binary->SetPosition(0);
  ObjectBinaryToText(binary, out.get());
  return std::string(static_cast<const char*>(out->Memory()), static_cast<size_t>(out->Size()));
}

// The writer is a temporary and is gone before the stream is handed out. The position stays where
// the writing left it, so whoever reads the data must rewind first.
TOwned<TMemoryStream> Binary(TComponent* root) {
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  MakeOwned<TWriter>(binary.get())->WriteRootComponent(root);
  return binary;
}

class TSrcEditFormTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    // Reading creates components from the class names in the data, so both classes must be
    // registered before ReadBack runs.
    RegisterClasses({TSrcEdit::StaticClass(), TSrcPasLex::StaticClass()});
  }
  // A form with an editor "Edit" showing through a highlighter "Lex".
  TForm* NewSourceForm() {
    TForm* f = NewHiddenForm();
    static_cast<TComponent*>(f)->SetName(u"Pane");
    TSrcEdit* e = Add<TSrcEdit>(f);
    static_cast<TComponent*>(e)->SetName(u"Edit");
    // The form as owner makes the highlighter part of what WriteRootComponent writes and lets
    // FindComponent find it.
    TSrcPasLex* lex = NewObject<TSrcPasLex>(f);
    lex->SetName(u"Lex");
    // The link is written as the component's name, so it can only be resolved again because the
    // highlighter has one.
    e->SetHighlighter(lex);
    return f;
  }
  // Gives null both for a missing name and for a component of another class.
  static TSrcEdit* EditOf(TForm* f) { return dynamic_cast<TSrcEdit*>(f->FindComponent(u"Edit")); }
  static TSrcPasLex* LexOf(TForm* f) { return dynamic_cast<TSrcPasLex*>(f->FindComponent(u"Lex")); }
  // The form read back from binary data, or from that data as form text.
  TForm* ReadBack(TStream* binary, bool viaText) {
    TForm* f = NewHiddenForm();
    TOwned<TMemoryStream> source = MakeOwned<TMemoryStream>();
    if (viaText) {
      const std::string text = Text(binary);
      TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
      in->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
      // Writing left the position at the end; without the rewind the conversion would find no
      // text.
      in->SetPosition(0);
      ObjectTextToBinary(in.get(), source.get());
    } else {
      binary->SetPosition(0);
      // Copying starts at the current position, hence the rewind above. The caller's data is not
      // changed, so the same stream can serve the pass through text too.
      source->CopyFrom(binary, binary->Size());
    }
    source->SetPosition(0);
    MakeOwned<TReader>(source.get())->ReadRootComponent(f);
    return f;
  }
};

TEST_F(TSrcEditFormTest, ADefaultEditorWritesOnlyWhatDiffers) {
  TForm* f = NewSourceForm();
  const std::string text = Text(Binary(f).get());
  // The names ending in a dot catch any subproperty, and "Attri." catches those of every
  // attribute, such as "KeyAttri.Style".
  for (const char* absent : {"Keystrokes", "TabWidth", "RightEdge", "Gutter.", "SelectedColor.", "MaxUndo",
                             "DefaultFilter", "DelphiVersion", "PackageSource", "Attri."})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
  EXPECT_NE(text.find("Highlighter = Lex"), std::string::npos) << text;
}

TEST_F(TSrcEditFormTest, ARemovedKeyStrokeIsWrittenAndReadBack) {
  TForm* f = NewSourceForm();
  TSrcEditKeyStrokes* strokes = EditOf(f)->Keystrokes();
  // The index goes straight into Delete, so this relies on Ctrl+Z being among the default strokes.
  strokes->Delete(strokes->FindKeycode('Z', {ssCtrl}));
  TSrcEditKeyStroke* added = strokes->Add();
  added->SetKey(VK_F9);
  added->SetCommand(ecUndo);
  const TOwned<TMemoryStream> binary = Binary(f);
  const std::string text = Text(binary.get());
  EXPECT_NE(text.find("RemovedKeystrokes = <"), std::string::npos) << text;
  EXPECT_NE(text.find("AddedKeystrokes = <"), std::string::npos) << text;
  for (bool viaText : {false, true}) {
    TSrcEditKeyStrokes* back = EditOf(ReadBack(binary.get(), viaText))->Keystrokes();
    EXPECT_EQ(back->FindKeycode('Z', {ssCtrl}), -1) << viaText;
    const int f9 = back->FindKeycode(VK_F9, {});
    // Stops here when the stroke is missing, because -1 must not reach Items below.
    ASSERT_GE(f9, 0) << viaText;
    EXPECT_EQ(back->Items(f9)->Command(), ecUndo);
    // One stroke removed and one added leave the count as it was. If reading ignored the removal,
    // the count would be one too high.
    EXPECT_EQ(back->Count(), strokes->Count()) << viaText;
  }
}

TEST_F(TSrcEditFormTest, AttributesAndSettingsRoundTripThroughTextAndBinaryData) {
  TForm* f = NewSourceForm();
  TSrcPasLex* lex = LexOf(f);
  lex->CommentAttri()->SetForeground(clGreen);
  lex->KeyAttri()->SetForeground(clNavy);
  lex->KeyAttri()->SetStyle({});  // bold by default
  lex->StringAttri()->SetBackground(clYellow);
  lex->SetDefaultFilter(u"Units|*.pas");
  lex->SetPackageSource(false);
  TSrcEdit* e = EditOf(f);
  e->SetTabWidth(4);
  e->Gutter()->SetShowLineNumbers(true);
  e->SelectedColor()->SetBackground(clRed);
  e->SetReadOnly(true);
  e->SetText(u"unit A;");
  const TOwned<TMemoryStream> binary = Binary(f);
  const std::string text = Text(binary.get());
  // The empty set has to be written because the default is bold; left out, the bold style would
  // come back on reading.
  EXPECT_NE(text.find("KeyAttri.Style = []"), std::string::npos) << text;
  EXPECT_NE(text.find("CommentAttri.Foreground = clGreen"), std::string::npos) << text;
  EXPECT_EQ(text.find("CommentAttri.Style"), std::string::npos) << text;  // italic is its default
  for (bool viaText : {false, true}) {
    TForm* back = ReadBack(binary.get(), viaText);
    TSrcPasLex* l = LexOf(back);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->CommentAttri()->Foreground(), clGreen);
    EXPECT_EQ(l->KeyAttri()->Foreground(), clNavy);
    EXPECT_TRUE(l->KeyAttri()->Style().Empty());
    EXPECT_EQ(l->StringAttri()->Background(), clYellow);
    EXPECT_EQ(l->DefaultFilter(), u"Units|*.pas");
    EXPECT_FALSE(l->PackageSource());
    TSrcEdit* be = EditOf(back);
    // The link must lead to the highlighter of the restored form, not to the one that was written.
    EXPECT_EQ(be->Highlighter(), l);
    EXPECT_EQ(be->TabWidth(), 4);
    EXPECT_TRUE(be->Gutter()->ShowLineNumbers());
    EXPECT_EQ(be->SelectedColor()->Background(), clRed);
    EXPECT_TRUE(be->ReadOnly());
    EXPECT_EQ(be->Lines()->Get(0), u"unit A;");
  }
}

}  // namespace
