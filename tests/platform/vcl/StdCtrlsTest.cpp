// Labels, edits, memos, buttons, check boxes and radio buttons driven by
// simulated input on the headless display: key handlers that change or
// swallow keys, selection and the clipboard, limits, the default and the
// cancel button of a modal form, lines of a memo in step with its window,
// controls read from form text, and controls freed by their own events.

#include <cstring>
#include <string>

#include "StdCtrlsFixture.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinEdit.h"

namespace {

using TEditTest = TStdCtrlsTest;

// OnKeyPress gets its character by reference, so what the handler leaves in it is what reaches the
// text. Typing "a b x" is five keys: the two blanks become 0 and vanish, the x arrives as y, and
// three changes are left.
TEST_F(TEditTest, KeyPressSwallowsBlanksAndChangesKeysWhileOnChangeFollowsTheText) {
  TForm* f = NewForm();
  TEdit* e = Add<TEdit>(f, 10, 10);
  std::vector<String> changes;
  std::vector<Word> downs;
  // The text is read inside the event, so each entry shows what stood there right after that one
  // change.
  e->OnChange = [&](TObject*) { changes.push_back(e->Text()); };
  e->OnKeyDown = [&](TObject*, Word& key, TShiftState) { downs.push_back(key); };
  e->OnKeyPress = [](TObject*, Char& key) {
    if (key == u' ') key = 0;    // swallowed
    if (key == u'x') key = u'y';  // changed on its way
  };
  ShowWith(f, e);
  ASSERT_TRUE(e->Focused());
  Type(u"a b x");
  EXPECT_EQ(e->Text(), u"aby");
  EXPECT_EQ(changes, (std::vector<String>{u"a", u"ab", u"aby"})) << "a swallowed key changes nothing";
  EXPECT_EQ(downs.size(), 5u) << "every key goes down, even the swallowed one";

  // A handler that zeroes the key down keeps it from the window.
  e->OnKeyDown = [](TObject*, Word& key, TShiftState) {
    if (key == VK_DELETE) key = 0;
  };
  // The caret goes before the first letter so that Delete has something to remove. At the end of
  // the text Delete would do nothing, and the check that the handler stopped it would prove
  // nothing.
  e->SetSelStart(0);
  Press(VK_DELETE);
  EXPECT_EQ(e->Text(), u"aby");
  e->OnKeyDown = nullptr;
  Press(VK_DELETE);
  EXPECT_EQ(e->Text(), u"by");
  // Emptied so that the list holds only what SetText raises.
  changes.clear();
  e->SetText(u"set");
  EXPECT_EQ(changes, (std::vector<String>{u"set"})) << "the program's text is a change too";
}

TEST_F(TEditTest, ShiftArrowsSelectAndTheClipboardMovesTheSelection) {
  TForm* f = NewForm();
  TEdit* e = Add<TEdit>(f, 10, 10);
  e->SetText(u"hello world");
  ShowWith(f, e);
  e->SetSelStart(0);
  // End puts the caret after the eleventh character. Three steps left with Shift move it to 8
  // while the other end of the selection stays at 11, which gives a start of 8 and a length of 3.
  Press(VK_END);
  Press(VK_LEFT, TestShift);
  Press(VK_LEFT, TestShift);
  Press(VK_LEFT, TestShift);
  EXPECT_EQ(e->SelStart(), 8);
  EXPECT_EQ(e->SelLength(), 3);
  EXPECT_EQ(e->SelText(), u"rld");
  Press('C', TestCtrl);
  EXPECT_EQ(Clipboard()->AsText(), u"rld");
  // Home also drops the selection, so the paste inserts at 0 and does not replace "rld".
  Press(VK_HOME);
  Press('V', TestCtrl);
  EXPECT_EQ(e->Text(), u"rldhello world");
  EXPECT_EQ(e->SelStart(), 3) << "the caret stands after what was pasted";

  // The text is now 14 characters, the 3 pasted and the 11 from before.
  e->SelectAll();
  EXPECT_EQ(e->SelLength(), 14);
  e->CutToClipboard();
  EXPECT_EQ(e->Text(), u"");
  EXPECT_EQ(Clipboard()->AsText(), u"rldhello world");
  // The cut left the edit empty, so the paste brings back "rldhello world". Characters 3 to 7 are
  // "hello", and replacing them with "-" gives "rld- world".
  e->PasteFromClipboard();
  e->SetSelStart(3);
  e->SetSelLength(5);
  e->SetSelText(u"-");
  EXPECT_EQ(e->Text(), u"rld- world");
  EXPECT_TRUE(e->Modified());
  // The program's replacement cannot be undone, and leaves nothing older
  // to undo against the new text.
  EXPECT_FALSE(e->CanUndo());
  // Undo is called although there is nothing to undo: it must leave the text as it is.
  e->Undo();
  EXPECT_EQ(e->Text(), u"rld- world");
  // The "+" goes in as "rld+- world". One undo takes back just that typing and stops at the text
  // the program had set.
  e->SetSelStart(3);
  Type(u"+");
  EXPECT_TRUE(e->CanUndo());
  e->Undo();
  EXPECT_EQ(e->Text(), u"rld- world");
}

TEST_F(TEditTest, LimitsAndPastedControlCharactersLoseNothingThatFits) {
  TForm* f = NewForm();
  TEdit* e = Add<TEdit>(f, 10, 10);
  e->SetMaxLength(5);
  ShowWith(f, e);
  Type(u"abcdefgh");
  EXPECT_EQ(e->Text(), u"abcde") << "typing stops at the limit";
  // The edit was full. Emptied, it has room for five characters again, so the paste is cut by the
  // limit and not refused for lack of room.
  e->SetText(String());
  Clipboard()->SetAsText(u"0123456789");
  e->PasteFromClipboard();
  EXPECT_EQ(e->Text(), u"01234") << "a paste is cut at the limit";

  // Control characters other than line breaks come in as they are; a
  // single line takes what stands before the first break.
  e->SetMaxLength(0);
  e->SetText(String());
  // The literal is split after \x01 because a hex escape takes in every hex digit that follows.
  // Written in one piece, the "c" would join the escape and make a different character.
  Clipboard()->SetAsText(u"a\tb\x01" u"c\r\nsecond line");
  e->PasteFromClipboard();
  EXPECT_EQ(e->Text(), u"a\tb\x01" u"c");

  // Without a limit a long text stays whole, through the window and back.
  const String big(200000, u'q');
  // The maximum of 0 set above means no limit. The length is more than 16 bits can count, so a
  // size cut down to 16 bits anywhere on the way would show.
  e->SetText(big);
  EXPECT_EQ(e->Text().size(), big.size());
  // The old window goes and a new one is made, so the text has to be saved from the first and
  // handed to the second.
  e->RecreateWnd();
  EXPECT_EQ(e->Text(), big);
}

TEST_F(TEditTest, ReadOnlyPasswordAndHintKeepTheirSettingsAcrossTheWindow) {
  TForm* f = NewForm();
  TEdit* e = Add<TEdit>(f, 10, 10);
  // These settings are made before the form is shown. The style and the messages below ask the
  // window itself, so they prove that the settings were handed over when it was made.
  e->SetReadOnly(true);
  e->SetPasswordChar(u'*');
  e->SetTextHint(u"Search");
  e->SetMaxLength(3);
  e->SetText(u"abc");
  ShowWith(f, e);
  HWND h = e->Handle();
  EXPECT_TRUE(GetWindowLongPtr(h, GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(SendMessage(h, EM_GETPASSWORDCHAR, 0, 0), u'*');
  EXPECT_EQ(SendMessage(h, EM_GETLIMITTEXT, 0, 0), 3);
  Type(u"z");
  EXPECT_EQ(e->Text(), u"abc") << "a read-only edit takes no typing";
  // The handle in h was read before this change and is used again below, so the test also counts
  // on the edit keeping its window when it stops being read-only.
  e->SetReadOnly(false);
  // The text already fills its limit of 3. Only because the selection is replaced does the typed
  // "z" find room.
  e->SelectAll();
  Type(u"z");
  EXPECT_EQ(e->Text(), u"z");
  // Coloured text: the window asks its parent for the colours and gets the
  // edit's own.
  e->Font()->SetColor(clRed);
  HDC dc = GetDC(h);
  // The message goes to the parent with the edit's handle, as the edit's window would send it when
  // painting. The answer is left in the device context, so the colour must be read before the
  // context is released.
  SendMessage(f->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h));
  EXPECT_EQ(GetTextColor(dc), RGB(255, 0, 0));
  ReleaseDC(h, dc);
}

TEST_F(TEditTest, CharCaseTurnsTheTextThereAndWhatIsTypedAfter) {
  TForm* f = NewForm();
  TEdit* e = Add<TEdit>(f, 10, 10);
  e->SetText(u"Caf\u00e9 ");
  ShowWith(f, e);
  e->SetCharCase(ecUpperCase);
  EXPECT_EQ(e->Text(), u"CAF\u00c9 ");
  EXPECT_TRUE(GetWindowLongPtr(e->Handle(), GWL_STYLE) & ES_UPPERCASE);
  e->SetFocus();
  e->SetSelStart(5);
  Type(u"ok");
  EXPECT_EQ(e->Text(), u"CAF\u00c9 OK");
  // The change works on the whole text as it stands, so the letters that were typed while the edit
  // was upper case turn as well.
  e->SetCharCase(ecLowerCase);
  EXPECT_EQ(e->Text(), u"caf\u00e9 ok");
}

TEST_F(TEditTest, TabbingIntoAnEditSelectsItsText) {
  TForm* f = NewForm();
  TEdit* first = Add<TEdit>(f, 10, 10);
  TEdit* second = Add<TEdit>(f, 10, 40);
  second->SetText(u"whole");
  ShowWith(f, first);
  // Tab moves to the control added next. The caret was never set in the second edit, so the
  // selected length of 5 comes from the focus arriving by Tab.
  Press(VK_TAB);
  ASSERT_TRUE(second->Focused());
  EXPECT_EQ(second->SelLength(), 5);
}

// ---------------------------------------------------------------------------
// Memos

using TMemoTest = TStdCtrlsTest;

TEST_F(TMemoTest, LinesStayInStepWithTheWindowBeforeAndAfterItIsMade) {
  TForm* f = NewForm();
  TMemo* m = Add<TMemo>(f, 10, 10);
  int changes = 0;
  m->OnChange = [&](TObject*) { ++changes; };
  // Before the window exists.
  m->Lines()->Add(u"one");
  // Add ends its line with a break, so the text closes with "\r\n" and Insert can put a whole line
  // between two others. Each of the three calls raises one OnChange, window or not.
  m->Lines()->Add(u"two");
  m->Lines()->Insert(1, u"between");
  EXPECT_EQ(m->Text(), u"one\r\nbetween\r\ntwo\r\n");
  EXPECT_EQ(changes, 3);
  ShowWith(f, m);
  ASSERT_TRUE(m->HandleAllocated());
  EXPECT_EQ(SendMessage(m->Handle(), EM_GETLINECOUNT, 0, 0), 4) << "three lines and the empty one after";
  // After: every edit goes through the window.
  changes = 0;
  m->Lines()->Delete(0);
  m->Lines()->SetStrings(1, u"TWO");
  m->Lines()->Add(u"three");
  EXPECT_EQ(m->Text(), u"between\r\nTWO\r\nthree\r\n");
  EXPECT_EQ(m->Lines()->Count(), 3);
  EXPECT_EQ(changes, 3);
  // Typed lines show in Lines.
  SendMessage(m->Handle(), EM_SETSEL, 0, 0);
  // The caret stands at the very start, so the Return in the typed text breaks the line in front
  // of "between". Three lines become four, with "top" as the first.
  Type(u"top\r");
  EXPECT_EQ(m->Lines()->Strings(0), u"top");
  EXPECT_EQ(m->Lines()->Count(), 4);

  // Text with lone breaks becomes lines of the window's own breaks.
  m->Lines()->SetText(u"a\nb\rc");
  EXPECT_EQ(m->Text(), u"a\r\nb\r\nc");
  EXPECT_EQ(m->Lines()->Count(), 3);
  // This text has no break after its last line. Deleting that line must take the break before it
  // too, or an empty line would be left at the end.
  m->Lines()->Delete(2);
  EXPECT_EQ(m->Text(), u"a\r\nb");
  // Two lines are left, so index 5 is out of range and must throw and not be passed over.
  EXPECT_THROW(m->Lines()->Delete(5), EStringListError);
  m->Lines()->Clear();
  EXPECT_EQ(m->Lines()->Count(), 0);
}

TEST_F(TMemoTest, WrappingScrollBarsAndEnterFollowTheSettings) {
  TForm* f = NewForm();
  TMemo* m = Add<TMemo>(f, 10, 10);
  m->SetWidth(80);
  m->SetScrollBars(ssVertical);
  m->Lines()->SetText(u"a line far too long to stand on one line of this memo");
  ShowWith(f, m);
  HWND h = m->Handle();
  EXPECT_TRUE(GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL);
  // The two counts differ in what they call a line. The window counts the rows on display, wrapped
  // ones included, while Lines counts the lines between real breaks.
  EXPECT_GT(SendMessage(h, EM_GETLINECOUNT, 0, 0), 1) << "it wraps at the width";
  EXPECT_EQ(m->Lines()->Count(), 1) << "wrapping does not split the line itself";
  // Changing the wrapping makes the window anew. The handle in h is stale from here on, which is
  // why the calls below ask the memo for its handle each time.
  m->SetWordWrap(false);
  EXPECT_EQ(SendMessage(m->Handle(), EM_GETLINECOUNT, 0, 0), 1);
  EXPECT_EQ(m->Lines()->Count(), 1) << "the text survives the window being made again";
  EXPECT_EQ(m->Lines()->Strings(0), u"a line far too long to stand on one line of this memo");
  // The wheel scrolls the lines, which the memo's bar follows.
  for (int i = 0; i < 30; ++i) m->Lines()->Add(u"row");
  // The caret is put at the start and scrolled into view, so the first visible line is 0 before
  // the wheel turns. One notch down then moves three lines, and the memo's scroll position has to
  // agree.
  m->SetSelStart(0);
  SendMessage(m->Handle(), EM_SCROLLCARET, 0, 0);
  TestWheel(m->Handle(), 5, 5, -1);
  Pump();
  EXPECT_EQ(SendMessage(m->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  EXPECT_EQ(GetScrollPos(m->Handle(), SB_VERT), 3);

  // Enter makes a new line, unless the memo leaves Enter to the form.
  TButton* ok = Add<TButton>(f, 200, 10);
  // A default button is there to catch any Enter that the memo does not take, so the click count
  // and the text together tell where each key went.
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  // With the memo empty its text is nothing but the breaks made by Enter, and each "\r\n" stands
  // for one key that the memo took.
  m->Lines()->Clear();
  m->SetFocus();
  Press(VK_RETURN);
  EXPECT_EQ(m->Text(), u"\r\n");
  EXPECT_EQ(clicks, 0);
  m->SetWantReturns(false);
  Press(VK_RETURN);
  EXPECT_EQ(m->Text(), u"\r\n");
  EXPECT_EQ(clicks, 1);
  // With no default button to take it, Enter still makes no line; Ctrl+Enter does.
  ok->SetDefault(false);
  Press(VK_RETURN);
  EXPECT_EQ(m->Text(), u"\r\n");
  Press(VK_RETURN, TestCtrl);
  EXPECT_EQ(m->Text(), u"\r\n\r\n");
  EXPECT_EQ(clicks, 1);
}

// ---------------------------------------------------------------------------
// Buttons

using TButtonTest = TStdCtrlsTest;

// ShowModal returns the modal result of the button that ended the form. Enter belongs to the
// focused button first and to the default one only when no button has the focus, so Enter on
// Cancel gives mrCancel although OK is the default.
TEST_F(TButtonTest, EnterAndEscapeEndAModalFormWithTheButtonsResults) {
  struct Case {
    const char* name;
    BYTE key;
    int focus;  // 0: the edit, 1: OK, 2: Cancel, 3: Other
    TModalResult expected;
  };
  for (Case c : {
           Case{"Enter in the edit", VK_RETURN, 0, mrOk},
           Case{"Escape in the edit", VK_ESCAPE, 0, mrCancel},
           Case{"Enter on Cancel", VK_RETURN, 2, mrCancel},
           Case{"Enter on another button", VK_RETURN, 3, mrRetry},
           Case{"Space on Cancel", VK_SPACE, 2, mrCancel},
           Case{"Escape on OK", VK_ESCAPE, 1, mrCancel},
       }) {
    TForm* f = NewForm();
    TEdit* e = Add<TEdit>(f, 10, 10);
    TButton* ok = Add<TButton>(f, 10, 50);
    TButton* cancel = Add<TButton>(f, 100, 50);
    TButton* other = Add<TButton>(f, 190, 50);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    other->SetModalResult(mrRetry);
    // The order must match the numbers in Case::focus, which index this array.
    TWinControl* focus[] = {e, ok, cancel, other};
    f->SetActiveControl(focus[c.focus]);
    // ShowModal does not return until the form ends, so the key has to be pressed from inside it,
    // once the form is active.
    f->OnActivate = [&](TObject*) { TestPressKey(c.key); };
    // A key that went nowhere fails the case instead of waiting for a person.
    int idles = 0;
    Application()->OnIdle = [&](TObject*, bool&) {
      // The first 49 idle calls do nothing. The fiftieth ends the form with -1, a result no case
      // expects, and the empty message gives the modal loop something to wake for so that it
      // notices.
      if (++idles < 50) return;
      f->SetModalResult(-1);
      PostMessage(f->Handle(), WM_NULL, 0, 0);
    };
    EXPECT_EQ(f->ShowModal(), c.expected) << c.name;
    // The handler belongs to the application, which outlives this round, but it refers to the
    // locals f and idles. It must be taken off before they go out of scope.
    Application()->OnIdle = nullptr;
  }
}

TEST_F(TButtonTest, ClickAndSpaceClickOnlyWhenReleasedOverTheButton) {
  TForm* f = NewForm();
  TButton* b = Add<TButton>(f, 10, 10);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  ShowWith(f, nullptr);
  ClickAt(b, 5, 5);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b->Focused()) << "a click takes the focus";
  // Pressed, then dragged off and released outside: no click.
  TestMouseDown(b->Handle(), 5, 5);
  // Input is pumped after each half of the click so that the state between down and up can be
  // checked.
  Pump();
  EXPECT_TRUE(b->Pressed());
  // 200 is past the button's right edge. The button comes up while the mouse is still held, and
  // the release out there adds no click.
  TestMouseMove(b->Handle(), 200, 5);
  Pump();
  EXPECT_FALSE(b->Pressed());
  TestMouseUp(b->Handle(), 200, 5);
  Pump();
  EXPECT_EQ(clicks, 1);
  // Space clicks as it comes up.
  TestKeyDown(VK_SPACE);
  Pump();
  EXPECT_TRUE(b->Pressed());
  EXPECT_EQ(clicks, 1);
  TestKeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(clicks, 2);
  // The caption's accelerator clicks it from anywhere on the form.
  b->SetCaption(u"&Go");
  TEdit* e = Add<TEdit>(f, 10, 60);
  // The button had the focus from the earlier click. Moving it to the edit shows that the
  // accelerator works without the focus and does not take it.
  e->SetFocus();
  Press('G', TestAlt);
  EXPECT_EQ(clicks, 3);
  EXPECT_TRUE(e->Focused()) << "the focus stays where the user was typing";
  // Disabled, it hears nothing.
  b->SetEnabled(false);
  ClickAt(b, 5, 5);
  EXPECT_EQ(clicks, 3);
}

// ---------------------------------------------------------------------------
// Check boxes and radio buttons

using TCheckTest = TStdCtrlsTest;

TEST_F(TCheckTest, SpaceAndClicksToggleAndGrayedComesBetweenWhenAllowed) {
  TForm* f = NewForm();
  TCheckBox* c = Add<TCheckBox>(f, 10, 10);
  c->SetCaption(u"Recurse");
  std::vector<TCheckBoxState> seen;
  // The state is read inside the event, so the list also shows that the new state is in place
  // before OnClick runs.
  c->OnClick = [&](TObject*) { seen.push_back(c->State()); };
  ShowWith(f, c);
  Press(VK_SPACE);
  EXPECT_TRUE(c->Checked());
  ClickAt(c, 5, 8);
  EXPECT_FALSE(c->Checked());
  // A click on the caption counts as on the box.
  ClickAt(c, 60, 8);
  EXPECT_TRUE(c->Checked());
  // With grayed allowed, Space goes from unchecked to grayed and from there to checked. The box is
  // cleared first so that both steps are seen, and clearing it adds the fourth entry to the list.
  c->SetAllowGrayed(true);
  c->SetChecked(false);
  Press(VK_SPACE);
  EXPECT_EQ(c->State(), cbGrayed);
  Press(VK_SPACE);
  EXPECT_EQ(c->State(), cbChecked);
  EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbChecked, cbUnchecked, cbGrayed, cbChecked}))
      << "each change of state is a click, the program's too";
  c->SetChecked(true);
  EXPECT_EQ(seen.size(), 6u) << "setting the state it has is no change";
}

