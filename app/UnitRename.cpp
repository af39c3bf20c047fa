/*
 * Carries the two rename commands from dialog to finished run. A command fills a modal dialog from
 * the unit and the saved options; once OK is pressed it copies the input out, closes the dialog
 * and hands the values to UpdateUnitNames. That method puts the window's work around the
 * rewriter's run: the log is cleared before it and the views are refreshed after it. During the
 * run the rewriter calls back into AskUpdateUses, because the renamer passes itself as the prompt.
 */
#include "app/UnitRename.h"

#include "app/AppStrings.h"
#include "app/UnitModel.h"
#include "app/frmRenameUnitU.h"
#include "app/frmSearchReplaceU.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Dialogs.h"

namespace app {

namespace {

// The options' boxes of either dialog, read from and written to the
// settings with the boxes' own states as defaults.
struct TOptionBoxes {
  TCheckBox* Prompt;
  TCheckBox* Dummy;
  TCheckBox* History;

  // Without settings the boxes keep the states the dialog was made with, and the command still
  // runs.
  void Read(foundation::ITarvixFlatXMLConfiguration* settings) const {
    if (!settings) return;
    Prompt->SetChecked(settings->ReadBoolean(SKeyPromptBeforeUpdate, Prompt->Checked()));
    Dummy->SetChecked(settings->ReadBoolean(SKeyDummyRun, Dummy->Checked()));
    History->SetChecked(settings->ReadBoolean(SKeyRenameHistoryFiles, History->Checked()));
  }
  void Write(foundation::ITarvixFlatXMLConfiguration* settings) const {
    if (!settings) return;
    settings->WriteBoolean(SKeyPromptBeforeUpdate, Prompt->Checked());
    settings->WriteBoolean(SKeyDummyRun, Dummy->Checked());
    settings->WriteBoolean(SKeyRenameHistoryFiles, History->Checked());
  }
  TRewriteOptions Options() const { return {Prompt->Checked(), Dummy->Checked(), History->Checked()}; }
};

}  // namespace

// `this` is handed over before FSettings and FHost are set. That holds because the rewriter's
// constructor only stores the pointer, so no prompt can arrive until construction is over.
TUnitRenamer::TUnitRenamer(TUnitModel& Model, IRewriteFiles& Files, ILogSink& Log,
                           foundation::ITarvixFlatXMLConfiguration* Settings, IRenameHost& Host)
    : FRewriter(Model, Files, Log, this), FSettings(Settings), FHost(Host) {}

void TUnitRenamer::RenameOrReplaceFocused(TRenameCommand Command) {
  ExecuteRenameDialog(FHost.FocusedUnit(), Command);
}

bool TUnitRenamer::ExecuteRenameDialog(TDelphiFile* File, TRenameCommand Command) {
  const String name = File && File->FUnitInfo ? File->FUnitInfo->DelphiUnitName() : String();
  if (Command == TRenameCommand::SearchAndReplace) {
    TOwned<TfrmSearchAndReplace> dlg(NewObject<TfrmSearchAndReplace>(static_cast<TComponent*>(nullptr)));
    if (File) {
      dlg->edtSearch->SetText(name);
      dlg->edtReplace->SetText(name);
      dlg->edtTest->SetText(name);
    }
    const TOptionBoxes boxes{dlg->chkPromptBeforeUpdate, dlg->chkDummyRun, dlg->chkRenameHistoryFiles};
    boxes.Read(FSettings);
    if (dlg->ShowModal() != mrOk) return false;
    boxes.Write(FSettings);
    // Texts and options are copied while the dialog lives: `boxes` points at its controls and must
    // not be used after the reset below.
    const String pattern = dlg->edtSearch->Text(), replacement = dlg->edtReplace->Text();
    const TRewriteOptions options = boxes.Options();
    dlg.reset();  // the run's prompts should not sit over a dialog that is done
    UpdateUnitNames(pattern, replacement, options, TRewriteMode::SearchAndReplace);
  } else {
    if (!File || !File->FUnitInfo) return false;
    TOwned<TfrmRenameUnit> dlg(NewObject<TfrmRenameUnit>(static_cast<TComponent*>(nullptr)));
    dlg->SetCaption(Format(SRenameCaption, {name}));
    dlg->edtNewName->SetText(name);
    const TOptionBoxes boxes{dlg->chkPromptBeforeUpdate, dlg->chkDummyRun, dlg->chkRenameHistoryFiles};
    boxes.Read(FSettings);
    if (dlg->ShowModal() != mrOk) return false;
    // Saved only after OK, so a cancelled dialog leaves the stored options as they were.
    boxes.Write(FSettings);
    const String newName = dlg->edtNewName->Text();
    const TRewriteOptions options = boxes.Options();
    dlg.reset();
    UpdateUnitNames(name, newName, options, TRewriteMode::Rename);
  }
  // Reached after a confirmed dialog whatever the run returned, so true does not tell a finished
  // run from a refused or cancelled one.
  FHost.ShowPreviousNameColumn();
  return true;
}

TRewriteResult TUnitRenamer::UpdateUnitNames(const String& Old, const String& New, TRewriteOptions Options,
                                             TRewriteMode Mode) {
  // Set up before anything else so that the views are refreshed on an exception as well as on a
  // normal return.
  TScopeExit refresh([this] { FHost.RefreshViews(); });
  FHost.ClearLog();
  if (Options.Prompt) FHost.ShowTreePage();
  return FRewriter.UpdateUnitNames(Old, New, Options, Mode);
}

TPromptAnswer TUnitRenamer::AskUpdateUses(const String& Message) {
  switch (MessageDlg(Message, mtWarning, TMsgDlgButtons{mbYes, mbNo, mbCancel, mbYesToAll})) {
    case mrYes: return TPromptAnswer::Yes;
    case mrYesToAll: return TPromptAnswer::YesToAll;
    case mrNo: return TPromptAnswer::No;
    default: return TPromptAnswer::Cancel;  // Cancel, Escape or the window closed
  }
}

}  // namespace app
