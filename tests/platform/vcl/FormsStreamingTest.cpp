// Forms read from their form text: the sample form of the resources read
// as the form is made (nested panels, alignment, anchors, nested
// persistents, a reference and component fields fixed up by name, Loaded
// in order, event handlers bound by name), a form written back and read
// again, bad form text, and a picture of the sample form for a person to
// look at.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FormText.h"
#include "GrowthRatio.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinTestInput.h"

namespace {

std::vector<String>& LoadedLog() {
  static std::vector<String> log;
  return log;
}

class TSampleBox : public TCustomControl {
  QM_CLASS(TSampleBox, TCustomControl)
 public:
  explicit TSampleBox(TComponent* owner) : TCustomControl(owner) {
    FControlStyle.Include(csAcceptsControls);
    SetBounds(0, 0, 50, 50);
  }

 protected:
  void Loaded() override {
    TCustomControl::Loaded();
    LoadedLog().push_back(Name());
    // Only once the whole text is read: its last component is there.
    EXPECT_NE(Owner()->FindComponent(u"Status"), nullptr) << UTF8Encode(Name());
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};
QM_CLASS_IMPL(TSampleBox)

// A windowed control with nothing of its own, for texts of plain controls.
class TPlainBox : public TCustomControl {
  QM_CLASS(TPlainBox, TCustomControl)
 public:
  explicit TPlainBox(TComponent* owner) : TCustomControl(owner) {}
};
QM_CLASS_IMPL(TPlainBox)

// A label: its caption painted on the parent.
class TSampleLabel : public TGraphicControl {
  QM_CLASS(TSampleLabel, TGraphicControl)
 public:
  explicit TSampleLabel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 60, 16); }

 protected:
  void Paint() override {
    Canvas()->Font()->Assign(Font());
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->TextOut(0, 0, Caption());
  }
};
QM_CLASS_IMPL(TSampleLabel)

// A custom control that draws a small scene through its canvas.
class TSamplePainter : public TCustomControl {
  QM_CLASS(TSamplePainter, TCustomControl)
 public:
  explicit TSamplePainter(TComponent* owner) : TCustomControl(owner) {}

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(ClientRect());
    c->Brush()->SetColor(clRed);
    c->Ellipse(20, 20, 120, 100);
    c->Brush()->SetColor(clBlue);
    c->Rectangle(140, 40, 230, 140);
    c->Pen()->SetColor(clGreen);
    c->Pen()->SetWidth(3);
    c->MoveTo(10, Height() - 10);
    c->LineTo(Width() - 10, 10);
  }
};
QM_CLASS_IMPL(TSamplePainter)

// The handlers the sample form's text binds by name. A form of this class
// has no form text of its own, so text written from the sample form reads
// back into it.
class TSampleHandlers : public TForm {
  QM_CLASS(TSampleHandlers, TForm)
 public:
  explicit TSampleHandlers(TComponent* owner) : TForm(owner) {}
  int Created = 0;
  int Resizes = 0;
  std::vector<TObject*> Clicked;
  std::vector<Word> KeysDown;

  void FormCreate(TObject* sender) {
    EXPECT_EQ(sender, this);
    ++Created;
  }
  void FormResize(TObject*) { ++Resizes; }
  void FormKeyDown(TObject*, Word& key, TShiftState) { KeysDown.push_back(key); }
  void DrawingClick(TObject* sender) { Clicked.push_back(sender); }
};
QM_CLASS_INFO(TSampleHandlers, "StreamedForms") {
  d.Method(u"FormCreate", &TSampleHandlers::FormCreate);
  d.Method(u"FormResize", &TSampleHandlers::FormResize);
  d.Method(u"FormKeyDown", &TSampleHandlers::FormKeyDown);
  d.Method(u"DrawingClick", &TSampleHandlers::DrawingClick);
}

class TSampleForm : public TSampleHandlers {
  QM_CLASS(TSampleForm, TSampleHandlers)
 public:
  explicit TSampleForm(TComponent* owner) : TSampleHandlers(owner) {}
  template <class T>
  T* Get(const char16_t* name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }

 protected:
  void Loaded() override {
    TSampleHandlers::Loaded();
    LoadedLog().push_back(Name());
  }
};
QM_CLASS_IMPL(TSampleForm)

class TFormStreamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClasses({TSampleBox::StaticClass(), TPlainBox::StaticClass(), TSampleLabel::StaticClass(),
                     TSamplePainter::StaticClass(),
                     TSampleHandlers::StaticClass(), TSampleForm::StaticClass()});
    LoadedLog().clear();
  }
};

TEST_F(TFormStreamingTest, TheSampleFormIsReadFromItsResourceAsItIsMade) {
  TOwned<TSampleForm> f = MakeOwned<TSampleForm>(static_cast<TComponent*>(nullptr));
  EXPECT_EQ(f->Name(), u"SampleForm");
  EXPECT_EQ(f->Caption(), u"Quillmap sample form");
  EXPECT_TRUE(f->KeyPreview());
  EXPECT_EQ(f->Color(), 15790320);
  // The reference is fixed up by name.
  ASSERT_TRUE(f->Get<TSampleBox>(u"Header") && f->Get<TSampleBox>(u"Side") && f->Get<TSampleBox>(u"Inner") && f->Get<TSamplePainter>(u"Drawing") && f->Get<TSampleLabel>(u"Status"));
  EXPECT_EQ(f->ActiveControl(), f->Get<TSamplePainter>(u"Drawing"));
  EXPECT_EQ(f->Get<TSampleBox>(u"Inner")->Parent(), f->Get<TSampleBox>(u"Side"));
  EXPECT_EQ(f->Get<TSampleBox>(u"Inner")->Owner(), f.get());
  EXPECT_EQ(f->Get<TSampleBox>(u"Inner")->Anchors(), (TAnchors{akLeft, akTop, akRight}));
  EXPECT_EQ(f->Get<TSampleBox>(u"Inner")->Constraints()->MinHeight(), 20);
  EXPECT_TRUE(f->Get<TSamplePainter>(u"Drawing")->DoubleBuffered());
  EXPECT_TRUE(f->Get<TSamplePainter>(u"Drawing")->TabStop());
  EXPECT_TRUE(f->Get<TSamplePainter>(u"Drawing")->ShowHint());
  EXPECT_FALSE(f->Get<TSamplePainter>(u"Drawing")->ParentShowHint());
  // Labels take the colour of the box they stand on (ParentColor).
  EXPECT_EQ(f->Get<TSampleLabel>(u"Status")->Color(), 12632256);
  // Every component heard Loaded once, after the whole form was read, the
  // form first and then the others in the order of the text.
  EXPECT_EQ(LoadedLog(), (std::vector<String>{u"SampleForm", u"Header", u"Side", u"Inner", u"Footer"}));
  // Alignment ran once the form was read: the five regions at the form's
  // client size.
  f->Show();
  Application()->ProcessMessages();
  EXPECT_EQ(f->ClientWidth(), 360);
  EXPECT_EQ(f->ClientHeight(), 240);
  EXPECT_EQ(f->Get<TSampleBox>(u"Header")->BoundsRect(), Rect(0, 0, 360, 40));
  EXPECT_EQ(f->Get<TSampleBox>(u"Side")->BoundsRect(), Rect(0, 40, 100, 216));
  EXPECT_EQ(f->Get<TSamplePainter>(u"Drawing")->BoundsRect(), Rect(100, 40, 360, 216));
  EXPECT_TRUE(f->Get<TSamplePainter>(u"Drawing")->Focused());
  f->SetClientSize(460, 300);
  EXPECT_EQ(f->Get<TSampleBox>(u"Inner")->Width(), 84) << "the side panel keeps its width";
  EXPECT_EQ(f->Get<TSamplePainter>(u"Drawing")->BoundsRect(), Rect(100, 40, 460, 276));
}

