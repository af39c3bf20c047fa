// Message dialogs: forms of buttons and a label sized to the text, with the
// kind's icon painted by us, and the responder that answers dialogs in tests.

#include "platform/vcl/Dialogs.h"

#include <algorithm>
#include <array>

namespace {

TDialogResponder* gCurrentResponder = nullptr;

struct TButtonKind {
  const char16_t* Caption;
  const char16_t* Name;
  TModalResult Result;
};

// The Help button closes nothing: it asks for help and the dialog stays.
constexpr std::array<TButtonKind, TMsgDlgButtons::Count> kButtonKinds{{
    {u"&Yes", u"Yes", mrYes},
    {u"&No", u"No", mrNo},
    {u"OK", u"OK", mrOk},
    {u"Cancel", u"Cancel", mrCancel},
    {u"&Abort", u"Abort", mrAbort},
    {u"&Retry", u"Retry", mrRetry},
    {u"&Ignore", u"Ignore", mrIgnore},
    {u"&All", u"All", mrAll},
    {u"N&o to All", u"NoToAll", mrNoToAll},
    {u"Yes to &All", u"YesToAll", mrYesToAll},
    {u"&Help", u"Help", mrNone},
    {u"&Close", u"Close", mrClose},
}};

constexpr Integer kMargin = 12;
constexpr Integer kIconSize = 32;
constexpr Integer kButtonHeight = 25;
constexpr Integer kButtonMinWidth = 75;
constexpr Integer kButtonSpacing = 8;
constexpr Integer kTextMaxWidth = 420;

// The dialog's form: it paints the kind's icon beside the text.
class TMessageForm : public TForm {
  QM_CLASS(TMessageForm, TForm)
 public:
  explicit TMessageForm(TComponent* owner) : TForm(owner) {}
  TMsgDlgType Kind = mtCustom;
  Integer HelpContextId = 0;

 protected:
  void Paint() override {
    TForm::Paint();
    if (Kind == mtCustom) return;
    TCanvas* c = Canvas();
    const TRect r = Rect(kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize);
    String mark;
    TColor back = clBlue;
    TColor fore = clWhite;
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetStyle(bsSolid);
    switch (Kind) {
      case mtWarning: {
        back = clYellow;
        fore = clBlack;
        c->Brush()->SetColor(back);
        c->Polygon({Point(r.Left + kIconSize / 2, r.Top), Point(r.Right - 1, r.Bottom - 2),
                    Point(r.Left, r.Bottom - 2)});
        mark = u"!";
        break;
      }
      case mtError:
        back = clRed;
        c->Brush()->SetColor(back);
        c->Ellipse(r);
        mark = u"X";
        break;
      case mtInformation:
        c->Brush()->SetColor(back);
        c->Ellipse(r);
        mark = u"i";
        break;
      default:  // mtConfirmation
        c->Brush()->SetColor(back);
        c->Ellipse(r);
        mark = u"?";
        break;
    }
    c->Font()->Assign(Font());
    c->Font()->SetStyle(TFontStyles{fsBold});
    c->Font()->SetSize(14);
    c->Font()->SetColor(fore);
    c->Brush()->SetStyle(bsClear);
    const TSize sz = c->TextExtent(mark);
    const Integer dy = Kind == mtWarning ? 3 : 0;
    c->TextOut(r.Left + (kIconSize - sz.cx) / 2, r.Top + (kIconSize - sz.cy) / 2 + dy, mark);
  }
};
QM_CLASS_IMPL(TMessageForm)

TMsgDlgType KindOfFlags(UINT flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
      return mtError;
    case MB_ICONQUESTION:
      return mtConfirmation;
    case MB_ICONEXCLAMATION:
      return mtWarning;
    case MB_ICONASTERISK:
      return mtInformation;
    default:
      return mtCustom;
  }
}

TMsgDlgButtons ButtonsOfFlags(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return mbOKCancel;
    case MB_ABORTRETRYIGNORE:
      return mbAbortRetryIgnore;
    case MB_YESNOCANCEL:
      return mbYesNoCancel;
    case MB_YESNO:
      return mbYesNo;
    case MB_RETRYCANCEL:
      return TMsgDlgButtons{mbRetry, mbCancel};
    default:
      return TMsgDlgButtons{mbOK};
  }
}