TEST_F(TCheckTest, ARadioButtonUnchecksItsSiblingsOnly) {
  TForm* f = NewForm();
  TRadioButton* a = Add<TRadioButton>(f, 10, 10);
  TRadioButton* b = Add<TRadioButton>(f, 10, 30);
  TGroupBox* box = Add<TGroupBox>(f, 150, 10);
  // Its parent is the group box and not the form, so it is no sibling of the other two and may be
  // checked along with one of them.
  TRadioButton* inner = Add<TRadioButton>(box, 10, 20);
  a->SetChecked(true);
  inner->SetChecked(true);
  ShowWith(f, a);
  ClickAt(b, 5, 8);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(inner->Checked()) << "a group box holds a group of its own";
  EXPECT_TRUE(b->TabStop());
  EXPECT_FALSE(a->TabStop()) << "only the checked one of a group is a tab stop";
  // The arrows move through the group and check as they go.
  Press(VK_UP);
  EXPECT_TRUE(a->Focused());
  // Up leads from the second button back to the first. The arrow alone moves the focus, the check
  // and so the uncheck of the sibling, with no click.
  EXPECT_TRUE(a->Checked());
  EXPECT_FALSE(b->Checked());
}

// ---------------------------------------------------------------------------
// Labels

using TLabelTest = TStdCtrlsTest;

