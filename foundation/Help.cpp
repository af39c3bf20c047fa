#include "foundation/Help.h"

#include <vector>

#include "foundation/FileUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Version.h"

namespace foundation {

namespace {

const Char* const SUnknownVersion = u"Unknown";
const Char* const SVersionCheckPage = u"/version-check.html?version=%s";

// What pages, addresses and the help file are opened for: the main form's
// window, or the application's before there is one.
HWND MainWindow() {
  TApplication* app = Application();
  if (!app) return nullptr;
  if (TCustomForm* f = app->MainForm(); f && f->HandleAllocated()) return f->Handle();
  return app->Handle();
}

// There is no help viewer: whatever the command, the launcher opens the
// help file itself.
bool OpenHelpFile(const String& helpFile, Word, NativeInt) {
  return ShellOpen(MainWindow(), helpFile, String(), 0) >= 0;
}

}  // namespace

String GetFileVersionText(const String& fileName, bool excludeBuild) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSize(fileName.c_str(), &handle);
  if (size == 0) return SUnknownVersion;
  std::vector<uint8_t> block(size);
  if (!GetFileVersionInfo(fileName.c_str(), handle, size, block.data())) return SUnknownVersion;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(block.data(), u"\\", &value, &length) || !value || length < sizeof(VS_FIXEDFILEINFO))
    return SUnknownVersion;
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  String text = Format(u"%d.%d.%d", {static_cast<Integer>(info->dwFileVersionMS >> 16),
                                     static_cast<Integer>(info->dwFileVersionMS & 0xFFFF),
                                     static_cast<Integer>(info->dwFileVersionLS >> 16)});
  if (!excludeBuild) text += Format(u" (Build %d)", {static_cast<Integer>(info->dwFileVersionLS & 0xFFFF)});
  return text;
}

TTarvixHelp::TTarvixHelp(TComponent* owner)
    : TComponent(owner),
      FResellerName(TarvixName),
      FResellerSalesEmail(TarvixSalesEmail),
      FResellerSupportEmail(TarvixSupportEmail),
      FResellerWeb(TarvixWebSite),
      FResellerBugWeb(TarvixBugWeb) {
  if (TApplication* app = Application()) {
    app->SetHelpFile(GetAppDir() + HelpFileName);
    app->SetHelpHandler(OpenHelpFile);
  }
}

const String& TTarvixHelp::HelpFile() const {
  static const String none;
  return Application() ? Application()->HelpFile() : none;
}

void TTarvixHelp::SetHelpFile(const String& value) {
  if (TApplication* app = Application()) app->SetHelpFile(value);
}

void TTarvixHelp::Open(const String& target) { ShellOpen(MainWindow(), target, String(), 0); }

bool TTarvixHelp::HelpContext(Integer contextID) {
  TApplication* app = Application();
  return app && app->HelpContext(contextID);
}

bool TTarvixHelp::HelpKeyword(const String& keyword) {
  TApplication* app = Application();
  if (!app) return false;
  // The help system reads a zero-terminated text of at most 511 characters.
  Char buffer[KeywordBufferSize + 1] = {};
  keyword.copy(buffer, KeywordBufferSize);
  return app->HelpCommand(KeywordLookupCommand, reinterpret_cast<NativeInt>(buffer));
}

void TTarvixHelp::ShowHelp() { Open(HelpFile()); }

void TTarvixHelp::ShowGettingStartedHelp() { HelpContext(GettingStartedContext); }
void TTarvixHelp::ShowWhatsNewHelp() { HelpContext(WhatsNewContext); }
void TTarvixHelp::ShowTarvixWebSite() { Open(TarvixWebSite); }
void TTarvixHelp::ShowSupportWebSite() { Open(FResellerWeb); }
void TTarvixHelp::ShowReportABugWebsite() { Open(FResellerBugWeb); }
void TTarvixHelp::ContactTarvixSupport() { Open(u"mailto:" + FResellerSupportEmail); }
void TTarvixHelp::ContactTarvixSales() { Open(u"mailto:" + FResellerSalesEmail); }

void TTarvixHelp::CheckForUpdates() {
  Open(TarvixWebSite + Format(SVersionCheckPage, {GetFileVersionText(GetAppExeName(), true)}));
}

String TTarvixHelp::FormatUserMessage(const String& userMessage) {
  String text = ReplaceStr(userMessage, u" Sales", u" <link=contact_sales>Sales</link>");
  return ReplaceStr(text, u" Support", u" <link=contact_support>Support</link>");
}

void TTarvixHelp::SaveToConfig(ITarvixConfiguration* config, const String& rootKey) {
  config->WriteString(rootKey, u"ResellerSalesEmail", FResellerSalesEmail);
  config->WriteString(rootKey, u"ResellerSupportEmail", FResellerSupportEmail);
  config->WriteString(rootKey, u"ResellerWeb", FResellerWeb);
  config->WriteString(rootKey, u"ResellerBugWeb", FResellerBugWeb);
}

void TTarvixHelp::LoadFromConfig(ITarvixConfiguration* config, const String& rootKey) {
  FResellerSalesEmail = config->ReadString(rootKey, u"ResellerSalesEmail", FResellerSalesEmail);
  FResellerSupportEmail = config->ReadString(rootKey, u"ResellerSupportEmail", FResellerSupportEmail);
  FResellerWeb = config->ReadString(rootKey, u"ResellerWeb", FResellerWeb);
  FResellerBugWeb = config->ReadString(rootKey, u"ResellerBugWeb", FResellerBugWeb);
  FResellerName = config->ReadString(rootKey, u"ResellerName", FResellerName);
  FResellerAddress = config->ReadString(rootKey, u"ResellerAddress", FResellerAddress);
  // The stored key carries its old misspelling; files rely on it.
  FResellerPhone = config->ReadString(rootKey, u"ResllerPhone", FResellerPhone);
}

}  // namespace foundation

// Published, so that a form file can set the reseller details by name.
QM_CLASS_INFO(foundation::TTarvixHelp, "Tarvix.Common.Help") {
  d.Property(u"ResellerName", &TTarvixHelp::ResellerName, &TTarvixHelp::SetResellerName);
  d.Property(u"ResellerAddress", &TTarvixHelp::ResellerAddress, &TTarvixHelp::SetResellerAddress);
  d.Property(u"ResellerPhone", &TTarvixHelp::ResellerPhone, &TTarvixHelp::SetResellerPhone);
  d.Property(u"ResellerSalesEmail", &TTarvixHelp::ResellerSalesEmail, &TTarvixHelp::SetResellerSalesEmail);
  d.Property(u"ResellerSupportEmail", &TTarvixHelp::ResellerSupportEmail, &TTarvixHelp::SetResellerSupportEmail);
  d.Property(u"ResellerWeb", &TTarvixHelp::ResellerWeb, &TTarvixHelp::SetResellerWeb);
  d.Property(u"ResellerBugWeb", &TTarvixHelp::ResellerBugWeb, &TTarvixHelp::SetResellerBugWeb);
}
