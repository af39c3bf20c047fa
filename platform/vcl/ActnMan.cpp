#include "platform/vcl/ActnMan.h"

#include <algorithm>
#include <functional>

#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

namespace {

// Every client of a collection and, below each, its own items.
void ForEachClient(TActionClients* clients, const std::function<void(TActionClientItem*)>& visit) {
  if (!clients) return;
  for (Integer i = 0; i < clients->Count(); ++i) {
    TActionClientItem* item = clients->ActionClients(i);
    visit(item);
    if (item->HasItems()) ForEachClient(item->Items(), visit);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TActionClientItem

TActionClientItem::~TActionClientItem() {
  if (FControl) {
    FControl->SetActionClient(nullptr);
    FControl = nullptr;
  }
  FItems.reset();
}

void TActionClientItem::SetAction(TContainedAction* value) {
  if (value == FAction) return;
  FAction = value;
  // An action of a list elsewhere (another module's) must tell the manager
  // as it goes, so that no client keeps it.
  if (value)
    if (TActionManager* manager = ActionManager()) value->FreeNotification(manager);
  Changed();
}

String TActionClientItem::Caption() const {
  if (!FCaption.empty()) return FCaption;
  if (auto* a = dynamic_cast<TCustomAction*>(FAction)) return a->Caption();
  return FCaption;
}

void TActionClientItem::SetCaption(const String& value) {
  if (value == FCaption) return;
  FCaption = value;
  Changed();
}

void TActionClientItem::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  if (FControl) {
    auto* a = dynamic_cast<TCustomAction*>(FAction);
    FControl->SetVisible(value && (!a || a->Visible()));
  }
}

TActionClients* TActionClientItem::Items() {
  if (!FItems) FItems.reset(NewObject<TActionClients>(static_cast<TPersistent*>(this)));
  return FItems.get();
}

bool TActionClientItem::HasItems() const { return FItems && FItems->Count() > 0; }

TActionManager* TActionClientItem::ActionManager() const {
  auto* clients = dynamic_cast<TActionClients*>(Collection());
  if (!clients) return nullptr;
  if (auto* bar = dynamic_cast<TActionBarItem*>(clients->Owner())) return bar->ActionManager();
  if (auto* parent = dynamic_cast<TActionClientItem*>(clients->Owner())) return parent->ActionManager();
  return nullptr;
}

void TActionClientItem::Changed() { TCollectionItem::Changed(false); }

void TActionClients::Update(TCollectionItem*) {
  // A change anywhere below a bar makes the bar show its clients anew.
  if (auto* bar = dynamic_cast<TActionBarItem*>(FOwner)) {
    if (bar->ActionBar()) bar->ActionBar()->RecreateControls();
  } else if (auto* parent = dynamic_cast<TActionClientItem*>(FOwner)) {
    if (auto* above = dynamic_cast<TActionClients*>(parent->Collection())) above->Update(parent);
  }
}

// ---------------------------------------------------------------------------
// TActionBarItem, TActionBars

TActionBarItem::~TActionBarItem() {
  SetActionBar(nullptr);
  FItems.reset();
}

void TActionBarItem::SetActionBar(TCustomActionBar* value) {
  if (value == FActionBar) return;
  if (FActionBar) FActionBar->SetActionClient(nullptr);
  FActionBar = value;
  if (value) value->SetActionClient(this);
}

TActionClients* TActionBarItem::Items() {
  if (!FItems) FItems.reset(NewObject<TActionClients>(static_cast<TPersistent*>(this)));
  return FItems.get();
}

TActionManager* TActionBarItem::ActionManager() const {
  auto* bars = dynamic_cast<TActionBars*>(Collection());
  return bars ? bars->ActionManager() : nullptr;
}

TActionBars::TActionBars(TActionManager* owner) : TCollection(TActionBarItem::StaticClass()), FManager(owner) {}

TPersistent* TActionBars::GetOwner() { return FManager; }

// ---------------------------------------------------------------------------
// TActionManager

TActionManager::TActionManager(TComponent* owner) : TCustomActionList(owner) {
  FActionBars = NewObject<TActionBars>(this);
}

TActionManager::~TActionManager() {
  // The actions go after this, in the list's destructor; their removal
  // notices must find no bars any more.
  TActionBars* bars = FActionBars;
  FActionBars = nullptr;
  FreeObject(bars);
}

TActionClientItem* TActionManager::FindItemByAction(TContainedAction* action) {
  TActionClientItem* found = nullptr;
  for (Integer i = 0; i < FActionBars->Count() && !found; ++i)
    ForEachClient(FActionBars->ActionBars(i)->Items(), [&](TActionClientItem* item) {
      if (!found && item->Action() == action) found = item;
    });
  return found;
}

void TActionManager::Change() {
  TCustomActionList::Change();
  ImagesChanged();
}

void TActionManager::ImagesChanged() {
  if (!FActionBars) return;
  for (Integer i = 0; i < FActionBars->Count(); ++i)
    if (TCustomActionBar* bar = FActionBars->ActionBars(i)->ActionBar()) bar->ImagesChanged();
}

void TActionManager::Notification(TComponent* component, TOperation operation) {
  const bool images = operation == opRemove && component && component == Images();
  TCustomActionList::Notification(component, operation);
  // The list forgot its images as they went; the bars must not draw them.
  if (images) ImagesChanged();
  if (operation != opRemove || !FActionBars) return;
  for (Integer i = 0; i < FActionBars->Count(); ++i) {
    TActionBarItem* bar = FActionBars->ActionBars(i);
    if (bar->ActionBar() == component) {
      // The bar goes on its own; it must not be told anything any more.
      bar->FActionBar = nullptr;
      continue;
    }
    bool touched = false;
    ForEachClient(bar->FItems.get(), [&](TActionClientItem* item) {
      if (item->FAction == component) {
        item->FAction = nullptr;
        touched = true;
      }
    });
    if (touched && bar->ActionBar()) bar->ActionBar()->RecreateControls();
  }
}

// ---------------------------------------------------------------------------
// TCustomActionControl

TCustomActionControl::TCustomActionControl(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque};
  SetBounds(0, 0, 23, 22);
}

TCustomActionControl::~TCustomActionControl() {
  if (FActionClient && FActionClient->FControl == this) FActionClient->FControl = nullptr;
}

void TCustomActionControl::SetActionClient(TActionClientItem* value) {
  if (FActionClient && FActionClient->FControl == this) FActionClient->FControl = nullptr;
  FActionClient = value;
  if (!value) {
    FImageIndex = -1;
    SetAction(nullptr);
    return;
  }
  value->FControl = this;
  auto* action = dynamic_cast<TCustomAction*>(value->Action());
  FImageIndex = action ? action->ImageIndex() : -1;
  SetAction(value->Action());
  SetCaption(value->Caption());
  SetVisible(value->Visible() && (!action || action->Visible()));
}

TCustomActionBar* TCustomActionControl::Bar() const { return dynamic_cast<TCustomActionBar*>(Parent()); }

TCustomImageList* ActionImages(TActionManager* manager, TContainedAction* action) {
  if (manager && manager->Images()) return manager->Images();
  return action && action->ActionList() ? action->ActionList()->Images() : nullptr;
}

TCustomImageList* TCustomActionControl::Images() const {
  return ActionImages(Bar() ? Bar()->ActionManager() : nullptr, FActionClient ? FActionClient->Action() : nullptr);
}

bool TCustomActionControl::HasImage() const {
  TCustomImageList* images = Images();
  return images && FImageIndex >= 0 && FImageIndex < images->Count();
}

void TCustomActionControl::SetImageIndex(Integer value) {
  if (value == FImageIndex) return;
  FImageIndex = value;
  // An image that comes or goes changes the control's width.
  if (Bar()) Bar()->Realign();
  Invalidate();
}

// Brings a new image index and checked state of the action to its
// control, and its visibility as far as the client lets it show.
class TActionControlLink : public TControlActionLink {
  QM_CLASS(TActionControlLink, TControlActionLink)
 public:
  explicit TActionControlLink(TObject* client) : TControlActionLink(client) {}
  void SetImageIndex(Integer value) override {
    if (auto* c = Control()) c->SetImageIndex(value);
  }
  void SetChecked(bool) override {
    // The button paints the action's state, which has changed by then.
    if (auto* c = Control()) c->Invalidate();
  }
  void SetVisible(bool value) override {
    // A client hidden by hand stays hidden while its action comes and goes.
    TCustomActionControl* c = Control();
    if (c && IsVisibleLinked()) c->SetVisible(value && (!c->ActionClient() || c->ActionClient()->Visible()));
  }