// What DrawText makes of the text in the font.
TSize TextSize(TFont* font, const String& text, UINT flags, int width) {
  HDC dc = GetDC(nullptr);
  // The font that was selected before is kept and put back before the context is released, so the
  // label's font does not stay selected in it.
  HGDIOBJ old = SelectObject(dc, font->Handle());
  RECT r{0, 0, width, 0};
  // With DT_CALCRECT nothing is drawn: DrawText writes the size it would need into r. The width
  // matters only to text that wraps, so callers measuring a single line pass 0.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return TSize{r.right - r.left, r.bottom - r.top};
}

TEST(TAccelTest, TheLetterAfterASingleAmpersandAnswersInEitherCase) {
  struct Case {
    Char key;
    const char16_t* caption;
    bool accel;
  };
  // An "&&" is read as a pair and stands for the character itself. In "G&&o" the "o" is therefore
  // no accelerator, while in "A && &x" the search goes on past the pair and finds the "x". An "&"
  // at the very end names no letter.
  for (Case c : {Case{u'g', u"&Go", true}, Case{u'G', u"&go", true}, Case{u'o', u"&Go", false},
                 Case{u'o', u"G&&o", false}, Case{u'x', u"A && &x", true}, Case{u'g', u"Go&", false},
                 Case{u'g', u"Go", false}, Case{u'\u00e4', u"&\u00c4rger", true},
                 Case{u'\u00c9', u"&\u00e9t\u00e9", true}}) {
    EXPECT_EQ(IsAccel(c.key, c.caption), c.accel) << static_cast<int>(c.key);
  }
}

