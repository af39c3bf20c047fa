/*
 * Builds a fixed-size dialog in code and fills it from a component's properties. CreateAboutForm
 * constructs the form, then sets the picture, captions, hints and link markup, and Execute shows
 * the result modally. Each address is escaped twice over, once as the link's target and once as
 * its visible text. A click on a link comes back through urlSupportLinkClick, which tests the
 * scheme before the launcher sees the target. The component borrows an image and a help component
 * and relies on free notifications to drop its pointers to them.
 */
#include "app/AboutBox.h"

#include "containers/PC.h"
#include "foundation/FileUtils.h"
#include "foundation/Help.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Modules.h"
#include "ui/TransparentLinkLabel.h"

namespace app {

namespace {

// An address shown in the markup: "<" and ">" would open or close a tag.
// The label knows no entity for "&", which shows as it stands.
String MarkupText(const String& Address) {
  return ReplaceStr(ReplaceStr(Address, u"<", u"&lt;"), u">", u"&gt;");
}

// An address as a link's target: a ">" would end the tag, and "&" would
// add fields to a mail link; each is written percent-encoded, as a link
// carries it.
String LinkTarget(const String& Target) {
  String out;
  // A percent sign passes unchanged, so an address that is already encoded is not encoded twice;
  // "a&b" comes out as "a%26b".
  for (Char c : Target) {
    if (c == u'<') out += u"%3C";
    else if (c == u'>') out += u"%3E";
    else if (c == u'&') out += u"%26";
    else out += c;
  }
  return out;
}

bool HasScheme(const String& Target, StringView Scheme) {
  return Target.size() >= Scheme.size() && SameText(StringView(Target).substr(0, Scheme.size()), Scheme);
}

// Only a mail address or a web page: the launcher would open anything
// else as a file or a program.
bool IsOpenableTarget(const String& Target) {
  return HasScheme(Target, u"mailto:") || HasScheme(Target, u"http:") || HasScheme(Target, u"https:");
}

// The form is both owner and parent of the label. The click handler is attached here, so a click
// on any label made this way closes the window.
TLabel* NewLabel(TfrmAbout* Form, const char16_t* Name, const String& Caption, Integer Left, Integer Top) {
  TLabel* label = NewObject<TLabel>(Form);
  static_cast<TComponent*>(label)->SetName(Name);
  label->SetParent(Form);
  label->SetCaption(Caption);
  label->SetLeft(Left);
  label->SetTop(Top);
  label->OnClick = [Form](TObject* Sender) { Form->Image1Click(Sender); };
  return label;
}

ui::TTransparentLinkLabel* NewLink(TfrmAbout* Form, const char16_t* Name, Integer Left, Integer Top) {
  auto* link = NewObject<ui::TTransparentLinkLabel>(Form);
  static_cast<TComponent*>(link)->SetName(Name);
  link->SetParent(Form);
  // The width ends 8 pixels short of the client width: with Left at 196 it is 348 - 8 - 196 = 144.
  // The 348 must agree with SetClientWidth in the constructor.
  link->SetBounds(Left, Top, 348 - 8 - Left, 16);
  link->SetCursor(crHandPoint);
  link->SetShowHint(true);
  // One handler serves every link, since the target arrives in Param and the handler need not know
  // which link was clicked.
  link->OnLinkClick = [Form](TObject* Sender, Integer Number, const String& Text, const String& Param) {
    Form->urlSupportLinkClick(Sender, Number, Text, Param);
  };
  return link;
}

// The image ends at 6 + 128 = 134, which leaves a gap of 10 pixels before the text.
constexpr Integer kTextLeft = 144;
constexpr Integer kLinkLeft = 196;

}  // namespace

// Lays out the window but leaves the name, version, notice and addresses empty; CreateAboutForm
// fills them in.
TfrmAbout::TfrmAbout(TComponent* owner) : TForm(owner) {
  SetName(u"frmAbout");
  SetCaption(u"About");
  SetBorderStyle(bsDialog);
  SetColor(clWhite);
  SetPosition(poScreenCenter);
  SetClientWidth(348);
  SetClientHeight(140);

  pcImages = NewObject<containers::TwkPageControl>(this);
  static_cast<TComponent*>(pcImages)->SetName(u"pcImages");
  pcImages->SetParent(this);
  pcImages->SetBounds(6, 6, 128, 128);
  // The page control serves only as a frame for the picture, so its tabs are hidden and it takes
  // no focus.
  pcImages->Properties()->SetHideTabs(true);
  pcImages->SetFocusable(false);
  tabImage = NewObject<containers::TwkTabSheet>(this);
  static_cast<TComponent*>(tabImage)->SetName(u"tabImage");
  tabImage->SetPageControl(pcImages);
  tabImage->SetColor(clWhite);
  Image1 = NewObject<TImage>(this);
  static_cast<TComponent*>(Image1)->SetName(u"Image1");
  Image1->SetParent(tabImage);
  Image1->SetBounds(0, 0, 128, 128);
  Image1->SetCenter(true);
  TOwned<TPngImage> picture(NewObject<TPngImage>());
  // A null module name stands for the running executable, so the picture must be linked into that
  // program as a resource.
  picture->LoadFromResourceName(GetModuleHandle(nullptr), u"QMABOUT");
  Image1->Picture()->Assign(picture.get());
  Image1->OnClick = [this](TObject* Sender) { Image1Click(Sender); };
  pcImages->SetActivePageIndex(0);

  lblAppName = NewLabel(this, u"lblAppName", String(), kTextLeft, 8);
  lblAppName->Font()->SetName(u"Tahoma");
  lblAppName->Font()->SetSize(14);
  lblAppName->Font()->SetStyle(TFontStyles{fsBold});
  lblVersion = NewLabel(this, u"lblVersion", String(), kTextLeft, 34);
  // The notice may take two lines beside the image.
  lblCopyright = NewLabel(this, u"lblCopyright", String(), kTextLeft, 52);
  lblCopyright->SetWordWrap(true);
  lblCopyright->SetWidth(348 - 6 - kTextLeft);
  lblSupport = NewLabel(this, u"lblSupport", u"Support:", kTextLeft, 86);
  lblSales = NewLabel(this, u"lblSales", u"Sales:", kTextLeft, 102);
  lblWeb = NewLabel(this, u"lblWeb", u"Web:", kTextLeft, 118);
  // Each link shares its top with the caption to its left; the rows are 16 pixels apart, the
  // height NewLink gives a link.
  urlSupport = NewLink(this, u"urlSupport", kLinkLeft, 86);
  urlSales = NewLink(this, u"urlSales", kLinkLeft, 102);
  urlWeb = NewLink(this, u"urlWeb", kLinkLeft, 118);
}

void TfrmAbout::urlSupportLinkClick(TObject* /*Sender*/, Integer /*LinkNumber*/, const String& /*LinkText*/,
                                    const String& LinkParam) {
  // The test is made at the click, on the target the label hands back, so it holds wherever the
  // address came from. A refused target is dropped without a message.
  if (!IsOpenableTarget(LinkParam)) return;
  foundation::ShellOpen(Application()->Handle(), LinkParam, u"", 0);
}

void TfrmAbout::Image1Click(TObject* /*Sender*/) { Close(); }

TAboutBox::TAboutBox(TComponent* owner)
    : TComponent(owner), FSupportURL(SDefaultSupportURL), FSalesURL(SDefaultSalesURL), FWebURL(SDefaultWebURL) {}

// Setting the same object again returns early, so it is not registered twice. The old object is
// released from the watch before the new one is stored, and null simply ends the watch.
void TAboutBox::SetTarvixHelp(foundation::TTarvixHelp* Value) {
  if (FTarvixHelp == Value) return;
  if (FTarvixHelp) FTarvixHelp->RemoveFreeNotification(this);
  FTarvixHelp = Value;
  if (FTarvixHelp) FTarvixHelp->FreeNotification(this);
}

void TAboutBox::SetImage(TImage* Value) {
  if (FImage == Value) return;
  if (FImage) FImage->RemoveFreeNotification(this);
  FImage = Value;
  if (FImage) FImage->FreeNotification(this);
}

void TAboutBox::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Only removal matters here. The call also comes for components of no interest, hence the
  // comparison with each borrowed pointer.
  if (Operation != opRemove) return;
  if (AComponent == FTarvixHelp) FTarvixHelp = nullptr;
  if (AComponent == FImage) FImage = nullptr;
}