TEST_F(TFormStreamingTest, AFormWrittenAsTextReadsBackTheSame) {
  TOwned<TSampleForm> f = MakeOwned<TSampleForm>(static_cast<TComponent*>(nullptr));
  const std::string first = TextOfForm(f.get());
  EXPECT_NE(first.find("object Inner: TSampleBox"), std::string::npos) << first;
  EXPECT_NE(first.find("Anchors = [akLeft, akTop, akRight]"), std::string::npos) << first;
  EXPECT_NE(first.find("Constraints.MinHeight = 20"), std::string::npos) << first;
  EXPECT_NE(first.find("ActiveControl = Drawing"), std::string::npos) << first;
  EXPECT_EQ(first.find("Ctl3D"), std::string::npos) << "what the parent gives is not written";
  for (const char* bound : {"OnCreate = FormCreate", "OnResize = FormResize", "OnKeyDown = FormKeyDown",
                            "OnClick = DrawingClick"})
    EXPECT_NE(first.find(bound), std::string::npos) << bound << "\n" << first;
  // Through the binary form and back the text stays the same.
  TOwned<TMemoryStream> src = StreamOfText(first), binary = MakeOwned<TMemoryStream>();
  TOwned<TMemoryStream> back = MakeOwned<TMemoryStream>();
  ObjectTextToBinary(src.get(), binary.get());
  binary->SetPosition(0);
  ObjectBinaryToText(binary.get(), back.get());
  EXPECT_EQ(std::string(static_cast<const char*>(back->Memory()), static_cast<size_t>(back->Size())), first);
  // Read into a form of the handlers' class from that text, it writes the
  // same text again (with its own class in the head line), its handlers
  // bound to that form.
  TOwned<TSampleHandlers> again = MakeOwned<TSampleHandlers>(static_cast<TComponent*>(nullptr));
  src->SetPosition(0);
  ReadComponentFromStream(src.get(), again.get());
  std::string expected = first;
  expected.replace(expected.find("TSampleForm"), std::strlen("TSampleForm"), "TSampleHandlers");
  EXPECT_EQ(TextOfForm(again.get()), expected);
  TControl* drawing = dynamic_cast<TControl*>(again->FindComponent(u"Drawing"));
  ASSERT_TRUE(drawing && drawing->OnClick);
  drawing->OnClick(drawing);
  EXPECT_EQ(again->Clicked, (std::vector<TObject*>{drawing}));
  EXPECT_TRUE(f->Clicked.empty());
}

TEST_F(TFormStreamingTest, TheTabOrderOfTheTextHoldsWhateverOrderTheControlsAreWrittenIn) {
  // Controls are written in their stacking order, which need not be their
  // tab order: each stored position must hold once all siblings are read.
  struct Case {
    const char* name;
    int a, b, c;  // the tab orders written for A, B and C, in that order
  };
  for (const Case& k : {Case{"reversed", 2, 1, 0}, Case{"last first", 1, 2, 0}, Case{"first last", 2, 0, 1},
                        Case{"as written", 0, 1, 2}}) {
    const std::string text = "object Handlers: TSampleHandlers\n"
                             "  object A: TPlainBox\n    TabOrder = " + std::to_string(k.a) + "\n  end\n"
                             "  object B: TPlainBox\n    TabOrder = " + std::to_string(k.b) + "\n  end\n"
                             "  object C: TPlainBox\n    TabOrder = " + std::to_string(k.c) + "\n  end\n"
                             "end\n";
    TOwned<TSampleHandlers> f = MakeOwned<TSampleHandlers>(static_cast<TComponent*>(nullptr));
    ReadFormText(f.get(), text);
    auto order = [&](const char16_t* name) { return dynamic_cast<TWinControl*>(f->FindComponent(name))->TabOrder(); };
    EXPECT_EQ(order(u"A"), k.a) << k.name;
    EXPECT_EQ(order(u"B"), k.b) << k.name;
    EXPECT_EQ(order(u"C"), k.c) << k.name;
  }
}

// A form of thousands of controls, half of them on panels, is freed in
// time linear in them: no control leaving its parent is paid for with all
// the others.
// What a component's making or a setter refuses while form text is read
// (here a name taken twice) comes out as the reading's own EReadError, and
// the component that failed is not left on the form.
TEST_F(TFormStreamingTest, ANameTakenTwiceFailsTheReadingAsAReadError) {
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  try {
    ReadFormText(form.get(),
                 "object Twice: TForm\n"
                 "  object Box: TPlainBox\n"
                 "  end\n"
                 "  object Box: TPlainBox\n"
                 "  end\n"
                 "end\n");
    ADD_FAILURE() << "two components of one name were read";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find(u"Box"), String::npos) << UTF8Encode(e.Message());
  }
  EXPECT_EQ(form->ComponentCount(), 1);  // the first, made before the second failed
}