TEST_F(TLabelTest, AutoSizeMeasuresOneLineOrWrapsAtTheWidth) {
  TForm* f = NewForm();
  TLabel* one = Add<TLabel>(f, 10, 10);
  one->SetCaption(u"Scan the folder");
  const TSize line = TextSize(one->Font(), u"Scan the folder", DT_SINGLELINE, 0);
  EXPECT_EQ(one->Width(), line.cx);
  EXPECT_EQ(one->Height(), line.cy);

  TLabel* wrap = Add<TLabel>(f, 10, 40);
  wrap->SetWordWrap(true);
  // Sizing stays off while the width and the caption are set, so the label is still 60 wide when
  // it first measures itself and wraps there.
  wrap->SetAutoSize(false);
  wrap->SetWidth(60);
  wrap->SetCaption(u"several words that cannot stand on one line");
  wrap->SetAutoSize(true);
  EXPECT_LE(wrap->Width(), 60) << "a wrapping label keeps within its width";
  EXPECT_GE(wrap->Height(), 3 * line.cy) << "and grows down a line at a time";
  EXPECT_EQ(wrap->Height() % line.cy, 0);
  // "&&" shows one "&" and the accelerator's "&" none.
  TLabel* accel = Add<TLabel>(f, 10, 150);
  accel->SetCaption(u"&Name");
  // The expected width comes from the text without its "&". Once ShowAccelChar is off the "&" is
  // drawn like any other character, and DT_NOPREFIX measures it that way.
  EXPECT_EQ(accel->Width(), TextSize(accel->Font(), u"Name", DT_SINGLELINE, 0).cx);
  accel->SetShowAccelChar(false);
  EXPECT_EQ(accel->Width(), TextSize(accel->Font(), u"&Name", DT_SINGLELINE | DT_NOPREFIX, 0).cx);
}