TfrmAbout* TAboutBox::CreateAboutForm() {
  // The holder frees the half-filled form if a later step throws. The final release hands the
  // pointer to the caller, while this component stays the form's owner.
  TOwned<TfrmAbout> form(NewObject<TfrmAbout>(this));
  form->pcImages->SetActivePageIndex(0);
  // Without an image of its own the form keeps the resource picture its constructor loaded.
  if (FImage) form->Image1->Picture()->Assign(FImage->Picture());
  form->SetCaption(Format(SAboutCaption, {FApplicationName}));
  form->SetHelpContext(FHelpContext);
  form->lblAppName->SetCaption(FApplicationName);

  String support = FSupportURL, sales = FSalesURL, web = FWebURL;
  // The help component replaces all three addresses together, even with an empty one; the
  // properties themselves stay unchanged.
  if (FTarvixHelp) {
    support = FTarvixHelp->ResellerSupportEmail();
    sales = FTarvixHelp->ResellerSalesEmail();
    web = FTarvixHelp->ResellerWeb();
  }
  form->urlSupport->SetCaption(Format(SMailLink, {LinkTarget(support), MarkupText(support)}));
  form->urlSupport->SetHint(support);
  form->urlSales->SetCaption(Format(SMailLink, {LinkTarget(sales), MarkupText(sales)}));
  form->urlSales->SetHint(sales);
  const String webTarget = HasScheme(web, u"http://") || HasScheme(web, u"https://") ? web : u"http://" + web;
  form->urlWeb->SetCaption(Format(SWebLink, {LinkTarget(webTarget), MarkupText(web)}));
  form->urlWeb->SetHint(web);

  form->lblVersion->SetCaption(
      Format(SAboutVersion, {foundation::GetFileVersionText(foundation::GetAppExeName(), FExcludeBuildNumber)}));
  Word year = 0, month = 0, day = 0;
  DecodeDate(Now(), year, month, day);
  form->lblCopyright->SetCaption(Format(SAboutNotice, {static_cast<Integer>(year)}));
  // Height includes the title bar and the frame, unlike the client height set in the constructor.
  // Coming last, this call decides the final size.
  form->SetHeight(169);
  return form.release();
}

void TAboutBox::Execute() {
  // Frees the form when ShowModal returns or throws; otherwise each run would leave one more form
  // with the component.
  TOwned<TfrmAbout> form(CreateAboutForm());
  form->ShowModal();
}

}  // namespace app

QM_CLASS_IMPL(app::TfrmAbout)
QM_CLASS_IMPL(app::TAboutBox)