 private:
  TCustomActionControl* Control() const { return dynamic_cast<TCustomActionControl*>(FClient); }
};
QM_CLASS_IMPL(TActionControlLink)

TControlActionLink* TCustomActionControl::CreateActionLink() {
  return NewObject<TActionControlLink>(static_cast<TObject*>(this));
}

Integer TCustomActionControl::CalcWidth() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  const String caption = Caption();
  // DrawText measures the caption as it is drawn, with "&" marking the
  // accelerator and taking no room.
  RECT r{0, 0, 0, 0};
  if (!caption.empty()) DrawText(c->Handle(), caption.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
  Integer w = (r.right - r.left) + 14;
  if (HasImage()) w += Images()->Width() + (caption.empty() ? 0 : 4);
  return std::max<Integer>(w, 23);
}

void TCustomActionControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      TGraphicControl::WndProc(message);
      if (message.Msg == CM_MOUSELEAVE) FPressed = false;
      // A new caption changes the width the bar gives the control.
      if (message.Msg == CM_TEXTCHANGED && Bar()) Bar()->Realign();
      Invalidate();
      return;
    default:
      TGraphicControl::WndProc(message);
  }
}

void TCustomActionControl::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (button == mbLeft && Enabled()) {
    FPressed = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TCustomActionControl::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (button == mbLeft && FPressed) {
    FPressed = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(button, shift, x, y);
}

// ---------------------------------------------------------------------------
// TCustomActionBar

TCustomActionBar::TCustomActionBar(TComponent* owner) : TCustomControl(owner) {
  FControlStyle.Include(csAcceptsControls);
  FColor = clBtnFace;
  FParentColor = false;
  SetBounds(0, 0, 150, 26);
}

TCustomActionBar::~TCustomActionBar() {
  if (FActionClient) FActionClient->FActionBar = nullptr;
  FActionClient = nullptr;
  FImagesLink.reset();
}

TActionManager* TCustomActionBar::ActionManager() const {
  return FActionClient ? FActionClient->ActionManager() : nullptr;
}

void TCustomActionBar::SetActionClient(TActionBarItem* value) {
  FActionClient = value;
  if (TActionManager* m = ActionManager()) m->FreeNotification(this);
  FollowManagerImages();
  RecreateControls();
}

void TCustomActionBar::FollowManagerImages() {
  TActionManager* m = ActionManager();
  TCustomImageList* images = m ? m->Images() : nullptr;
  if (FImagesLink && FImagesLink->Sender() == images) return;
  FollowImages(FImagesLink, images, [this](TObject*) {
    Realign();
    Invalidate();
  });
}

void TCustomActionBar::ImagesChanged() {
  if (ComponentState().Contains(csDestroying)) return;
  FollowManagerImages();
  Realign();
  Invalidate();
}

void TCustomActionBar::ClearControls() {
  std::vector<TCustomActionControl*> old;
  old.swap(FItemControls);
  old.insert(old.end(), FDoomed.begin(), FDoomed.end());
  FDoomed.clear();
  for (TCustomActionControl* c : old) FreeObject(c);
}

void TCustomActionBar::RecreateControls() {
  if (ComponentState().Contains(csDestroying)) return;
  DisableAlign();
  // The controls there are serve the clients again in order, so that a
  // change made from a button's own click (its action's handler renaming a
  // client) leaves that button standing; only surplus ones go.
  const Integer wanted = FActionClient ? FActionClient->Items()->Count() : 0;
  while (static_cast<Integer>(FItemControls.size()) > wanted) {
    TCustomActionControl* c = FItemControls.back();
    FItemControls.pop_back();
    // It may be the control whose click runs now: it goes once the
    // messages being handled are done (the bar frees it with itself if it
    // goes first).
    c->SetActionClient(nullptr);
    c->SetVisible(false);
    FDoomed.push_back(c);
    if (HandleAllocated()) PostMessage(Handle(), CM_RELEASE, 0, 0);
  }
  for (Integer i = 0; i < wanted; ++i) {
    TActionClientItem* item = FActionClient->Items()->ActionClients(i);
    if (i == static_cast<Integer>(FItemControls.size())) {
      TCustomActionControl* c = CreateControl(item);
      c->SetParent(this);
      FItemControls.push_back(c);
    }
    FItemControls[static_cast<size_t>(i)]->SetActionClient(item);
  }
  EnableAlign();
  Realign();
  Invalidate();
}

void TCustomActionBar::WndProc(TMessage& message) {
  if (message.Msg == CM_RELEASE) {
    std::vector<TCustomActionControl*> doomed;
    doomed.swap(FDoomed);
    for (TCustomActionControl* c : doomed) FreeObject(c);
    return;
  }
  TCustomControl::WndProc(message);
}

void TCustomActionBar::AlignControls(TControl* control, TRect& rect) {
  TCustomControl::AlignControls(control, rect);
  // The clients stand side by side in their order; a hidden one takes no
  // room, so the others close up.
  Integer x = rect.Left + 2;
  for (TCustomActionControl* c : FItemControls) {
    if (!c->Visible()) continue;
    const Integer w = c->CalcWidth();
    c->SetBounds(x, rect.Top + 2, w, std::max<Integer>(rect.Height() - 4, 0));
    x += w;
  }
}

void TCustomActionBar::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

void TCustomActionBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && FActionClient && component == FActionClient->ActionManager()) {
    // The manager frees its bar items, and this bar's with them; that item
    // forgets the bar as it goes.
    ClearControls();
  }
}

QM_CLASS_IMPL(TActionClientItem)
QM_CLASS_IMPL(TActionClients)
QM_CLASS_IMPL(TActionBarItem)
QM_CLASS_IMPL(TActionBars)
QM_CLASS_IMPL(TCustomActionControl)
QM_CLASS_IMPL(TCustomActionBar)

QM_CLASS_INFO(TActionManager, "ActnMan") {
  d.Property(u"Images", &TActionManager::Images, &TActionManager::SetImages);
  d.Property(u"State", &TActionManager::State, &TActionManager::SetState).Default(asNormal);
  d.Property(u"OnChange", &TActionManager::OnChange, &TActionManager::OnChange);
  d.Property(u"OnExecute", &TActionManager::OnExecute, &TActionManager::OnExecute);
  d.Property(u"OnStateChange", &TActionManager::OnStateChange, &TActionManager::OnStateChange);
  d.Property(u"OnUpdate", &TActionManager::OnUpdate, &TActionManager::OnUpdate);
}
