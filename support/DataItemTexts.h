#pragma once
// The text and image extensions of data items: a plain text, one that can
// be made read-only, one that differs per context, and the image indexes.
// Every change of a value is announced to the item's provider before and
// reported after.

#include <unordered_map>

#include "platform/vcl/Controls.h"
#include "support/DataItems.h"

namespace support {

class TAuxBaseDataItemTextImpl : public TAuxDataItemAggregatedObject, public virtual IAuxDataItemText {
  QM_CLASS(TAuxBaseDataItemTextImpl, TAuxDataItemAggregatedObject)
  QM_INTERFACES(IAuxDataItemText)
 public:
  using TAuxDataItemAggregatedObject::TAuxDataItemAggregatedObject;
};

class TAuxDataItemTextImpl : public TAuxBaseDataItemTextImpl {
  QM_CLASS(TAuxDataItemTextImpl, TAuxBaseDataItemTextImpl)
 public:
  using TAuxBaseDataItemTextImpl::TAuxBaseDataItemTextImpl;
  const String& Text() const { return FText; }
  void SetText(const String& value);
  String ReadText() override { return FText; }
  void WriteText(const String& value) override { SetText(value); }
  bool IsEditable() override { return true; }

 private:
  String FText;
  String TextValue() const { return FText; }

};

class TAuxDataItemBlockableTextImpl : public TAuxDataItemTextImpl {
  QM_CLASS(TAuxDataItemBlockableTextImpl, TAuxDataItemTextImpl)
 public:
  using TAuxDataItemTextImpl::TAuxDataItemTextImpl;
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // Read-only stops editing by the user, not the program's writes.
  bool IsEditable() override { return !FReadOnly; }

 private:
  bool FReadOnly = false;

};

// A text of its own for each context that was given one; a context without
// reads its nearest ancestor's, and the plain text when none has one.
class TAuxDataItemContextTextImpl : public TAuxDataItemTextImpl, public virtual IAuxDataContextSensitive {
  QM_CLASS(TAuxDataItemContextTextImpl, TAuxDataItemTextImpl)
  QM_INTERFACES(IAuxDataContextSensitive)
 public:
  using TAuxDataItemTextImpl::TAuxDataItemTextImpl;
  String ReadText() override;
  void WriteText(const String& value) override;
  bool IsEditable() override { return true; }
  void RevertToAncestor() override;
  bool IsEqualToAncestor() override;
  // The context's own text goes with it.
  void NotifyContextDestroying(const Ref<IAuxDataContext>& context) override;
  Integer ContextTextCount() const { return static_cast<Integer>(FContextStrings.size()); }

 private:
  Ref<IAuxDataContext> CurrentContext();

  // By the context's serial (see TAuxBaseDataContext::Serial).
  std::unordered_map<uint64_t, String> FContextStrings;
};

class TAuxBaseDataItemImageImpl : public TAuxDataItemAggregatedObject, public virtual IAuxDataItemImage {
  QM_CLASS(TAuxBaseDataItemImageImpl, TAuxDataItemAggregatedObject)
  QM_INTERFACES(IAuxDataItemImage)
 public:
  using TAuxDataItemAggregatedObject::TAuxDataItemAggregatedObject;
};

class TAuxDataItemImageImpl : public TAuxBaseDataItemImageImpl {
  QM_CLASS(TAuxDataItemImageImpl, TAuxBaseDataItemImageImpl)
 public:
  using TAuxBaseDataItemImageImpl::TAuxBaseDataItemImageImpl;
  TAlignment GetAlignment() override { return FAlignment; }
  void SetAlignment(TAlignment value) override;
  Integer GetImageIndex() override { return FImageIndex; }
  void SetImageIndex(Integer value) override;
  Integer GetSelectedIndex() override { return FSelectedIndex; }
  void SetSelectedIndex(Integer value) override;

 private:
  TAlignment FAlignment = taLeftJustify;
  Integer FImageIndex = 0;
  Integer FSelectedIndex = 0;
  TAlignment AlignmentValue() const { return FAlignment; }
  Integer ImageIndexValue() const { return FImageIndex; }
  Integer SelectedIndexValue() const { return FSelectedIndex; }

};

}  // namespace support