// The MB_ flags nearest to a message dialog, for the message-box responder
// older tests install.
UINT FlagsOf(TMsgDlgType type, TMsgDlgButtons buttons) {
  UINT flags = MB_OK;
  if (buttons == mbYesNoCancel)
    flags = MB_YESNOCANCEL;
  else if (buttons == mbYesNo)
    flags = MB_YESNO;
  else if (buttons == mbOKCancel)
    flags = MB_OKCANCEL;
  else if (buttons == mbAbortRetryIgnore)
    flags = MB_ABORTRETRYIGNORE;
  else if (buttons == TMsgDlgButtons{mbRetry, mbCancel})
    flags = MB_RETRYCANCEL;
  switch (type) {
    case mtWarning:
      return flags | MB_ICONWARNING;
    case mtError:
      return flags | MB_ICONERROR;
    case mtInformation:
      return flags | MB_ICONINFORMATION;
    case mtConfirmation:
      return flags | MB_ICONQUESTION;
    default:
      return flags;
  }
}

TButton* ButtonWithResult(TForm* form, TModalResult result) {
  for (Integer i = 0; i < form->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(form->Controls(i)); b && b->ModalResult() == result) return b;
  return nullptr;
}

TButton* CancelButton(TForm* form) {
  for (Integer i = 0; i < form->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(form->Controls(i)); b && b->Cancel()) return b;
  return nullptr;
}

// Shows the built dialog, or answers it from the responder; the form is
// freed either way.
Integer RunMessageForm(TForm* form, const String& msg) {
  TOwned<TForm> owned(form);
  if (TDialogResponder* r = TDialogResponder::Current()) {
    r->NoteMessage(msg);
    TDialogAnswer a = r->Take(u"message dialog \"" + msg + u"\"");
    if (a.Inspect) a.Inspect(form);
    if (a.Kind == TDialogAnswer::Cancel) {
      TButton* b = CancelButton(form);
      return b ? b->ModalResult() : mrCancel;
    }
    if (a.Kind != TDialogAnswer::Button)
      throw EDialogUnanswered(u"The message dialog \"" + msg + u"\" was answered with something else than a button");
    if (a.Result != mrNone && !ButtonWithResult(form, a.Result))
      throw EDialogUnanswered(u"The message dialog \"" + msg + u"\" has no button for the answer queued");
    return a.Result;
  }
  return form->ShowModal();
}

Integer ShowMessageDialog(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, Integer helpContext,
                          TMsgDlgBtn defaultButton, Integer x, Integer y) {
  if (!TDialogResponder::Current() && MessageBoxResponder()) {
    String caption = MsgDlgTypeCaption(type);
    if (caption.empty() && Application()) caption = Application()->Title();
    return MessageBoxResponder()(msg, caption, FlagsOf(type, buttons));
  }
  TForm* form = CreateMessageDialog(msg, type, buttons, defaultButton);
  static_cast<TMessageForm*>(form)->HelpContextId = helpContext;
  if (x >= 0 || y >= 0) {
    form->SetPosition(poDesigned);
    const TRect work = Screen() ? Screen()->WorkAreaRect() : Rect(0, 0, 1024, 768);
    form->SetLeft(x >= 0 ? x : work.Left + (work.Width() - form->Width()) / 2);
    form->SetTop(y >= 0 ? y : work.Top + (work.Height() - form->Height()) / 2);
  }
  return RunMessageForm(form, msg);
}

}  // namespace

String MsgDlgButtonCaption(TMsgDlgBtn button) { return kButtonKinds[static_cast<size_t>(button)].Caption; }

TModalResult MsgDlgButtonResult(TMsgDlgBtn button) { return kButtonKinds[static_cast<size_t>(button)].Result; }

String MsgDlgTypeCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return u"Warning";
    case mtError:
      return u"Error";
    case mtInformation:
      return u"Information";
    case mtConfirmation:
      return u"Confirm";
    default:
      return String();
  }
}

