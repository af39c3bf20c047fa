// The print and printer setup dialogs: forms with the printers, the copies,
// the page range and the orientation, or the responder's settings in tests;
// what is confirmed goes to Printer().

#include "platform/rtl/Format.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/internal/Dialogs.h"

using dialogs_detail::kGap;

namespace {

// The printers Printer() knows, with the one chosen selected.
TListBox* AddPrinterList(TForm* form, Integer top, Integer height) {
  // The form is passed as the owner and is the parent too. The width comes from the form's client
  // size, so that must be set before this is called.
  TListBox* list = NewObject<TListBox>(form);
  static_cast<TComponent*>(list)->SetName(u"PrinterList");
  list->SetParent(form);
  list->SetBounds(kGap, top, form->ClientWidth() - 2 * kGap, height);
  list->Items()->Assign(Printer()->Printers());
  const Integer index = Printer()->PrinterIndex();
  // An index outside the list, such as -1 or 3 with three printers, leaves nothing selected. The
  // forms then report a negative index, which keeps the current printer.
  if (index >= 0 && index < list->Count()) list->SetItemIndex(index);
  return list;
}

template <class T>
T* AddTo(TForm* form, Integer left, Integer top, const String& caption = String()) {
  T* c = NewObject<T>(form);
  c->SetParent(form);
  c->SetLeft(left);
  c->SetTop(top);
  if (!caption.empty()) c->SetCaption(caption);
  return c;
}

// The buttons are placed from the form's client size: at a height of 300 their top is 275 - kGap.
// OK carries no modal result, so onOk must set it to close the form, and an answer it refuses
// leaves the form open.
void AddOkCancel(TForm* form, std::function<void()> onOk) {
  const Integer top = form->ClientHeight() - kGap - 25;
  auto* ok = AddTo<TButton>(form, form->ClientWidth() - 2 * (75 + kGap), top, u"OK");
  ok->SetDefault(true);
  // Captured by copy, because the parameter is gone by the time the button is clicked.
  ok->OnClick = [onOk](TObject*) { onOk(); };
  auto* cancel = AddTo<TButton>(form, form->ClientWidth() - 75 - kGap, top, u"Cancel");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
}

// A printer index from the responder must name one of the printers.
void CheckPrinterIndex(Integer index, const String& title) {
  // Negative indexes pass, since they mean "keep the current printer" to the callers. With three
  // printers 2 passes and 3 raises.
  if (index >= Printer()->Printers()->Count())
    throw EDialogUnanswered(Format(u"The %s dialog was answered with printer %d, which is not there", {title, index}));
}

}  // namespace