TEST_F(TFormStreamingTest, AFormOfManyControlsIsFreedInLinearTime) {
  TOwned<TForm> form;
  auto read = [&](int controls) {
    std::string text = "object Big: TForm\n  Width = 800\n  Height = 600\n";
    for (int p = 0; p < controls / 2 / 50; ++p) {
      text += "  object Panel" + std::to_string(p) + ": TPlainBox\n    Align = alTop\n    Height = 20\n";
      for (int i = 0; i < 50; ++i)
        text += "    object In" + std::to_string(p) + "_" + std::to_string(i) + ": TPlainBox\n      Left = " +
                std::to_string(i) + "\n      Width = 5\n    end\n";
      text += "  end\n";
    }
    for (int i = 0; i < controls / 2; ++i)
      text += "  object Box" + std::to_string(i) + ": TPlainBox\n    Left = " + std::to_string(i % 700) +
              "\n    Top = " + std::to_string(i % 500) + "\n    Width = 10\n    Height = 10\n  end\n";
    text += "end\n";
    form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
    ReadFormText(form.get(), text);
  };
  auto free = [&](int controls) {
    ASSERT_GE(form->ComponentCount(), controls);
    form.reset();
  };
  // Each component read is announced to all the others, as in Delphi: the
  // reading is quadratic and kept small here.
  EXPECT_LE(GrowthFromNTo8N(500, free, read, 3), 10.0);
}