// The columns of a window's client area that hold a pixel of `color`.
std::vector<int> InkColumns(HWND h, TRect r, COLORREF color) {
  // The scan goes from left to right and leaves a column at its first hit. Each column is listed
  // once in rising order, so front() and back() are the left and right ends of the ink; both need
  // a list that is not empty.
  std::vector<int> cols;
  for (int x = r.Left; x < r.Right; ++x)
    for (int y = r.Top; y < r.Bottom; ++y)
      if (TestReadPixel(h, x, y) == color) {
        cols.push_back(x);
        break;
      }
  return cols;
}

TEST_F(TLabelTest, PathEllipsisKeepsTheFileNameInsideTheLabel) {
  TForm* f = NewForm(400, 120);
  // Only pixels of exactly the ink colour are counted, so the form is made white to keep the
  // background out of the count.
  f->SetColor(clWhite);
  const String path = u"C:\\Users\\someone\\Documents\\projects\\quillmap\\samples\\report.txt";
  TLabel* cut = Add<TLabel>(f, 10, 10);
  cut->SetCaption(path);
  cut->SetEllipsisPosition(epPathEllipsis);
  // Sizing itself is on by default and is not switched off here. A label that shortens its text
  // must still keep this width and not grow to the whole path.
  cut->SetWidth(150);
  TLabel* name = Add<TLabel>(f, 10, 40);
  name->SetCaption(u"report.txt");
  ShowWith(f, nullptr);
  f->Repaint();
  HWND h = f->Handle();
  const COLORREF ink = RGB(0, 0, 0);
  EXPECT_EQ(cut->Width(), 150) << "a label that shortens keeps its size";
  const std::vector<int> cutInk = InkColumns(h, cut->BoundsRect(), ink);
  ASSERT_FALSE(cutInk.empty());
  EXPECT_LT(cutInk.back(), cut->Left() + 150);
  // The file name ends the shortened text: the label's last columns of ink
  // are those of the name drawn alone, moved to where the text ends.
  const std::vector<int> nameInk = InkColumns(h, name->BoundsRect(), ink);
  ASSERT_FALSE(nameInk.empty());
  // If the cut text ended at column 150 and the name alone at 70, the shift would be 80, and each
  // ink column of the name would have to reappear 80 further right.
  const int shift = cutInk.back() - nameInk.back();
  for (size_t i = 0; i < nameInk.size(); ++i)
    for (int y = 0; y < name->Height(); ++y)
      ASSERT_EQ(TestReadPixel(h, nameInk[i] + shift, cut->Top() + y) == ink,
                TestReadPixel(h, nameInk[i], name->Top() + y) == ink)
          << "column " << i << " row " << y;
  // Cut at the end instead, the text starts as the path does.
  TLabel* end = Add<TLabel>(f, 10, 70);
  end->SetCaption(path);
  end->SetEllipsisPosition(epEndEllipsis);
  end->SetWidth(150);
  f->Repaint();
  // Both labels start at the same left edge and both texts begin with "C", so their first ink
  // columns must be equal.
  EXPECT_EQ(InkColumns(h, end->BoundsRect(), ink).front(), cutInk.front());
}