TForm* CreateMessageDialog(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton) {
  // A dialog needs a way out: no buttons at all gives OK.
  if (buttons.Empty()) buttons = TMsgDlgButtons{mbOK};
  TOwned<TMessageForm> form = MakeOwned<TMessageForm>(static_cast<TComponent*>(nullptr));
  form->Kind = type;
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  String caption = MsgDlgTypeCaption(type);
  if (caption.empty() && Application()) caption = Application()->Title();
  form->SetCaption(caption);

  TLabel* text = NewObject<TLabel>(form.get());
  static_cast<TComponent*>(text)->SetName(u"Message");
  text->SetParent(form.get());
  text->SetShowAccelChar(false);
  text->SetAutoSize(true);
  text->SetCaption(msg);
  if (text->Width() > kTextMaxWidth) {
    // Wrapping measures again at the width the label has then.
    text->SetWidth(kTextMaxWidth);
    text->SetWordWrap(true);
  }
  const Integer textLeft = type == mtCustom ? kMargin : kMargin + kIconSize + kMargin;
  const Integer iconBottom = type == mtCustom ? 0 : kMargin + kIconSize;
  const Integer textTop = kMargin + std::max<Integer>(0, (iconBottom - kMargin - text->Height()) / 2);
  text->SetLeft(textLeft);
  text->SetTop(textTop);

  // Help answers nothing (it only calls the help), so Enter never lands on
  // it: mbHelp as the default is what callers pass for "no choice of mine".
  // Without OK or Yes, Retry; without those three no button is the default,
  // and Enter goes to the button with the focus, the first.
  if (defaultButton == mbHelp || !buttons.Contains(defaultButton))
    defaultButton = buttons.Contains(mbOK)      ? mbOK
                    : buttons.Contains(mbYes)   ? mbYes
                    : buttons.Contains(mbRetry) ? mbRetry
                                                : mbHelp;
  TMsgDlgBtn cancelButton = buttons.Contains(mbCancel) ? mbCancel : buttons.Contains(mbNo) ? mbNo : mbHelp;
  if (buttons.Size() == 1) cancelButton = mbHelp;  // decided below: the only button

  std::vector<TButton*> made;
  for (int i = 0; i < TMsgDlgButtons::Count; ++i) {
    const auto kind = static_cast<TMsgDlgBtn>(i);
    if (!buttons.Contains(kind)) continue;
    TButton* b = NewObject<TButton>(form.get());
    static_cast<TComponent*>(b)->SetName(kButtonKinds[static_cast<size_t>(i)].Name);
    b->SetParent(form.get());
    b->SetCaption(kButtonKinds[static_cast<size_t>(i)].Caption);
    b->SetModalResult(kButtonKinds[static_cast<size_t>(i)].Result);
    b->SetWidth(std::max(kButtonMinWidth, form->Canvas()->TextWidth(b->Caption()) + 2 * kMargin));
    b->SetHeight(kButtonHeight);
    if (kind == mbHelp) {
      TMessageForm* f = form.get();
      b->OnClick = [f](TObject*) {
        if (Application()) Application()->HelpContext(f->HelpContextId);
      };
    }
    if (kind == defaultButton && kind != mbHelp) b->SetDefault(true);
    if (kind == cancelButton) b->SetCancel(true);
    made.push_back(b);
  }
  if (made.size() == 1) made.front()->SetCancel(true);

  Integer buttonsWidth = 0;
  for (TButton* b : made) buttonsWidth += b->Width();
  buttonsWidth += kButtonSpacing * static_cast<Integer>(made.size() - 1);
  const Integer clientWidth = std::max(textLeft + text->Width() + kMargin, buttonsWidth + 2 * kMargin);
  const Integer buttonsTop = std::max(textTop + text->Height(), iconBottom) + 2 * kMargin;
  Integer x = (clientWidth - buttonsWidth) / 2;
  for (TButton* b : made) {
    b->SetLeft(x);
    b->SetTop(buttonsTop);
    x += b->Width() + kButtonSpacing;
  }
  form->SetClientSize(clientWidth, buttonsTop + kButtonHeight + kMargin);
  for (TButton* b : made)
    if (b->Default()) form->SetActiveControl(b);
  return form.release();
}

