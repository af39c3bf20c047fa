// Key tips of the bar elements: the text of each, the data the key-tip
// windows are made from, and the numbering that makes them unique.
#include <vector>

#include "bars/BarAccessibility.h"
#include "platform/rtl/Format.h"

namespace bars {

namespace {

// Passes enough for any list: each change lengthens a key tip, and the
// guard only keeps a malformed list from holding the keyboard forever.
constexpr int kMaxUniquenessPasses = 64;

TqmBarKeyTipData* DataAt(TqmObjectList* AList, int AIndex) {
  return dynamic_cast<TqmBarKeyTipData*>(AList->Items(AIndex));
}

String Numbered(const String& AKeyTip, int ANumber, size_t ADigits) {
  String number = IntToStr(ANumber);
  if (number.size() < ADigits) number.insert(0, ADigits - number.size(), u'0');
  return AKeyTip + number;
}

// Whether another entry's key tip begins with AKeyTip and is longer.
bool BeginsAnother(TqmObjectList* AList, int AIndex, const String& AKeyTip) {
  for (int i = 0; i < AList->Count(); ++i) {
    if (i == AIndex) continue;
    const String other = DataAt(AList, i)->NormalizedKeyTip();
    if (other.size() > AKeyTip.size() && other.compare(0, AKeyTip.size(), AKeyTip) == 0) return true;
  }
  return false;
}

// One pass over the list; answers whether it changed a key tip.
bool NumberEqualKeyTips(TqmObjectList* AList) {
  bool changed = false;
  for (int i = 0; i < AList->Count(); ++i) {
    TqmBarKeyTipData* entry = DataAt(AList, i);
    const String keyTip = entry->NormalizedKeyTip();
    std::vector<TqmBarKeyTipData*> group;
    for (int j = 0; j < AList->Count(); ++j)
      if (DataAt(AList, j)->NormalizedKeyTip() == keyTip) group.push_back(DataAt(AList, j));
    if (group.size() == 1 && !BeginsAnother(AList, i, keyTip)) continue;
    const size_t digits = IntToStr(static_cast<Int64>(group.size())).size();
    for (size_t n = 0; n < group.size(); ++n)
      group[n]->SetKeyTip(Numbered(group[n]->KeyTipInfo().KeyTip, static_cast<int>(n + 1), digits));
    changed = true;
  }
  return changed;
}

}  // namespace

void MakeKeyTipsUnique(TqmObjectList* AList) {
  if (!AList) return;
  for (int pass = 0; pass < kMaxUniquenessPasses && NumberEqualKeyTips(AList); ++pass) {
  }
}

TqmBarAccessibilityHelper* GetKeyTipContainerParentHelper(TqmBarAccessibilityHelper* AObject) {
  if (!AObject) return nullptr;
  for (TqmBarAccessibilityHelper* p = AObject->GetKeyTipParent(); p; p = p->GetKeyTipParent())
    if (p->IsKeyTipContainerObject()) return p;
  return nullptr;
}

bool TqmBarAccessibilityHelper::SupportsKeyTips(Ref<IqmBarKeyTipWindowsManager>& AKeyTipWindowsManager) {
  AKeyTipWindowsManager = nullptr;
  TqmBarAccessibilityHelper* parent = GetKeyTipParent();
  return parent && parent->SupportsKeyTips(AKeyTipWindowsManager);
}

void TqmBarAccessibilityHelper::GetKeyTipText(String& AKeyTip) {
  GetExplicitKeyTip(AKeyTip);
  if (AKeyTip.empty()) GetFallbackKeyTip(AKeyTip);
  if (AKeyTip.size() > 3) AKeyTip.resize(3);
}

void TqmBarAccessibilityHelper::GetKeyTipInfo(TqmBarKeyTipInfo& AKeyTipInfo) {
  AKeyTipInfo = TqmBarKeyTipInfo{};
  GetKeyTipText(AKeyTipInfo.KeyTip);
  AKeyTipInfo.Visible = Visible();
  AKeyTipInfo.OnExecute = [this](TObject* Sender) { ExecuteKeyTip(Sender); };
}

TqmBarKeyTipData* TqmBarAccessibilityHelper::CreateKeyTipData() {
  TqmBarKeyTipInfo info;
  GetKeyTipInfo(info);
  return NewObject<TqmBarKeyTipData>(info);
}

void TqmBarAccessibilityHelper::AddKeyTipData(TqmObjectList* AList) { AList->Add(CreateKeyTipData()); }

void TqmBarAccessibilityHelper::AddChildrenKeyTipData(TqmObjectList* AList) {
  if (!Visible()) return;
  for (Integer i = 0; i < ChildCount(); ++i) {
    TqmBarAccessibilityHelper* child = InternalGetChild(i);
    if (!child) continue;
    if (child->Selectable())
      child->AddKeyTipData(AList);
    else
      child->AddChildrenKeyTipData(AList);
  }
}

void TqmBarAccessibilityHelper::CollectKeyTipsData(TqmObjectList* AList) {
  AddChildrenKeyTipData(AList);
  MakeKeyTipsUnique(AList);
}

void TqmBarAccessibilityHelper::HandleKeyTipsEscape() {
  TqmBarNavigationController* controller = GetBarNavigationController();
  if (!controller) return;
  if (TqmBarAccessibilityHelper* container = GetKeyTipContainerParentHelper(this)) {
    controller->SetKeyTipsShowingState(Ref<IqmBarAccessibilityHelper>(container));
    controller->ChangeSelectedObject(Ref<IqmBarAccessibilityHelper>(this));
  } else {
    controller->StopKeyboardHandling();
  }
}

}  // namespace bars
