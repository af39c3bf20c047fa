// Forms read from their form text: the sample form of the resources read
// as the form is made (nested panels, alignment, anchors, nested
// persistents, a reference and component fields fixed up by name, Loaded
// in order), a form written back and read again, bad form text, and a
// picture of the sample form for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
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
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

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

class TSampleForm : public TForm {
  QM_CLASS(TSampleForm, TForm)
 public:
  explicit TSampleForm(TComponent* owner) : TForm(owner) {}
  template <class T>
  T* Get(const char16_t* name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }

 protected:
  void Loaded() override {
    TForm::Loaded();
    LoadedLog().push_back(Name());
  }
};

class TStreamedFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClasses({TSampleBox::StaticClass(), TSampleLabel::StaticClass(), TSamplePainter::StaticClass(),
                     TSampleForm::StaticClass()});
    LoadedLog().clear();
  }
};

TEST_F(TStreamedFormTest, TheSampleFormIsReadFromItsResourceAsItIsMade) {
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
  // Every component heard Loaded once, after the whole form was read.
  std::vector<String> loaded = LoadedLog();
  std::sort(loaded.begin(), loaded.end());
  EXPECT_EQ(loaded, (std::vector<String>{u"Footer", u"Header", u"Inner", u"SampleForm", u"Side"}));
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

TEST_F(TStreamedFormTest, AFormWrittenAsTextReadsBackTheSame) {
  TOwned<TSampleForm> f = MakeOwned<TSampleForm>(static_cast<TComponent*>(nullptr));
  auto textOf = [](TComponent* c) {
    TOwned<TMemoryStream> bin = MakeOwned<TMemoryStream>();
    TOwned<TWriter> writer = MakeOwned<TWriter>(bin.get());
    writer->WriteRootComponent(c);
    writer.reset();
    bin->SetPosition(0);
    TOwned<TMemoryStream> text = MakeOwned<TMemoryStream>();
    ObjectBinaryToText(bin.get(), text.get());
    return std::string(static_cast<const char*>(text->Memory()), static_cast<size_t>(text->Size()));
  };
  const std::string first = textOf(f.get());
  EXPECT_NE(first.find("object Inner: TSampleBox"), std::string::npos) << first;
  EXPECT_NE(first.find("Anchors = [akLeft, akTop, akRight]"), std::string::npos) << first;
  EXPECT_NE(first.find("Constraints.MinHeight = 20"), std::string::npos) << first;
  EXPECT_NE(first.find("ActiveControl = Drawing"), std::string::npos) << first;
  EXPECT_EQ(first.find("Ctl3D"), std::string::npos) << "what the parent gives is not written";
  // Read into a plain form from that text, it writes the same text again
  // (with its own class in the head line).
  TOwned<TForm> again = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  TOwned<TMemoryStream> src = MakeOwned<TMemoryStream>();
  src->WriteBuffer(first.data(), static_cast<Integer>(first.size()));
  src->SetPosition(0);
  ReadComponentFromStream(src.get(), again.get());
  std::string expected = first;
  expected.replace(expected.find("TSampleForm"), std::strlen("TSampleForm"), "TForm");
  EXPECT_EQ(textOf(again.get()), expected);
}

TEST_F(TStreamedFormTest, BadFormTextRaisesNamingWhatFailed) {
  struct Case {
    const char* text;
    const char16_t* message;
  };
  for (Case c : {
           Case{"object F: TForm\n  object P: TNoSuchPanel\n  end\nend\n", u"Class TNoSuchPanel not found"},
           Case{"object F: TForm\n  object P: TSampleBox\n    Align = alSideways\n  end\nend\n", u"P.Align"},
           Case{"object F: TForm\n  object P: TSampleBox\n    Wobble = 1\n  end\nend\n", u"P.Wobble"},
       }) {
    TOwned<TForm> f = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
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

TEST_F(TStreamedFormTest, APictureOfTheSampleFormForAPersonToLookAt) {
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