Integer MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, Integer helpContext) {
  return ShowMessageDialog(msg, type, buttons, helpContext, mbHelp, -1, -1);
}

Integer MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, Integer helpContext,
                   TMsgDlgBtn defaultButton) {
  return ShowMessageDialog(msg, type, buttons, helpContext, defaultButton, -1, -1);
}

Integer MessageDlgPos(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, Integer helpContext, Integer x,
                      Integer y) {
  return ShowMessageDialog(msg, type, buttons, helpContext, mbHelp, x, y);
}

void ShowMessage(const String& msg) { MessageDlg(msg, mtCustom, TMsgDlgButtons{mbOK}, 0); }

Integer MessageBox(HWND, const String& text, const String& caption, UINT flags) {
  const TMsgDlgButtons buttons = ButtonsOfFlags(flags);
  // MB_DEFBUTTONn names the n-th button shown.
  TMsgDlgBtn defaultButton = mbHelp;
  Integer wanted = static_cast<Integer>((flags & MB_DEFMASK) >> 8);
  for (int i = 0; i < TMsgDlgButtons::Count; ++i)
    if (buttons.Contains(static_cast<TMsgDlgBtn>(i)) && wanted-- == 0) defaultButton = static_cast<TMsgDlgBtn>(i);
  TForm* form = CreateMessageDialog(text, KindOfFlags(flags), buttons, defaultButton);
  // A message box is titled by its caller; without one, as an error.
  form->SetCaption(caption.empty() ? String(u"Error") : caption);
  return RunMessageForm(form, text);
}

// ---------------------------------------------------------------------------
// TDialogResponder

TDialogResponder::TDialogResponder() : FPrevious(gCurrentResponder) { gCurrentResponder = this; }

TDialogResponder::~TDialogResponder() { gCurrentResponder = FPrevious; }

TDialogResponder* TDialogResponder::Current() { return gCurrentResponder; }

TDialogResponder& TDialogResponder::AnswerButton(TModalResult result, std::function<void(TForm*)> inspect) {
  TDialogAnswer a;
  a.Kind = TDialogAnswer::Button;
  a.Result = result;
  a.Inspect = std::move(inspect);
  FAnswers.push_back(std::move(a));
  return *this;
}

TDialogResponder& TDialogResponder::AnswerFiles(std::vector<String> names) {
  TDialogAnswer a;
  a.Kind = TDialogAnswer::Files;
  a.Names = std::move(names);
  FAnswers.push_back(std::move(a));
  return *this;
}

TDialogResponder& TDialogResponder::AnswerFolder(const String& folder) {
  TDialogAnswer a;
  a.Kind = TDialogAnswer::Folder;
  a.Names = {folder};
  FAnswers.push_back(std::move(a));
  return *this;
}

TDialogResponder& TDialogResponder::AnswerPrint(const TPrintAnswer& settings) {
  TDialogAnswer a;
  a.Kind = TDialogAnswer::Print;
  a.PrintSettings = settings;
  FAnswers.push_back(std::move(a));
  return *this;
}

TDialogResponder& TDialogResponder::AnswerCancel(std::function<void(TForm*)> inspect) {
  TDialogAnswer a;
  a.Inspect = std::move(inspect);
  FAnswers.push_back(std::move(a));
  return *this;
}

TDialogAnswer TDialogResponder::Take(const String& what) {
  if (FAnswers.empty()) {
    const String message = u"No answer is queued for the " + what;
    FUnanswered.push_back(message);
    if (OnUnanswered) OnUnanswered(message);
    throw EDialogUnanswered(message);
  }
  TDialogAnswer a = std::move(FAnswers.front());
  FAnswers.pop_front();
  return a;
}

QM_CLASS_IMPL(TCommonDialog)
QM_CLASS_IMPL(TOpenDialog)
QM_CLASS_IMPL(TSaveDialog)
QM_CLASS_IMPL(TPrintDialog)
QM_CLASS_IMPL(TPrinterSetupDialog)
