// The main window's about box, run from "About".
#include "app/AboutBox.h"
#include "app/frmMainU.h"

namespace app {

void TfrmMain::CreateAboutBox() {
  AboutBox1 = NewObject<TAboutBox>(this);
  AboutBox1->SetName(u"AboutBox1");
  AboutBox1->SetApplicationName(u"Quillmap");
  actAbout->SetOnExecute([this](TObject* s) { actAboutExecute(s); });
}

void TfrmMain::actAboutExecute(TObject* /*Sender*/) { AboutBox1->Execute(); }

}  // namespace app
