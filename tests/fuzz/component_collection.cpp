// Reads arbitrary bytes as a streamed item list into a component
// collection of a parent on a form, with one item there before, so that
// reading into existing and new items, item names, and a published
// integer are reached. Malformed data may raise EReadError; anything else
// (another exception, a crash, a leak, a hang) is a fault, and so is a
// collection left with wrong indexes or a repeated ID.

#include <cstddef>
#include <cstdint>
#include <set>

#include "kit/core/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "tests/fuzz/Check.h"

namespace {

class TFuzzItem : public kit::TwkComponentCollectionItem {
  QM_CLASS(TFuzzItem, kit::TwkComponentCollectionItem)
 public:
  using kit::TwkComponentCollectionItem::TwkComponentCollectionItem;
  kit::TwkComponentCollection* CollectionOfParent(TComponent* AParent) override;
  Integer Value() const { return FValue; }
  void SetValue(Integer value) { FValue = value; }

 private:
  Integer FValue = 0;
};

class TFuzzParent : public TComponent {
  QM_CLASS(TFuzzParent, TComponent)
 public:
  explicit TFuzzParent(TComponent* owner)
      : TComponent(owner), Items(MakeOwned<kit::TwkComponentCollection>(this, TFuzzItem::StaticClass())) {}
  TOwned<kit::TwkComponentCollection> Items;
};

kit::TwkComponentCollection* TFuzzItem::CollectionOfParent(TComponent* AParent) {
  auto* parent = dynamic_cast<TFuzzParent*>(AParent);
  return parent ? parent->Items.get() : nullptr;
}

void CheckConsistent(kit::TwkComponentCollection* items) {
  std::set<Integer> ids;
  for (Integer i = 0; i < items->Count(); ++i) {
    kit::TwkComponentCollectionItem* item = items->Items(i);
    Check(item->Index() == i, "an item's index is its position");
    Check(item->Collection() == items, "an item knows its collection");
    Check(ids.insert(item->ID()).second, "no two items share an ID");
  }
}

}  // namespace

QM_CLASS_INFO(TFuzzItem, "component_collection") {
  d.Property(u"Value", &TFuzzItem::Value, &TFuzzItem::SetValue).Default(0);
}
QM_CLASS_IMPL(TFuzzParent)

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  if (size) in->WriteBuffer(data, static_cast<Integer>(size));
  in->SetPosition(0);
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  auto* parent = NewObject<TFuzzParent>(form.get());
  parent->SetName(u"P1");
  parent->Items->Add();
  try {
    TOwned<TReader> reader = MakeOwned<TReader>(in.get());
    parent->Items->ReadCollectionData(reader.get());
  } catch (const EReadError&) {
  }
  CheckConsistent(parent->Items.get());
  return 0;
}