// The rows of a window's client area that hold a pixel of `color`.
std::vector<int> InkRows(HWND h, TRect r, COLORREF color) {
  // The same scan as InkColumns with the loops swapped: rows from top to bottom, each listed once.
  std::vector<int> rows;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (TestReadPixel(h, x, y) == color) {
        rows.push_back(y);
        break;
      }
  return rows;
}

TEST_F(TLabelTest, LayoutAndAlignmentPlaceTheTextInsideALabelLargerThanIt) {
  const COLORREF ink = RGB(0, 0, 0);
  struct Case {
    const char* name;
    TTextLayout layout;
    TAlignment alignment;
  };
  for (const Case& c : {
           Case{"top left", tlTop, taLeftJustify},
           Case{"centre", tlCenter, taCenter},
           Case{"bottom right", tlBottom, taRightJustify},
       }) {
    TForm* f = NewForm();
    f->SetColor(clWhite);
    TLabel* l = Add<TLabel>(f, 10, 10);
    l->SetCaption(u"Units");
    // The size is read while the label still sizes itself, so it is the size of the text. The
    // label is then made 100 wider and 60 higher, which leaves room for the layout and the
    // alignment to show.
    const Integer textW = l->Width(), textH = l->Height();
    l->SetAutoSize(false);
    l->SetBounds(10, 10, textW + 100, textH + 60);
    l->SetLayout(c.layout);
    l->SetAlignment(c.alignment);
    ShowWith(f, nullptr);
    f->Repaint();
    const TRect r = l->BoundsRect();
    const std::vector<int> rows = InkRows(f->Handle(), r, ink);
    const std::vector<int> cols = InkColumns(f->Handle(), r, ink);
    ASSERT_FALSE(rows.empty()) << c.name;
    ASSERT_FALSE(cols.empty()) << c.name;
    // The ink's distance from the edges it leans to, as a share of the room.
    const int top = rows.front() - r.Top, bottom = r.Bottom - 1 - rows.back();
    // The right edge is not part of the rectangle, hence the 1: ink in the last column gives a
    // distance of 0.
    const int left = cols.front() - r.Left, right = r.Right - 1 - cols.back();
    switch (c.layout) {
      case tlTop: EXPECT_LT(top, 10) << c.name; break;
      // The ink is smaller than the line it stands in. "Units" has no letter that reaches below
      // the baseline, so the rows above and below it differ a little even when the line is
      // centred.
      case tlCenter: EXPECT_NEAR(top, bottom, 6) << c.name; break;
      case tlBottom: EXPECT_LT(bottom, 10) << c.name; break;
    }
    switch (c.alignment) {
      case taLeftJustify: EXPECT_LT(left, 5) << c.name; break;
      case taCenter: EXPECT_NEAR(left, right, 4) << c.name; break;
      case taRightJustify: EXPECT_LT(right, 5) << c.name; break;
    }
  }
}

TEST_F(TLabelTest, TheAcceleratorFocusesTheFocusControlAndForgetsItWhenItGoes) {
  TForm* f = NewForm();
  TLabel* l = Add<TLabel>(f, 10, 10);
  TEdit* other = Add<TEdit>(f, 10, 40);
  TEdit* name = Add<TEdit>(f, 10, 80);
  l->SetCaption(u"&Name:");
  l->SetFocusControl(name);
  ShowWith(f, other);
  Press('N', TestAlt);
  EXPECT_TRUE(name->Focused());
  // The label holds a pointer to a control that it does not own. It must drop the pointer when the
  // control is freed, or the next Alt+N would reach into freed memory.
  FreeObject(name);
  EXPECT_EQ(l->FocusControl(), nullptr);
  // The focus is put on a known control first. With no focus control left the accelerator must do
  // nothing, so the focus has to stay there.
  other->SetFocus();
  Press('N', TestAlt);
  EXPECT_TRUE(other->Focused());
}