TEST_F(TFormStreamingTest, HandlersNamedInTheFormTextFireThroughInput) {
  TOwned<TSampleForm> f = MakeOwned<TSampleForm>(static_cast<TComponent*>(nullptr));
  EXPECT_EQ(f->Created, 1) << "OnCreate, bound as the form was read, ran once";
  auto* drawing = f->Get<TSamplePainter>(u"Drawing");
  ASSERT_TRUE(drawing);
  f->Show();
  SetForegroundWindow(f->Handle());
  Application()->ProcessMessages();
  ASSERT_TRUE(drawing->Focused());

  TestClick(drawing->Handle(), 50, 50);
  Application()->ProcessMessages();
  EXPECT_EQ(f->Clicked, (std::vector<TObject*>{drawing}));
  // KeyPreview: the form's OnKeyDown sees the key the drawing gets.
  TestPressKey('Q');
  Application()->ProcessMessages();
  EXPECT_EQ(f->KeysDown, (std::vector<Word>{Word('Q')}));
  const int resizes = f->Resizes;
  SetWindowPos(f->Handle(), nullptr, 0, 0, f->Width() + 40, f->Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
  Application()->ProcessMessages();
  EXPECT_GT(f->Resizes, resizes);

  // The handler is the form's method by identity, as a delegate set in code
  // would be; such a delegate is written by name, a lambda is not.
  const auto* held = drawing->OnClick.target<TDelegate<void(TObject*)>>();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(*held, MakeDelegate(static_cast<TSampleHandlers*>(f.get()), &TSampleHandlers::DrawingClick));
  auto* header = f->Get<TSampleBox>(u"Header");
  auto* footer = f->Get<TSampleBox>(u"Footer");
  header->OnClick = MakeDelegate(f.get(), &TSampleHandlers::DrawingClick);
  footer->OnClick = [](TObject*) {};
  const std::string text = TextOfForm(f.get());
  const size_t headerAt = text.find("object Header: TSampleBox"), sideAt = text.find("object Side: TSampleBox");
  const size_t clickAt = text.find("    OnClick = DrawingClick\r\n", headerAt);
  EXPECT_TRUE(headerAt < clickAt && clickAt < sideAt) << text;
  const size_t footerAt = text.find("object Footer: TSampleBox");
  ASSERT_NE(footerAt, std::string::npos);
  EXPECT_EQ(text.find("OnClick", footerAt), std::string::npos) << text;
}

TEST_F(TFormStreamingTest, BadFormTextRaisesNamingWhatFailed) {
  struct Case {
    const char* text;
    const char16_t* message;
  };
  for (Case c : {
           Case{"object F: TForm\n  object P: TNoSuchPanel\n  end\nend\n", u"Class TNoSuchPanel not found"},
           Case{"object F: TForm\n  object P: TSampleBox\n    Align = alSideways\n  end\nend\n", u"P.Align"},
           Case{"object F: TForm\n  object P: TSampleBox\n    Wobble = 1\n  end\nend\n", u"P.Wobble"},
           // Handlers the form does not publish, or of another signature.
           Case{"object F: TForm\n  object P: TSampleBox\n    OnClick = PClick\n  end\nend\n",
                u"Error reading P.OnClick: Unknown method: 'PClick'"},
           Case{"object F: TForm\n  object P: TSampleBox\n    OnMouseDown = DrawingClick\n  end\nend\n",
                u"Error reading P.OnMouseDown: The method DrawingClick does not fit the property OnMouseDown"},
           Case{"object F: TForm\n  OnCloseQuery = FormCreate\n  object P: TSampleBox\n  end\nend\n",
                u"Error reading F.OnCloseQuery: The method FormCreate does not fit the property OnCloseQuery"},
       }) {
    TOwned<TSampleHandlers> f = MakeOwned<TSampleHandlers>(static_cast<TComponent*>(nullptr));
    TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
    s->WriteBuffer(c.text, static_cast<Integer>(std::strlen(c.text)));
    s->SetPosition(0);
    try {
      ReadComponentFromStream(s.get(), f.get());
      ADD_FAILURE() << c.text;
    } catch (Exception& e) {
      EXPECT_NE(e.Message().find(c.message), String::npos) << UTF8Encode(e.Message());
    }
    // Nothing half-read stays on the form.
    EXPECT_EQ(f->ControlCount(), 0) << c.text;
  }
}

// A form class whose own form text is damaged.
class TDamagedForm : public TSampleHandlers {
  QM_CLASS(TDamagedForm, TSampleHandlers)
 public:
  explicit TDamagedForm(TComponent* owner) : TSampleHandlers(owner) {}
};
QM_CLASS_IMPL(TDamagedForm)

TEST_F(TFormStreamingTest, AFormWhoseTextIsDamagedIsNotMadeAndLeavesNothing) {
  static const std::string text =
      "object DamagedForm: TDamagedForm\n"
      "  Caption = 'half'\n"
      "  OnCreate = FormCreate\n"
      "  object Box: TSampleBox\n"
      "    object Inner: TSampleBox\n"
      "      OnClick = NoSuchHandler\n"
      "    end\n"
      "  end\n"
      "end\n";
  RegisterResource(u"RCDATA", u"TDamagedForm", text.data(), text.size());
  const Integer forms = Screen()->FormCount();
  const Integer owned = Application()->ComponentCount();
  TCustomForm* mainForm = Application()->MainForm();
  TDamagedForm* made = nullptr;
  try {
    Application()->CreateForm(made);
    ADD_FAILURE() << "a form made from damaged text";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Error reading Inner.OnClick: Unknown method: 'NoSuchHandler'");
  }
  EXPECT_EQ(made, nullptr);
  // Not on the screen's list, not owned by the application, not the main
  // form; what was read went with it (the sanitizer checks for leaks).
  EXPECT_EQ(Screen()->FormCount(), forms);
  EXPECT_EQ(Application()->ComponentCount(), owned);
  EXPECT_EQ(Application()->MainForm(), mainForm);
}

TEST_F(TFormStreamingTest, APictureOfTheSampleFormForAPersonToLookAt) {
  TOwned<TSampleForm> f = MakeOwned<TSampleForm>(static_cast<TComponent*>(nullptr));
  f->Show();
  Application()->ProcessMessages();
  TestPumpUntilIdle();
  // The custom control painted, buffered, and the labels on their boxes.
  EXPECT_EQ(TestReadPixel(f->Get<TSamplePainter>(u"Drawing")->Handle(), 70, 60), RGB(255, 0, 0));
  EXPECT_EQ(TestReadPixel(f->Get<TSamplePainter>(u"Drawing")->Handle(), 185, 90), RGB(0, 0, 255));
  EXPECT_EQ(TestReadPixel(f->Get<TSampleBox>(u"Header")->Handle(), 340, 5), static_cast<COLORREF>(14120960));
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(TestSaveWindowPng(f->Handle(), UTF8ToString((dir / "sample_form.png").string())));
}

}  // namespace
