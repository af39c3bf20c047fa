#include "platform/vcl/ActnMenus.h"

#include <vector>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinMenu.h"

namespace {

// What a drop-down is made of while it is open: the chosen client by
// command id (its position plus one) and the items' pictures, ours to
// delete once the menu is gone.
struct TDropDown {
  TActionManager* Manager = nullptr;
  std::vector<TActionClientItem*> Chosen;
  std::vector<HBITMAP> Pictures;
  ~TDropDown() {
    for (HBITMAP b : Pictures) DeleteObject(b);
  }
};

// Gives the item just appended its action's image, greyed when the action
// is disabled; the menu draws it in the check column, framed when checked.
void SetPicture(HMENU menu, TCustomAction* action, TDropDown& drop) {
  if (!action) return;
  HBITMAP picture = MenuImagePicture(ActionImages(drop.Manager, action), action->ImageIndex(), action->Enabled());
  if (!picture) return;
  drop.Pictures.push_back(picture);
  MENUITEMINFOW mi;
  mi.fMask = MIIM_BITMAP;
  mi.hbmpItem = picture;
  SetMenuItemInfo(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), TRUE, &mi);
}

// Fills a pop-up menu with the visible clients.
void FillMenu(HMENU menu, TActionClients* clients, TDropDown& drop) {
  for (Integer i = 0; i < clients->Count(); ++i) {
    TActionClientItem* item = clients->ActionClients(i);
    auto* action = dynamic_cast<TCustomAction*>(item->Action());
    if (action) action->Update();
    if (!item->Visible() || (action && !action->Visible())) continue;
    String caption = item->Caption();
    if (caption == u"-") {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    if (item->HasItems()) {
      HMENU sub = CreatePopupMenu();
      FillMenu(sub, item->Items(), drop);
      AppendMenu(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
      SetPicture(menu, action, drop);
      continue;
    }
    // The shortcut shows at the right, as menus show theirs.
    if (action && action->ShortCut() != 0) caption += u"\t" + ShortCutToText(action->ShortCut());
    drop.Chosen.push_back(item);
    UINT flags = MF_STRING;
    if (action && !action->Enabled()) flags |= MF_GRAYED;
    if (action && action->Checked()) flags |= MF_CHECKED;
    AppendMenu(menu, flags, drop.Chosen.size(), caption.c_str());
    SetPicture(menu, action, drop);
  }
}

}  // namespace

bool TCustomMenuButton::DropDown() {
  TActionClientItem* client = ActionClient();
  if (!client || !client->HasItems() || !Parent()) return false;
  TDropDown drop;
  drop.Manager = Bar() ? Bar()->ActionManager() : nullptr;
  HMENU menu = CreatePopupMenu();
  FillMenu(menu, client->Items(), drop);
  const TPoint below = ClientToScreen(Point(0, Height()));
  FPressedMenu = true;
  Invalidate();
  const UINT id = static_cast<UINT>(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, below.X,
                                                   below.Y, 0, Parent()->Handle(), nullptr));
  DestroyMenu(menu);
  FPressedMenu = false;
  Invalidate();
  if (id == 0 || id > drop.Chosen.size()) return false;
  // The menu is closed before the action runs, as a person expects.
  TContainedAction* action = drop.Chosen[id - 1]->Action();
  return action && action->Execute();
}

void TCustomMenuButton::Click() {
  if (ActionClient() && ActionClient()->HasItems())
    DropDown();
  else
    TCustomActionControl::Click();
}

void TCustomMenuButton::WndProc(TMessage& message) {
  // The form hands its controls the letter typed with Alt (bit 29 of the
  // key data); a letter alone is no menu's.
  if (message.Msg == CM_DIALOGCHAR && (message.LParam & (1 << 29)) && Visible() && Enabled() && ActionClient() &&
      ActionClient()->HasItems() && IsAccel(static_cast<Word>(message.WParam), Caption())) {
    message.Result = 1;
    // Last: what the chosen action does may free this control.
    DropDown();
    return;
  }
  TCustomActionControl::WndProc(message);
}

void TCustomMenuButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  RECT edge = ToRECT(r);
  if (FPressedMenu)
    DrawEdge(c->Handle(), &edge, BDR_SUNKENOUTER, BF_RECT);
  else if (MouseInControl() && Enabled())
    DrawEdge(c->Handle(), &edge, BDR_RAISEDINNER, BF_RECT);
  c->Font()->Assign(Font());
  c->Font()->SetColor(Enabled() ? clMenuText : clGrayText);
  c->Brush()->SetStyle(bsClear);
  const String caption = Caption();
  RECT text = ToRECT(r);
  DrawText(c->Handle(), caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

TCustomActionMainMenuBar::TCustomActionMainMenuBar(TComponent* owner) : TCustomActionBar(owner) {
  FAlign = alTop;
  SetHeight(22);
}

TCustomActionControl* TCustomActionMainMenuBar::CreateControl(TActionClientItem*) {
  return NewObject<TCustomMenuButton>(static_cast<TComponent*>(this));
}

void InitializeActnMenusUnit() { RegisterClass(TActionMainMenuBar::StaticClass()); }
void FinalizeActnMenusUnit() { UnRegisterClass(TActionMainMenuBar::StaticClass()); }

QM_CLASS_IMPL(TCustomMenuButton)
QM_CLASS_IMPL(TCustomActionMainMenuBar)
QM_CLASS_IMPL(TActionMainMenuBar)
