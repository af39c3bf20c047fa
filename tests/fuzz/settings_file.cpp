// Arbitrary bytes as the main window's settings file through LoadSettings of
// one main window on the headless display. A file that is no configuration
// raises EXmlParseError and one whose values do not convert EConvertError,
// which the window's start catches; anything else escaping (another
// exception, a crash, undefined arithmetic on a bound) is a fault. A file
// that loads leaves the window on a monitor, not minimised, with a size,
// and every panel within it.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/frmMainU.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/xml/XmlDom.h"
#include "tests/fuzz/Check.h"

using app::TfrmMain;

namespace {

constexpr const char* kWholeSettings =
    "<?xml version=\"1.0\"?>\n<Tarvix>\n  <Config Type=\"section\">\n"
    "    <StatusLogHeight Int=\"200\"/>\n    <TreeWidth Int=\"497\"/>\n    <ListWidth Int=\"497\"/>\n"
    "    <ShowUnitsNotInPath Bool=\"true\"/>\n    <LastProject String=\"\"/>\n"
    "    <LoadLastProject Bool=\"true\"/>\n    <RunScanOnLoad Bool=\"true\"/>\n"
    "    <WindowState TWindowState=\"wsNormal\"/>\n    <MainFormLeft Int=\"0\"/>\n    <MainFormTop Int=\"0\"/>\n"
    "    <MainFormWidth Int=\"1280\"/>\n    <MainFormHeight Int=\"860\"/>\n  </Config>\n</Tarvix>\n";

// The documents and registry folders of the run, so that the window's
// settings file and whatever it stores stay out of the user's; the window
// goes before the units' finalisation, the folder after it.
struct TFuzzWindow {
  std::filesystem::path Dir =
      std::filesystem::temp_directory_path() / ("qm-fuzz-settings-" + std::to_string(::getpid()));
  TfrmMain* Form = nullptr;
  TRect Designed;
  Integer LogHeight = 0, TreeWidth = 0, ListWidth = 0;

  TFuzzWindow() {
    std::filesystem::create_directories(Dir / "registry");
    ::setenv("XDG_DOCUMENTS_DIR", Dir.c_str(), 1);
    ::setenv("QUILLMAP_REGISTRY_DIR", (Dir / "registry").c_str(), 1);
    // The window starts from a whole settings file, so that what reading
    // one builds once (type descriptions, the parser's tables) is built
    // before the window and so outlives it: the window writes its settings
    // when it goes, at the end of the run.
    const std::string file = UTF8Encode(TfrmMain::GetSettingsFileName());
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << kWholeSettings;
    Form = NewObject<TfrmMain>(static_cast<TComponent*>(nullptr));
    Designed = Form->BoundsRect();
    LogHeight = Form->pnlLog->Height();
    TreeWidth = Form->pnlTree->Width();
    ListWidth = Form->pnlList->Width();
  }
  ~TFuzzWindow() {
    FreeObject(Form);
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  // Each input meets the window as a first start leaves it.
  void Reset() const {
    Form->SetWindowState(wsNormal);
    Form->SetBoundsRect(Designed);
    Form->pnlLog->SetHeight(LogHeight);
    Form->pnlTree->SetWidth(TreeWidth);
    Form->pnlList->SetWidth(ListWidth);
  }
};

TFuzzWindow* gWindow = nullptr;

void CheckPlaced(TfrmMain* form) {
  const TRect r = form->BoundsRect();
  Check(r.Width() > 0 && r.Height() > 0, "the window has no size");
  const TPoint centre{r.Left + r.Width() / 2, r.Top + r.Height() / 2};
  Check(Screen()->MonitorFromPoint(centre, mdNull) != nullptr, "the window lies on no monitor");
  Check(form->WindowState() != wsMinimized, "the window starts minimised");
  Check(form->pnlLog->Height() >= 0 && form->pnlLog->Height() <= form->Height(), "the log panel is outside the window");
  Check(form->pnlTree->Width() >= 0 && form->pnlTree->Width() <= form->Width(), "the tree panel is outside the window");
  Check(form->pnlList->Width() >= 0 && form->pnlList->Width() <= form->Width(), "the list panel is outside the window");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  static TFuzzWindow window;
  gWindow = &window;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = UTF8Encode(TfrmMain::GetSettingsFileName());
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  gWindow->Reset();
  try {
    gWindow->Form->LoadSettings();
  } catch (const EXmlParseError&) {
    return 0;
  } catch (const EConvertError&) {
    return 0;
  }
  CheckPlaced(gWindow->Form);
  return 0;
}
