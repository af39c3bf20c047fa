// The class library's sample form for a person to look at under X11: panels,
// labels and a custom control, read from its form text in the resources
// (RCDATA TSampleForm), aligned and painted through the controls. It runs
// until the form is closed; with --screenshot FILE it saves what the screen
// shows of the form once it has painted, and ends (that is how it is tried
// under Xvfb).
//
//   DISPLAY=:1 build/release/bench/form_demo
//   DISPLAY=:1 build/release/bench/form_demo --screenshot /tmp/form.png

#include <cstdio>
#include <cstring>

#include "platform/display/Display.h"
#include "platform/display/X11Display.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinTestInput.h"

namespace {

class TSampleBox : public TCustomControl {
  QM_CLASS(TSampleBox, TCustomControl)
 public:
  explicit TSampleBox(TComponent* owner) : TCustomControl(owner) { FControlStyle.Include(csAcceptsControls); }

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};
QM_CLASS_IMPL(TSampleBox)

class TSampleLabel : public TGraphicControl {
  QM_CLASS(TSampleLabel, TGraphicControl)
 public:
  explicit TSampleLabel(TComponent* owner) : TGraphicControl(owner) {}

 protected:
  void Paint() override {
    Canvas()->Font()->Assign(Font());
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->TextOut(0, 0, Caption());
  }
};
QM_CLASS_IMPL(TSampleLabel)

// Draws a scene, and a dot wherever it is clicked.
class TSamplePainter : public TCustomControl {
  QM_CLASS(TSamplePainter, TCustomControl)
 public:
  explicit TSamplePainter(TComponent* owner) : TCustomControl(owner) {}

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override {
    TCustomControl::MouseDown(button, shift, x, y);
    FDots.push_back(Point(x, y));
    Invalidate();
  }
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
    c->Brush()->SetColor(clBlack);
    for (const TPoint& p : FDots) c->Ellipse(p.X - 3, p.Y - 3, p.X + 4, p.Y + 4);
  }

 private:
  std::vector<TPoint> FDots;
};
QM_CLASS_IMPL(TSamplePainter)

// The handlers its form text binds by name: the status line shows the
// client size and the clicks on the drawing, Esc closes the form.
class TSampleForm : public TForm {
  QM_CLASS(TSampleForm, TForm)
 public:
  explicit TSampleForm(TComponent* owner) : TForm(owner) {}
  void FormCreate(TObject*) { ShowStatus(u"Click the drawing; Esc closes"); }
  void FormResize(TObject*) { ShowStatus(Format(u"%d x %d", {ClientWidth(), ClientHeight()})); }
  void FormKeyDown(TObject*, Word& key, TShiftState) {
    if (key == VK_ESCAPE) Close();
  }
  void DrawingClick(TObject*) { ShowStatus(Format(u"%d clicks", {++FClicks})); }

 private:
  void ShowStatus(const String& text) {
    if (auto* status = dynamic_cast<TControl*>(FindComponent(u"Status"))) status->SetCaption(text);
  }
  Integer FClicks = 0;
};
QM_CLASS_INFO(TSampleForm, "FormDemo") {
  d.Method(u"FormCreate", &TSampleForm::FormCreate);
  d.Method(u"FormResize", &TSampleForm::FormResize);
  d.Method(u"FormKeyDown", &TSampleForm::FormKeyDown);
  d.Method(u"DrawingClick", &TSampleForm::DrawingClick);
}

}  // namespace

int main(int argc, char** argv) {
  TUnitsScope units;
  const char* screenshot = nullptr;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];
  TDisplay* display = OpenDefaultDisplay();
  if (!dynamic_cast<TX11Display*>(display) && !screenshot) {
    std::printf("No X display (DISPLAY is not set): the form would run unseen. Set DISPLAY, or pass --screenshot FILE.\n");
    CloseDisplay();
    return 1;
  }
  RegisterClasses({TSampleBox::StaticClass(), TSampleLabel::StaticClass(), TSamplePainter::StaticClass(),
                   TSampleForm::StaticClass()});
  Application()->Initialize();
  TSampleForm* form = nullptr;
  Application()->CreateForm(form);
  if (screenshot) {
    form->Show();
    for (int i = 0; i < 20; ++i) {
      Application()->ProcessMessages();
      TestPumpUntilIdle();
      if (auto* d = dynamic_cast<TX11Display*>(display)) {
        d->Flush();
        d->Sync();
        d->WaitEvents(10);
      }
    }
    // The form's window as it stands on its surface, which is what X shows.
    const bool ok = TestSaveWindowPng(form->Handle(), UTF8Decode(screenshot));
    std::printf("%s %s\n", ok ? "saved" : "could not save", screenshot);
    FreeObject(form);
    CloseDisplay();
    return ok ? 0 : 1;
  }
  Application()->Run();
  if (Application()->MainForm()) FreeObject(Application()->MainForm());
  CloseDisplay();
  return 0;
}
