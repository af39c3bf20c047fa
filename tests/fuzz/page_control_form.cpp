// Arbitrary bytes as the form data of a form holding a page control with
// tab sheets and a style repository with styles and style sheets, by the
// first byte's choice as binary data or as form text converted to it first.
// The sheets' styles publish two style slots and a link to another sheet.
// Malformed data may raise EReadError, EParserError, EStreamError,
// EFilerError, (for a class name nobody registered) EClassNotFound or
// (a tab sheet given a parent that is no page control) the silent EAbort;
// anything else (another exception, a crash, a leaked block or handle, a
// hang) is a fault. After a load each page's tab is Tabs[PageIndex], the
// selection is none or a visible tab, and no sheet's chain of sheets leads
// back to itself.

#include <cstddef>
#include <cstdint>

#include "containers/PC.h"
#include "containers/Styles.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/HandleCount.h"

using namespace containers;

namespace {

// A sheet's styles with two slots and the link to the sheet behind.
class TFuzzStyles : public TwkCustomStyles {
  QM_CLASS(TFuzzStyles, TwkCustomStyles)
 public:
  explicit TFuzzStyles(TPersistent* AOwner) : TwkCustomStyles(AOwner) {}
  // Getters of published properties are const; reading a slot changes
  // nothing.
  TwkCustomStyle* Style0() const { return const_cast<TFuzzStyles*>(this)->Values(0); }
  void SetStyle0(TwkCustomStyle* AValue) { SetValues(0, AValue); }
  TwkCustomStyle* Style1() const { return const_cast<TFuzzStyles*>(this)->Values(1); }
  void SetStyle1(TwkCustomStyle* AValue) { SetValues(1, AValue); }
  TwkCustomStyleSheet* Sheet() const { return StyleSheet(); }
  void SetSheet(TwkCustomStyleSheet* AValue) { SetStyleSheet(AValue); }
};

class TFuzzSheet : public TwkCustomStyleSheet {
  QM_CLASS(TFuzzSheet, TwkCustomStyleSheet)
 public:
  explicit TFuzzSheet(TComponent* AOwner) : TwkCustomStyleSheet(AOwner) {}
  TClass GetStylesClass() const override { return TFuzzStyles::StaticClass(); }
  TFuzzStyles* FuzzStyles() const { return static_cast<TFuzzStyles*>(Styles()); }
  void SetFuzzStyles(TFuzzStyles* AValue) { SetStyles(AValue); }
};

class TFuzzForm : public TForm {
  QM_CLASS(TFuzzForm, TForm)
 public:
  using TForm::TForm;
};

}  // namespace

QM_CLASS_INFO(TFuzzStyles, "page_control_form") {
  d.Property(u"Style0", &TFuzzStyles::Style0, &TFuzzStyles::SetStyle0);
  d.Property(u"Style1", &TFuzzStyles::Style1, &TFuzzStyles::SetStyle1);
  d.Property(u"StyleSheet", &TFuzzStyles::Sheet, &TFuzzStyles::SetSheet);
}
QM_CLASS_INFO(TFuzzSheet, "page_control_form") {
  d.Property(u"Styles", &TFuzzSheet::FuzzStyles, &TFuzzSheet::SetFuzzStyles);
}
QM_CLASS_IMPL(TFuzzForm)

namespace {

void CheckPageControl(TwkPageControl* AControl) {
  TwkTabs* tabs = AControl->Properties()->Tabs();
  Check(AControl->PageCount() == tabs->Count(), "pages and tabs differ in number");
  for (Integer i = 0; i < AControl->PageCount(); ++i)
    Check(AControl->Pages(i)->Tab() == tabs->Tabs(AControl->Pages(i)->PageIndex()), "a page's tab is not its own");
  const Integer index = AControl->Properties()->TabIndex();
  Check(index == -1 || (index < tabs->Count() && tabs->Tabs(index)->Visible()), "the selection is no visible tab");
}

void CheckSheet(TwkCustomStyleSheet* ASheet) {
  Integer steps = 0;
  for (TwkCustomStyleSheet* s = ASheet->Styles()->StyleSheet(); s; s = s->Styles()->StyleSheet()) {
    Check(s != ASheet, "a sheet's chain leads back to it");
    Check(++steps < 10000, "a sheet's chain has a cycle");
  }
}

void CheckForm(TForm* AForm) {
  for (Integer i = 0; i < AForm->ComponentCount(); ++i) {
    TComponent* c = AForm->Components(i);
    if (auto* control = dynamic_cast<TwkPageControl*>(c)) CheckPageControl(control);
    if (auto* sheet = dynamic_cast<TwkCustomStyleSheet*>(c)) CheckSheet(sheet);
  }
}

void TryForm(bool binary, const uint8_t* data, size_t size) {
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  if (size) in->WriteBuffer(data, static_cast<Integer>(size));
  in->SetPosition(0);
  // The data makes the page control, its pages, the repository, styles and
  // sheets itself.
  TOwned<TFuzzForm> form(NewObject<TFuzzForm>(static_cast<TComponent*>(nullptr)));
  try {
    TOwned<TMemoryStream> converted;
    TStream* source = in.get();
    if (!binary) {
      converted = MakeOwned<TMemoryStream>();
      ObjectTextToBinary(in.get(), converted.get());
      converted->SetPosition(0);
      source = converted.get();
    }
    TOwned<TReader> reader = MakeOwned<TReader>(source);
    reader->ReadRootComponent(form.get());
  } catch (const EStreamError&) {  // EReadError and EFilerError among them
  } catch (const EParserError&) {
  } catch (const EClassNotFound&) {
  } catch (const EAbort&) {
  }
  CheckForm(form.get());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  RegisterClasses({TFuzzForm::StaticClass(), TwkPageControl::StaticClass(), TwkTabSheet::StaticClass(),
                   TwkStyleRepository::StaticClass(), TFuzzSheet::StaticClass()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  RunLeavingNoHandle([&] { TryForm(data[0] & 1, data + 1, size - 1); });
  return 0;
}
