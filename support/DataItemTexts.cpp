/*
 * Sends value changes of the extensions through the provider and resolves which text a context
 * sees. A setter goes to ChangeValue, which drops equal values, and on to ChangeItem, which finds
 * the provider through the owning item and its list and wraps the assignment in the two
 * notifications. The per-context text keeps a map from context key to string, searched from the
 * current context upwards before the plain text is used.
 */
#include "support/DataItemTexts.h"

#include "support/DataContexts.h"

namespace support {

namespace {

Ref<IAuxDataProvider> ProviderOf(TAuxDataItemAggregatedObject* extension) {
  Ref<IAuxDataItem> item = extension->OwnerItem();
  Ref<IAuxDataItems> owner = item ? item->ItemsOwner() : nullptr;
  return owner ? owner->OwningProvider() : nullptr;
}

// Runs change between the provider's announcement and completion of an
// update of the extension's item.
template <class F>
void ChangeItem(TAuxDataItemAggregatedObject* extension, F&& change) {
  Ref<IAuxDataProvider> provider = ProviderOf(extension);
  const Ref<IInterface> source(extension->OwnerItem());
  if (provider) provider->AnnounceChange(pcrUpdateItem, source);
  change();
  if (provider) provider->CompleteChange(pcrUpdateItem, source);
}

template <class T>
void ChangeValue(TAuxDataItemAggregatedObject* extension, T& field, const T& value) {
  // An equal value causes no notification: setting image index 3 where it is already 3 ends here.
  if (field == value) return;
  ChangeItem(extension, [&] { field = value; });
}

// A context's key: its serial, which no later context takes. A context of
// another implementation has none and is keyed by its address (its entry
// goes when it tells the items it is being destroyed).
uint64_t ContextKey(const Ref<IAuxDataContext>& context) {
  TObject* impl = context->ImplementingObject();
  if (auto* own = dynamic_cast<TAuxBaseDataContext*>(impl)) return own->Serial();
  // The top bit keeps address keys apart from serials below 2^63: address 0x1000 gives key
  // 0x8000000000001000. The context must not be null.
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(impl)) | (uint64_t{1} << 63);
}

}  // namespace

void TAuxDataItemTextImpl::SetText(const String& value) { ChangeValue(this, FText, value); }

void TAuxDataItemBlockableTextImpl::SetReadOnly(bool value) { ChangeValue(this, FReadOnly, value); }

// ---------------------------------------------------------------------------
// TAuxDataItemContextTextImpl

Ref<IAuxDataContext> TAuxDataItemContextTextImpl::CurrentContext() {
  Ref<IAuxDataProvider> provider = ProviderOf(this);
  return provider ? provider->CurrentContext() : nullptr;
}

String TAuxDataItemContextTextImpl::ReadText() {
  Ref<IAuxDataContext> context = CurrentContext();
  // With contexts C, its ancestor B and B's ancestor A, and an entry for A alone, the search
  // misses C and B and returns A's text. An entry with an empty string still counts as found.
  while (context) {
    if (auto it = FContextStrings.find(ContextKey(context)); it != FContextStrings.end()) return it->second;
    Ref<IAuxDataContexts> owner = context->OwnerContexts();
    context = owner ? owner->AncestorContext() : nullptr;
  }
  return Text();
}

void TAuxDataItemContextTextImpl::WriteText(const String& value) {
  Ref<IAuxDataContext> context = CurrentContext();
  if (!context) {
    SetText(value);
    return;
  }
  // ReadText includes inherited text, so writing what an ancestor already supplies makes no entry
  // and the context goes on following it. A context with its own "B" under an ancestor's "A" does
  // store "A" when given it; RevertToAncestor is what removes the entry.
  if (value == ReadText()) return;
  ChangeItem(this, [&] { FContextStrings[ContextKey(context)] = value; });
}

void TAuxDataItemContextTextImpl::RevertToAncestor() {
  Ref<IAuxDataContext> context = CurrentContext();
  if (!context) return;
  auto it = FContextStrings.find(ContextKey(context));
  if (it == FContextStrings.end()) return;
  ChangeItem(this, [&] { FContextStrings.erase(it); });
}

bool TAuxDataItemContextTextImpl::IsEqualToAncestor() {
  Ref<IAuxDataContext> context = CurrentContext();
  // Tests for an entry, not for equal texts: a stored copy of the ancestor's text still gives
  // false.
  return !context || !FContextStrings.contains(ContextKey(context));
}

void TAuxDataItemContextTextImpl::NotifyContextDestroying(const Ref<IAuxDataContext>& context) {
  // Erases without a notification. For a context keyed by address this must come before the
  // address is reused, or the new context would read the old text.
  if (context) FContextStrings.erase(ContextKey(context));
}

// ---------------------------------------------------------------------------
// TAuxDataItemImageImpl

void TAuxDataItemImageImpl::SetAlignment(TAlignment value) { ChangeValue(this, FAlignment, value); }
void TAuxDataItemImageImpl::SetImageIndex(Integer value) { ChangeValue(this, FImageIndex, value); }
void TAuxDataItemImageImpl::SetSelectedIndex(Integer value) { ChangeValue(this, FSelectedIndex, value); }

}  // namespace support

QM_CLASS_IMPL(support::TAuxBaseDataItemTextImpl)

QM_CLASS_INFO(support::TAuxDataItemTextImpl, "AuxDataProviderImpl") {
  d.Property(u"Text", &TAuxDataItemTextImpl::TextValue, &TAuxDataItemTextImpl::SetText);
}

QM_CLASS_INFO(support::TAuxDataItemBlockableTextImpl, "AuxDataProviderImpl") {
  d.Property(u"ReadOnly", &TAuxDataItemBlockableTextImpl::ReadOnly, &TAuxDataItemBlockableTextImpl::SetReadOnly)
      .Default(0);
}

QM_CLASS_IMPL(support::TAuxDataItemContextTextImpl)

QM_CLASS_IMPL(support::TAuxBaseDataItemImageImpl)

QM_CLASS_INFO(support::TAuxDataItemImageImpl, "AuxDataProviderImpl") {
  // The defaults here agree with the initial values of the fields; change both together.
  d.Property(u"Alignment", &TAuxDataItemImageImpl::AlignmentValue, &TAuxDataItemImageImpl::SetAlignment).Default(0);
  d.Property(u"ImageIndex", &TAuxDataItemImageImpl::ImageIndexValue, &TAuxDataItemImageImpl::SetImageIndex)
      .Default(0);
  d.Property(u"SelectedIndex", &TAuxDataItemImageImpl::SelectedIndexValue,
             &TAuxDataItemImageImpl::SetSelectedIndex)
      .Default(0);
}
