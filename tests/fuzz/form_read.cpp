// Reads arbitrary bytes into a form through TReader, by the first byte's
// choice as binary form data or as form text converted to it first, with
// every component class of the class library registered, so that the
// reader of every published property, collection and picture is reached.
// Malformed data may raise EReadError, EParserError, EClassNotFound or
// EInvalidGraphic (a damaged picture); anything else (another exception, a
// crash, a leaked block or handle, a hang) is a fault.

#include <cstddef>
#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ActnCtrls.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ActnMan.h"
#include "platform/vcl/ActnMenus.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/StdActns.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/fuzz/HandleCount.h"

namespace {

void RegisterEveryComponentClass() {
  RegisterClasses({
      TActionToolBar::StaticClass(), TActionMainMenuBar::StaticClass(), TActionManager::StaticClass(),
      TActionList::StaticClass(), TAction::StaticClass(), TEditSelectAll::StaticClass(), TEditCopy::StaticClass(),
      TEditCut::StaticClass(), TEditPaste::StaticClass(), TEditDelete::StaticClass(), TStatusBar::StaticClass(),
      TTabControl::StaticClass(), TPageControl::StaticClass(), TTabSheet::StaticClass(), TToolBar::StaticClass(),
      TToolButton::StaticClass(), TOpenDialog::StaticClass(), TSaveDialog::StaticClass(),
      TPrintDialog::StaticClass(), TPrinterSetupDialog::StaticClass(), TBevel::StaticClass(), TPanel::StaticClass(),
      TSplitter::StaticClass(), TImage::StaticClass(), TPaintBox::StaticClass(), TTimer::StaticClass(),
      TForm::StaticClass(), TFrame::StaticClass(), TImageList::StaticClass(), TMenuItem::StaticClass(),
      TMainMenu::StaticClass(), TPopupMenu::StaticClass(), TLabel::StaticClass(), TEdit::StaticClass(),
      TMemo::StaticClass(), TButton::StaticClass(), TCheckBox::StaticClass(), TRadioButton::StaticClass(),
      TGroupBox::StaticClass(), TStaticText::StaticClass(), TListBox::StaticClass(), TComboBox::StaticClass(),
      TScrollBar::StaticClass(),
      // The pictures a picture's data names by class.
      TBitmap::StaticClass(), TIcon::StaticClass(), TPicture::StaticClass(), TJPEGImage::StaticClass(),
      TPngImage::StaticClass()});
}

void TryForm(bool binary, const uint8_t* data, size_t size) {
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  if (size) in->WriteBuffer(data, static_cast<Integer>(size));
  in->SetPosition(0);
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  try {
    if (binary) {
      TOwned<TReader> reader = MakeOwned<TReader>(in.get());
      reader->ReadRootComponent(form.get());
    } else {
      TOwned<TMemoryStream> converted = MakeOwned<TMemoryStream>();
      ObjectTextToBinary(in.get(), converted.get());
      converted->SetPosition(0);
      TOwned<TReader> reader = MakeOwned<TReader>(converted.get());
      reader->ReadRootComponent(form.get());
    }
  } catch (const EReadError&) {
  } catch (const EParserError&) {
  } catch (const EClassNotFound&) {
  } catch (const EInvalidGraphic&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  RegisterEveryComponentClass();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  RunLeavingNoHandle([&] { TryForm(data[0] & 1, data + 1, size - 1); });
  return 0;
}
