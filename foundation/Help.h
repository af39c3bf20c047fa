#pragma once
// The file-version text of an executable, and the help component: the
// program's help file, our web, support and sales contacts, and the
// details of a reseller that a configuration can put in their place. We
// ship no help viewer: every "show" hands the help file, the page or the
// mail address to the system's launcher, which knows what the person uses
// for each. When it cannot start one we stay silent, since a menu command
// has nothing better to offer than the launcher's own complaint.

#include "foundation/config/Interfaces.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TypeInfo.h"

namespace foundation {

// "6.2.1 (Build 345)", or "6.2.1" with excludeBuild; "Unknown" for a file
// without version information.
String GetFileVersionText(const String& fileName, bool excludeBuild);

class TTarvixHelp : public TComponent, public virtual IConfigurationProvider {
  QM_CLASS(TTarvixHelp, TComponent)
  QM_INTERFACES(IConfigurationProvider)
 public:
  // Help file relative to the executable's folder.
  static constexpr const Char* HelpFileName = u"Help\\Tarvixv6.chm";
  static constexpr Integer GettingStartedContext = 180000;
  static constexpr Integer WhatsNewContext = 100080;
  static constexpr Integer KeywordLookupCommand = 257;
  static constexpr Integer KeywordBufferSize = 511;

  explicit TTarvixHelp(TComponent* owner);

  // The application's help file, which creating the component sets to the
  // executable's folder (with its trailing delimiter) and HelpFileName.
  const String& HelpFile() const;
  void SetHelpFile(const String& value);

  // Through the application's help system (its OnHelp first). Without a
  // help viewer the handler this component installs opens the help file
  // with the launcher, whatever the topic, and answers whether it started.
  bool HelpContext(Integer contextID);
  bool HelpKeyword(const String& keyword);
  void ShowHelp();
  void ShowGettingStartedHelp();
  void ShowWhatsNewHelp();

  void ShowTarvixWebSite();
  void ShowSupportWebSite();     // ResellerWeb
  void ShowReportABugWebsite();  // ResellerBugWeb
  void ContactTarvixSupport();   // mailto: ResellerSupportEmail
  void ContactTarvixSales();     // mailto: ResellerSalesEmail
  // Our version-check page with the running executable's version
  // (without build); nothing is read back.
  void CheckForUpdates();

  // " Sales" and " Support" (case-sensitive, with their blank) made into the
  // links contact_sales and contact_support of a markup link label.
  String FormatUserMessage(const String& userMessage);

  // Writes ResellerSalesEmail, ResellerSupportEmail, ResellerWeb and
  // ResellerBugWeb in section rootKey.
  void SaveToConfig(ITarvixConfiguration* config, const String& rootKey) override;
  // Reads those and ResellerName, ResellerAddress and (under the key
  // "ResllerPhone", as files hold it) ResellerPhone, each defaulting to its
  // current value.
  void LoadFromConfig(ITarvixConfiguration* config, const String& rootKey) override;

  const String& ResellerName() const { return FResellerName; }
  void SetResellerName(const String& value) { FResellerName = value; }
  const String& ResellerAddress() const { return FResellerAddress; }
  void SetResellerAddress(const String& value) { FResellerAddress = value; }
  const String& ResellerPhone() const { return FResellerPhone; }
  void SetResellerPhone(const String& value) { FResellerPhone = value; }
  const String& ResellerSalesEmail() const { return FResellerSalesEmail; }
  void SetResellerSalesEmail(const String& value) { FResellerSalesEmail = value; }
  const String& ResellerSupportEmail() const { return FResellerSupportEmail; }
  void SetResellerSupportEmail(const String& value) { FResellerSupportEmail = value; }
  const String& ResellerWeb() const { return FResellerWeb; }
  void SetResellerWeb(const String& value) { FResellerWeb = value; }
  const String& ResellerBugWeb() const { return FResellerBugWeb; }
  void SetResellerBugWeb(const String& value) { FResellerBugWeb = value; }

 private:
  void Open(const String& target);

  String FResellerName;
  String FResellerAddress;
  String FResellerPhone;
  String FResellerSalesEmail;
  String FResellerSupportEmail;
  String FResellerWeb;
  String FResellerBugWeb;
};

// Our own contacts, the defaults of a new TTarvixHelp.
inline constexpr const Char* TarvixName = u"Tarvix";
inline constexpr const Char* TarvixWebSite = u"https://www.tarvix.example";
inline constexpr const Char* TarvixBugWeb = u"https://www.tarvix.example/report-a-bug.html";
inline constexpr const Char* TarvixSalesEmail = u"sales@tarvix.example";
inline constexpr const Char* TarvixSupportEmail = u"support@tarvix.example";

}  // namespace foundation
