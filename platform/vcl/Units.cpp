// The class library's units in their start-up order.

#include "platform/rtl/Startup.h"
#include "platform/vcl/ActnCtrls.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ActnMenus.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdActns.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/StdCtrls.h"

void RegisterUnits_vcl() {
  RegisterUnit("vcl.Graphics", InitializeGraphicsUnit, FinalizeGraphicsUnit);
  RegisterUnit("vcl.PngImage", InitializePngImageUnit, FinalizePngImageUnit);
  RegisterUnit("vcl.Jpeg", InitializeJpegUnit, FinalizeJpegUnit);
  RegisterUnit("vcl.Menus", InitializeMenusUnit, FinalizeMenusUnit);
  RegisterUnit("vcl.Forms", InitializeFormsUnit, FinalizeFormsUnit);
  RegisterUnit("vcl.ExtCtrls", InitializeExtCtrlsUnit, FinalizeExtCtrlsUnit);
  RegisterUnit("vcl.ComCtrls", InitializeComCtrlsUnit, FinalizeComCtrlsUnit);
  RegisterUnit("vcl.ActnList", InitializeActnListUnit, FinalizeActnListUnit);
  RegisterUnit("vcl.StdActns", InitializeStdActnsUnit, FinalizeStdActnsUnit);
  RegisterUnit("vcl.ActnCtrls", InitializeActnCtrlsUnit, FinalizeActnCtrlsUnit);
  RegisterUnit("vcl.ActnMenus", InitializeActnMenusUnit, FinalizeActnMenusUnit);
  RegisterUnit("vcl.StdCtrls", InitializeStdCtrlsUnit, FinalizeStdCtrlsUnit);
}
