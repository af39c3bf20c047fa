#pragma once
// The about box: a component the main window holds and runs from "About".
// Each run makes the window, fills it with the application's name, its
// version, the notice and the three contact links, shows it modally and
// frees it. The addresses come from the component, or from a help
// component's reseller details when one is set.

#include "platform/vcl/Forms.h"

class TImage;
class TLabel;
namespace containers {
class TwkPageControl;
class TwkTabSheet;
}
namespace foundation {
class TTarvixHelp;
}
namespace ui {
class TTransparentLinkLabel;
}

namespace app {

inline constexpr const Char* SAboutCaption = u"About %s";
inline constexpr const Char* SAboutNotice = u"Copyright \u00A9 %d the Quillmap authors";
inline constexpr const Char* SAboutVersion = u"V%s";
inline constexpr const Char* SMailLink = u"<link=mailto:%s>%s</link>";
inline constexpr const Char* SWebLink = u"<link=%s>%s</link>";
// Our own contacts, under a domain that can never be registered.
inline constexpr const Char* SDefaultSupportURL = u"support@quillmap.invalid";
inline constexpr const Char* SDefaultSalesURL = u"sales@quillmap.invalid";
inline constexpr const Char* SDefaultWebURL = u"www.quillmap.invalid";

class TfrmAbout : public TForm {
  QM_CLASS(TfrmAbout, TForm)
 public:
  explicit TfrmAbout(TComponent* owner);

  // All owned by the form. The image stands on the first page of pcImages.
  containers::TwkPageControl* pcImages = nullptr;
  containers::TwkTabSheet* tabImage = nullptr;
  TImage* Image1 = nullptr;
  TLabel* lblAppName = nullptr;
  TLabel* lblCopyright = nullptr;
  TLabel* lblVersion = nullptr;
  TLabel* lblSupport = nullptr;
  TLabel* lblSales = nullptr;
  TLabel* lblWeb = nullptr;
  ui::TTransparentLinkLabel* urlSupport = nullptr;
  ui::TTransparentLinkLabel* urlSales = nullptr;
  ui::TTransparentLinkLabel* urlWeb = nullptr;

  // The link event of the three links: opens LinkParam, the target the
  // markup names, with the system's launcher; a target that is no mail
  // address or web page is not opened.
  void urlSupportLinkClick(TObject* Sender, Integer LinkNumber, const String& LinkText, const String& LinkParam);
  // The click event of the image and the labels: closes the window.
  void Image1Click(TObject* Sender);
};

class TAboutBox : public TComponent {
  QM_CLASS(TAboutBox, TComponent)
 public:
  explicit TAboutBox(TComponent* owner);

  const String& ApplicationName() const { return FApplicationName; }
  void SetApplicationName(const String& Value) { FApplicationName = Value; }
  const String& SupportURL() const { return FSupportURL; }
  void SetSupportURL(const String& Value) { FSupportURL = Value; }
  const String& SalesURL() const { return FSalesURL; }
  void SetSalesURL(const String& Value) { FSalesURL = Value; }
  // A host name, made a link with "http://"; an address that names its own
  // "http://" or "https://" is taken as it stands.
  const String& WebURL() const { return FWebURL; }
  void SetWebURL(const String& Value) { FWebURL = Value; }
  foundation::TTarvixHelp* TarvixHelp() const { return FTarvixHelp; }
  void SetTarvixHelp(foundation::TTarvixHelp* Value);
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  TImage* Image() const { return FImage; }
  void SetImage(TImage* Value);
  bool ExcludeBuildNumber() const { return FExcludeBuildNumber; }
  void SetExcludeBuildNumber(bool Value) { FExcludeBuildNumber = Value; }

  // Makes the window, shows it modally and frees it.
  void Execute();
  // The window Execute shows, owned by this component and filled, not yet
  // shown.
  TfrmAbout* CreateAboutForm();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  String FApplicationName;
  String FSupportURL;
  String FSalesURL;
  String FWebURL;
  foundation::TTarvixHelp* FTarvixHelp = nullptr;  // borrowed: watched, cleared when it goes
  Integer FHelpContext = 0;
  TImage* FImage = nullptr;  // borrowed: watched, cleared when it goes
  bool FExcludeBuildNumber = true;
};

}  // namespace app