// What a label and a static text do alike with their caption: they size
// to it and to their font, repaint when it changes, and hand the focus to
// their focus control on its accelerator, forgetting that control when it
// goes.
TEST_F(TLabelTest, LabelsAndStaticTextsSizeRepaintAndFocusThroughTheirCaption) {
  const COLORREF ink = RGB(0, 0, 0);
  // The lambda is generic because it is called with two different classes. Whatever it calls on c
  // must therefore exist under the same name in both.
  auto check = [&](auto* c) {
    TForm* f = static_cast<TForm*>(c->Parent());
    TEdit* other = Add<TEdit>(f, 10, 60);
    TEdit* target = Add<TEdit>(f, 10, 100);
    c->SetCaption(u"&Name:");
    EXPECT_EQ(c->Width(), TextSize(c->Font(), u"Name:", DT_SINGLELINE, 0).cx);
    EXPECT_EQ(c->Height(), TextSize(c->Font(), u"Name:", DT_SINGLELINE, 0).cy);
    // The size is set on the font object and not through the control, so the control has to hear
    // of the change from its font to measure again.
    c->Font()->SetSize(20);
    EXPECT_EQ(c->Width(), TextSize(c->Font(), u"Name:", DT_SINGLELINE, 0).cx) << "a new font sizes it again";
    EXPECT_EQ(c->Height(), TextSize(c->Font(), u"Name:", DT_SINGLELINE, 0).cy);

    c->SetFocusControl(target);
    ShowWith(f, other);
    Press('N', TestAlt);
    EXPECT_TRUE(target->Focused());
    FreeObject(target);
    EXPECT_EQ(c->FocusControl(), nullptr);
    other->SetFocus();
    Press('N', TestAlt);
    EXPECT_TRUE(other->Focused());

    // Not sizing itself, it still repaints a new caption.
    c->SetAutoSize(false);
    f->Repaint();
    // This proves that the text was on the screen before the caption is emptied. Without it the
    // count of 0 below would pass even if nothing had ever been drawn.
    EXPECT_GT(CountColor(c, c->ClientRect(), ink), 0);
    c->SetCaption(u"");
    // There is no call to Repaint here. Pumping only carries out paints already asked for, so the
    // control itself must have asked for one when its caption changed.
    Pump();
    EXPECT_EQ(CountColor(c, c->ClientRect(), ink), 0);
  };
  for (int kind = 0; kind < 2; ++kind) {
    // The trace adds the kind to each failure inside check, where both kinds run through the same
    // lines.
    SCOPED_TRACE(kind ? "static text" : "label");
    TForm* f = NewForm();
    f->SetColor(clWhite);
    if (kind)
      check(Add<TStaticText>(f, 10, 10));
    else
      check(Add<TLabel>(f, 10, 10));
  }
}

// ---------------------------------------------------------------------------
// Controls freed from inside their own events

using TFreedTest = TStdCtrlsTest;

TEST_F(TStdCtrlsTest, AGroupBoxsAcceleratorFocusesTheFirstControlInsideIt) {
  TForm* f = NewForm();
  TEdit* outside = Add<TEdit>(f, 10, 10);
  TGroupBox* group = Add<TGroupBox>(f, 10, 40);
  group->SetCaption(u"&Options");
  // The form owns the edit and so frees it, while the group is its parent, so its position counts
  // from the group's corner.
  TEdit* first = NewObject<TEdit>(f);
  first->SetParent(group);
  first->SetBounds(10, 20, 100, 21);
  TEdit* second = NewObject<TEdit>(f);
  second->SetParent(group);
  second->SetBounds(10, 50, 100, 21);
  ShowWith(f, outside);
  Press('O', TestAlt);
  EXPECT_TRUE(first->Focused());
  // A disabled group lets the key go by.
  outside->SetFocus();
  // The focus was moved outside first. It would leave that edit if the disabled group still
  // answered.
  group->SetEnabled(false);
  Press('O', TestAlt);
  EXPECT_TRUE(outside->Focused());
}

// The handler runs while the control is still working on a key or a click, so whatever follows the
// event must not touch the control again. Each case reaches that point by another way.
TEST_F(TFreedTest, AControlFreedByItsOwnHandlerLeavesTheFormWorking) {
  struct Case {
    const char* name;
    std::function<void(TStdCtrlsTest&, TForm*, TEdit* survivor)> run;
  };
  for (const Case& c : std::vector<Case>{
           {"edit freed in OnChange",
            [](TStdCtrlsTest& t, TForm* f, TEdit*) {
              TEdit* e = NewObject<TEdit>(f);
              e->SetParent(f);
              // The pointer is captured by value, since the input may not be handled until the
              // Pump after run has returned and its locals are gone.
              e->OnChange = [e](TObject*) { FreeObject(e); };
              e->SetFocus();
              // The first letter frees the edit. The second one then comes with its target gone
              // and must do no harm.
              TestTypeText(u"ab");
              (void)t;
            }},
           {"edit freed in OnKeyDown",
            [](TStdCtrlsTest&, TForm* f, TEdit*) {
              TEdit* e = NewObject<TEdit>(f);
              e->SetParent(f);
              e->OnKeyDown = [e](TObject*, Word&, TShiftState) { FreeObject(e); };
              e->SetFocus();
              // Here the edit goes as the key goes down, before the character that belongs to that
              // key has reached it.
              TestTypeText(u"ab");
            }},
           {"button freed in OnClick by Space",
            [](TStdCtrlsTest&, TForm* f, TEdit*) {
              TButton* b = NewObject<TButton>(f);
              b->SetParent(f);
              b->OnClick = [b](TObject*) { FreeObject(b); };
              b->SetFocus();
              // A button clicks as Space comes up, so it is freed in the middle of handling that
              // key.
              TestPressKey(VK_SPACE);
            }},
           {"button freed in OnClick by the mouse",
            [](TStdCtrlsTest&, TForm* f, TEdit*) {
              TButton* b = NewObject<TButton>(f);
              b->SetParent(f);
              b->OnClick = [b](TObject*) { FreeObject(b); };
              TestClick(b->Handle(), 5, 5);
            }},
           {"default button freed in OnClick by Enter",
            [](TStdCtrlsTest&, TForm* f, TEdit* survivor) {
              TButton* b = NewObject<TButton>(f);
              b->SetParent(f);
              b->SetLeft(150);
              b->SetDefault(true);
              b->OnClick = [b](TObject*) { FreeObject(b); };
              // The focus is on another control, so Enter reaches the button through the form as
              // its default button. The form must then let go of the button that it has just
              // clicked.
              survivor->SetFocus();
              TestPressKey(VK_RETURN);
            }},
           {"check box freed in OnClick",
            [](TStdCtrlsTest&, TForm* f, TEdit*) {
              TCheckBox* b = NewObject<TCheckBox>(f);
              b->SetParent(f);
              b->OnClick = [b](TObject*) { FreeObject(b); };
              TestClick(b->Handle(), 5, 5);
            }},
       }) {
    TForm* f = NewForm();
    TEdit* survivor = Add<TEdit>(f, 10, 100);
    survivor->SetText(u"kept");
    ShowWith(f, survivor);
    c.run(*this, f, survivor);
    Pump();
    // Only the survivor is left. This shows that the handler did run and that the freed control
    // was taken off the form's list.
    EXPECT_EQ(f->ControlCount(), 1) << c.name;
    survivor->SetFocus();
    // "kept" is selected so that the typing replaces it, and the text at the end is just what was
    // typed after the control went.
    survivor->SelectAll();
    TestTypeText(u"still typing");
    Pump();
    EXPECT_EQ(survivor->Text(), u"still typing") << c.name;
  }
}

