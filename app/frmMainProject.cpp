// The project commands of the main window: New, Open Project..., Save
// Project, Save Project As... and Close, the file dialogs they use and the
// question that saves a modified project before it is replaced or closed.
#include "app/frmMainU.h"

#include "app/Project.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Dialogs.h"

namespace app {

namespace {
constexpr const Char* kProjectFilter = u"Quillmap Projects (*.qmprj)|*.qmprj|All Files (*.*)|*.*";
constexpr const Char* kProjectExt = u".qmprj";
constexpr const Char* kAskSaveModified = u"The project has been modified. Would you like to save it now?";
}  // namespace

void TfrmMain::CreateProjectCommands() {
  OpenDialog1 = NewObject<TOpenDialog>(this);
  OpenDialog1->SetName(u"OpenDialog1");
  OpenDialog1->SetTitle(u"Open Project");
  OpenDialog1->SetFilter(kProjectFilter);
  // A name typed without its extension must find the project file, and a
  // name that finds nothing is refused by the dialog instead of loading
  // nothing without a word.
  OpenDialog1->SetDefaultExt(kProjectExt);
  OpenDialog1->SetOptions(OpenDialog1->Options() + ofFileMustExist);
  SaveDialog1 = NewObject<TSaveDialog>(this);
  SaveDialog1->SetName(u"SaveDialog1");
  SaveDialog1->SetTitle(u"Save Project");
  SaveDialog1->SetFilter(kProjectFilter);
  SaveDialog1->SetDefaultExt(kProjectExt);
  // Choosing a file that is there replaces it only once the user says so.
  SaveDialog1->SetOptions(SaveDialog1->Options() + ofOverwritePrompt);

  actLoadProject->SetOnExecute([this](TObject* s) { actLoadProjectExecute(s); });
  actSaveProject->SetOnExecute([this](TObject* s) { actSaveProjectExecute(s); });
  actSaveProjectAs->SetOnExecute([this](TObject* s) { actSaveProjectAsExecute(s); });
  actCloseProject->SetOnExecute([this](TObject* s) { actCloseProjectExecute(s); });
}

bool TfrmMain::SaveProject() {
  if (FProject->FProjectFilename.empty()) return SaveProjectAs();
  FProject->SaveProjectSettings(FProject->FProjectFilename);
  return true;
}

bool TfrmMain::SaveProjectAs() {
  if (!SaveDialog1->Execute()) return false;
  const String file = SaveDialog1->FileName();
  // Named only once written: a save that fails leaves the project under
  // the name it had, still marked modified.
  FProject->SaveProjectSettings(file);
  FProject->FProjectFilename = file;
  UpdateCaption();
  return true;
}

bool TfrmMain::AskSaveModified() {
  if (!FProject->FModified) return true;
  switch (MessageDlg(kAskSaveModified, mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes: return SaveProject();
    case mrNo: return true;
    // Cancel, or the question closed: the command that asked stops, and
    // nothing is said about it.
    default: Abort();
  }
}

void TfrmMain::actNewProjectExecute(TObject*) {
  if (!CheckNotBusy()) return;
  if (!AskSaveModified()) return;
  FProject->ClearProject();
  ClearAll();
  // The new project has nothing to save yet, whatever the one before had.
  SetModified(false);
  actSettings->Execute();
}

void TfrmMain::actLoadProjectExecute(TObject*) {
  if (!OpenDialog1->Execute()) return;
  if (!AskSaveModified()) return;
  const String file = OpenDialog1->FileName();
  if (FProject->LoadProject(file, true)) FProject->FProjectFilename = file;
  UpdateCaption();
}

void TfrmMain::actSaveProjectExecute(TObject*) { SaveProject(); }

void TfrmMain::actSaveProjectAsExecute(TObject*) { SaveProjectAs(); }

void TfrmMain::actCloseProjectExecute(TObject*) {
  if (!CheckNotBusy()) return;
  if (!AskSaveModified()) return;
  // The lists stay: a scan after the close scans them again, and a save
  // asks for a new name.
  FProject->FProjectFilename.clear();
  ClearAll();
  UpdateCaption();
}

}  // namespace app