// Both the form's OK button and the responder's answer end here. Every check comes before the
// first assignment, so a refused answer changes neither the dialog nor the printer.
bool TPrintDialog::Accept(const TPrintAnswer& a) {
  if (a.Copies < 1) {
    MessageDlg(u"The number of copies must be at least 1.", mtWarning, TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  if (!a.AllPages) {
    // Without a maximum page the larger of the two numbers is the limit, so only FMinPage and the
    // order of the pages can fail: with FMinPage 1, pages 5 to 3 give a limit of 5 and are refused
    // because 5 > 3. With FMaxPage 10, pages 8 to 12 are refused because 12 > 10.
    const Integer high = FMaxPage > 0 ? FMaxPage : std::max(a.FromPage, a.ToPage);
    if (a.FromPage < FMinPage || a.ToPage > high || a.FromPage > a.ToPage) {
      MessageDlg(Format(u"This value is not within the page range.\nEnter a number between %d and %d.",
                        {FMinPage, high}),
                 mtWarning, TMsgDlgButtons{mbOK}, 0);
      return false;
    }
  }
  FCopies = a.Copies;
  Printer()->SetCopies(a.Copies);
  if (a.PrinterIndex >= 0) Printer()->SetPrinterIndex(a.PrinterIndex);
  FPrintRange = a.AllPages ? prAllPages : prPageNums;
  // Printing all pages leaves the earlier from and to pages in place.
  if (!a.AllPages) {
    FFromPage = a.FromPage;
    FToPage = a.ToPage;
  }
  // Checked here as well as in the form, because a responder's answer can ask for a file where the
  // form shows no check box or a disabled one.
  FPrintToFile = a.PrintToFile && FOptions.Contains(poPrintToFile) && !FOptions.Contains(poDisablePrintToFile);
  return true;
}

// The print dialog's form.
class TPrintDialogForm : public TForm {
  QM_CLASS(TPrintDialogForm, TForm)
 public:
  // Made without an owner; the TOwned in Execute holds the form.
  explicit TPrintDialogForm(TPrintDialog* d) : TForm(static_cast<TComponent*>(nullptr)), FDialog(d) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(360, 300);
    AddTo<TLabel>(this, kGap, kGap, u"&Printer:");
    FPrinters = AddPrinterList(this, 26, 90);
    AddTo<TLabel>(this, kGap, 128, u"Number of &copies:");
    FCopies = AddTo<TEdit>(this, 140, 124);
    FCopies->SetNumbersOnly(true);
    FCopies->SetText(IntToStr(d->Copies()));
    FAll = AddTo<TRadioButton>(this, kGap, 160, u"&All");
    FAll->SetChecked(d->PrintRange() != prPageNums);
    FPages = AddTo<TRadioButton>(this, kGap, 186, u"Pa&ges");
    FPages->SetChecked(d->PrintRange() == prPageNums);
    FPages->SetEnabled(d->Options().Contains(poPageNums));
    AddTo<TLabel>(this, 100, 190, u"&from:");
    FFrom = AddTo<TEdit>(this, 140, 186);
    FFrom->SetWidth(50);
    FFrom->SetNumbersOnly(true);
    FFrom->SetText(IntToStr(d->FromPage()));
    AddTo<TLabel>(this, 200, 190, u"&to:");
    FTo = AddTo<TEdit>(this, 230, 186);
    FTo->SetWidth(50);
    FTo->SetNumbersOnly(true);
    FTo->SetText(IntToStr(d->ToPage()));
    // Without poPrintToFile there is no check box and FToFile stays null, which the OK handler has
    // to test for.
    if (d->Options().Contains(poPrintToFile)) {
      FToFile = AddTo<TCheckBox>(this, kGap, 222, u"Print to fi&le");
      FToFile->SetWidth(160);
      FToFile->SetChecked(d->PrintToFile());
      FToFile->SetEnabled(!d->Options().Contains(poDisablePrintToFile));
    }
    AddOkCancel(this, [this] {
      TPrintAnswer a;
      // Empty or unreadable text becomes 0, which Accept refuses as a number of copies. The page
      // edits are read in the same way even when all pages are chosen, but Accept then ignores
      // them.
      a.Copies = StrToIntDef(FCopies->Text(), 0);
      a.PrinterIndex = FPrinters->ItemIndex();
      a.AllPages = !FPages->Checked();
      a.FromPage = StrToIntDef(FFrom->Text(), 0);
      a.ToPage = StrToIntDef(FTo->Text(), 0);
      a.PrintToFile = FToFile && FToFile->Checked();
      if (FDialog->Accept(a)) SetModalResult(mrOk);
    });
  }

 private:
  TPrintDialog* FDialog;
  TListBox* FPrinters = nullptr;
  TEdit* FCopies = nullptr;
  TEdit* FFrom = nullptr;
  TEdit* FTo = nullptr;
  TRadioButton* FAll = nullptr;
  TRadioButton* FPages = nullptr;
  TCheckBox* FToFile = nullptr;
};
QM_CLASS_IMPL(TPrintDialogForm)

bool TPrintDialog::Execute() {
  const String title = DialogTitle();
  // The first function takes a responder's answer and the second builds the form. Answers the form
  // could not give raise an exception; the rest is left to Accept, as with the form.
  return dialogs_detail::RunDialog(
      this, u"print dialog",
      [&](const TDialogAnswer& a) {
        if (a.Kind != TDialogAnswer::Print)
          throw EDialogUnanswered(u"The print dialog was answered with something else than print settings");
        CheckPrinterIndex(a.PrintSettings.PrinterIndex, title);
        // The form disables its page range button without poPageNums, so a range in the answer is
        // an error of the test.
        if (!a.PrintSettings.AllPages && !FOptions.Contains(poPageNums))
          throw EDialogUnanswered(u"The print dialog offers no page range (poPageNums) but was answered with one");
        return Accept(a.PrintSettings);
      },
      [&] {
        TOwned<TPrintDialogForm> form = MakeOwned<TPrintDialogForm>(this);
        form->SetCaption(title);
        return form;
      });
}

namespace {

// Writes straight to Printer() when OK is clicked and refuses nothing, so it needs no pointer to
// its dialog. Cancel changes nothing.
class TPrinterSetupForm : public TForm {
  QM_CLASS(TPrinterSetupForm, TForm)
 public:
  TPrinterSetupForm() : TForm(static_cast<TComponent*>(nullptr)) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(340, 230);
    AddTo<TLabel>(this, kGap, kGap, u"&Printer:");
    FPrinters = AddPrinterList(this, 26, 100);
    AddTo<TLabel>(this, kGap, 136, u"Orientation");
    FPortrait = AddTo<TRadioButton>(this, kGap, 156, u"P&ortrait");
    FLandscape = AddTo<TRadioButton>(this, kGap, 180, u"L&andscape");
    FLandscape->SetWidth(120);
    (Printer()->Orientation() == poLandscape ? FLandscape : FPortrait)->SetChecked(true);
    AddOkCancel(this, [this] {
      if (FPrinters->ItemIndex() >= 0) Printer()->SetPrinterIndex(FPrinters->ItemIndex());
      Printer()->SetOrientation(FLandscape->Checked() ? poLandscape : poPortrait);
      SetModalResult(mrOk);
    });
  }

 private:
  TListBox* FPrinters = nullptr;
  TRadioButton* FPortrait = nullptr;
  TRadioButton* FLandscape = nullptr;
};
QM_CLASS_IMPL(TPrinterSetupForm)

}  // namespace

bool TPrinterSetupDialog::Execute() {
  // There is no shared Accept here: this function and the form's OK handler each set the printer
  // and then the orientation, so a change to one belongs in the other too.
  return dialogs_detail::RunDialog(
      this, u"printer setup dialog",
      [](const TDialogAnswer& a) {
        if (a.Kind != TDialogAnswer::Print)
          throw EDialogUnanswered(u"The printer setup dialog was answered with something else than print settings");
        CheckPrinterIndex(a.PrintSettings.PrinterIndex, u"Print Setup");
        if (a.PrintSettings.PrinterIndex >= 0) Printer()->SetPrinterIndex(a.PrintSettings.PrinterIndex);
        // Only the printer index and the orientation of the answer are used; copies, pages and
        // print to file are not read.
        Printer()->SetOrientation(a.PrintSettings.Landscape ? poLandscape : poPortrait);
        return true;
      },
      [] {
        TOwned<TPrinterSetupForm> form = MakeOwned<TPrinterSetupForm>();
        form->SetCaption(u"Print Setup");
        return form;
      });
}