// ---------------------------------------------------------------------------
// Form text

TEST_F(TStdCtrlsTest, FormTextMakesEveryStandardControlWithItsProperties) {
  // The label names edtName before that object appears in the text. Such a reference can only be
  // filled in once the control it names has been made.
  const char* text =
      "object F: TForm\n"
      "  object lblPath: TLabel\n"
      "    Caption = 'C:\\path'\n"
      "    EllipsisPosition = epPathEllipsis\n"
      "    FocusControl = edtName\n"
      "  end\n"
      "  object edtName: TEdit\n"
      "    Text = 'abc'\n"
      "    MaxLength = 10\n"
      "    TextHint = 'Name'\n"
      "    Tag = 7\n"
      "    ReadOnly = True\n"
      "  end\n"
      "  object memNotes: TMemo\n"
      "    ScrollBars = ssBoth\n"
      "    WordWrap = False\n"
      "  end\n"
      "  object btnOK: TButton\n"
      "    Caption = 'OK'\n"
      "    Default = True\n"
      "    ModalResult = 1\n"
      "  end\n"
      "  object chkAll: TCheckBox\n"
      "    Checked = True\n"
      "  end\n"
      "  object grp: TGroupBox\n"
      "    object rbA: TRadioButton\n"
      "      Checked = True\n"
      "    end\n"
      "  end\n"
      "  object st: TStaticText\n"
      "    BorderStyle = sbsSunken\n"
      "  end\n"
      "end\n";
  TForm* f = NewForm();
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  // strlen leaves out the closing zero, so the stream holds the text alone.
  s->WriteBuffer(text, static_cast<Integer>(std::strlen(text)));
  // Writing leaves the position at the end. Without going back to the start the reader would find
  // nothing.
  s->SetPosition(0);
  ReadComponentFromStream(s.get(), f);
  auto* lbl = dynamic_cast<TLabel*>(f->FindComponent(u"lblPath"));
  auto* edt = dynamic_cast<TEdit*>(f->FindComponent(u"edtName"));
  auto* mem = dynamic_cast<TMemo*>(f->FindComponent(u"memNotes"));
  auto* btn = dynamic_cast<TButton*>(f->FindComponent(u"btnOK"));
  auto* chk = dynamic_cast<TCheckBox*>(f->FindComponent(u"chkAll"));
  // The radio button is found through the form although it sits inside the group box: a nested
  // object has the box as its parent but still belongs to the form that is being read.
  auto* rb = dynamic_cast<TRadioButton*>(f->FindComponent(u"rbA"));
  auto* st = dynamic_cast<TStaticText*>(f->FindComponent(u"st"));
  // A cast gives null both for a missing control and for one of the wrong class. The test stops
  // here in either case, before the pointers are used.
  ASSERT_TRUE(lbl && edt && mem && btn && chk && rb && st);
  EXPECT_EQ(lbl->EllipsisPosition(), epPathEllipsis);
  EXPECT_EQ(lbl->FocusControl(), edt);
  EXPECT_EQ(edt->Text(), u"abc");
  EXPECT_EQ(edt->MaxLength(), 10);
  EXPECT_EQ(edt->TextHint(), u"Name");
  EXPECT_EQ(edt->Tag(), 7);
  EXPECT_TRUE(edt->ReadOnly());
  EXPECT_EQ(mem->ScrollBars(), ssBoth);
  EXPECT_FALSE(mem->WordWrap());
  EXPECT_TRUE(btn->Default());
  EXPECT_EQ(btn->ModalResult(), mrOk);
  EXPECT_TRUE(chk->Checked());
  EXPECT_TRUE(rb->Checked());
  EXPECT_EQ(rb->Parent()->Name(), u"grp");
  EXPECT_EQ(st->BorderStyle(), sbsSunken);
}

}  // namespace
