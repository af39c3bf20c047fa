/*
 * Declares the abstract interfaces through which a provider, its item lists, its contexts and its
 * consumers reach one another, with the enumerations and string IDs they pass. A provider hands
 * out its root list as IAuxDataItems, a list hands out IAuxDataItem, and an item leads back
 * through ItemsOwner, so the tree can be walked up and down. A change is announced and completed
 * on the provider with a reason and a source, and listeners receive the same pair of values before
 * and after it. Further abilities such as editing, ID search, text, images and drawing have
 * interfaces and identifiers of their own, so an implementer can offer some without the others.
 */
#pragma once
// The data-provider contract: a provider keeps a tree of items (with IDs
// and sub-item lists) and named contexts; consumers attach to it, follow
// its changes and carry services such as item selection and a flat view of
// the tree. The interfaces are the ones every part of the framework speaks;
// a provider implements its side of them.

#include <vector>

#include "platform/rtl/Forward.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Forward.h"
#include "support/Forward.h"
#include "support/Types.h"

namespace support {

// The three narrower classes derive from EAuxDataProvider, so a handler for that class also
// catches consumer, item and context errors, and a handler for EAuxException catches all four.
QM_EXCEPTION(EAuxDataProvider, EAuxException)
QM_EXCEPTION(EAuxDataConsumer, EAuxDataProvider)
QM_EXCEPTION(EAuxDataItems, EAuxDataProvider)
QM_EXCEPTION(EAuxDataContexts, EAuxDataProvider)

enum TDataProviderChangeReason : uint8_t {
  // The values count up from 0, so pcrAdd is 0 and pcrFullRefresh is 8. A new reason put in the
  // middle would renumber those after it.
  pcrAdd,
  pcrDelete,
  pcrUpdateItem,
  pcrUpdateItems,
  pcrDestroy,
  // The context reasons are separate from the item ones, so a listener can tell a change of
  // contexts from a change of the tree by the reason alone, before it looks at the source.
  pcrContextAdd,
  pcrContextDelete,
  pcrContextUpdate,
  pcrFullRefresh
};

// These are elements of the set TProviderDrawStates, so several can hold at once, such as
// pdsSelected together with pdsFocused. The set relies on values that start at 0 and have no gaps.
enum TProviderDrawState : uint8_t { pdsSelected, pdsGrayed, pdsDisabled, pdsChecked, pdsFocused, pdsDefault, pdsHot };
}  // namespace support
// A template declared outside support cannot be specialized from inside it, so the namespace
// closes here and opens again below. The specialization also has to come before the set type is
// first instantiated, or the set would be built on the general traits.
template <>
struct TSetTraits<support::TProviderDrawState> {
  // One more than the last enumerator: pdsHot is 6, which makes 7. An enumerator added to
  // TProviderDrawState needs this number raised with it.
  static constexpr int Count = 7;
};
namespace support {
using TProviderDrawStates = TSet<TProviderDrawState>;

// A separate type from the provider's reasons: although both start at 0, the compiler does not
// convert one enumeration to the other, so the two cannot be mixed up in a call.
enum TAuxDataConsumerChangeReason : uint8_t {
  ccrProviderSelect,
  ccrProviderChange,
  ccrViewChange,
  ccrContextChange,
  ccrOther
};

using TAuxDataItemID = String;
using TAuxDataContextID = String;

// Item and context paths separate their segments by "\\" or "/".
inline bool IsPathSeparator(Char c) { return c == u'\\' || c == u'/'; }

// Whether two GUIDs are the same.
inline bool SameGUID(const TGUID& a, const TGUID& b) { return IsEqualGUID(a, b); }

struct IAuxDataProvider : virtual IInterface {
  QM_IID(IAuxDataProvider, "{62A7A17D-1E21-427E-861D-C92FBB9B09A6}")
  virtual void AddChangeListener(const Ref<IAuxDataProviderNotify>& listener) = 0;
  // Takes the listener itself and no token, so whoever attached it has to be able to produce the
  // same reference again to detach it.
  virtual void RemoveChangeListener(const Ref<IAuxDataProviderNotify>& listener) = 0;
  virtual Ref<IAuxDataItems> RootItemList() = 0;
  // Opens a change that CompleteChange closes. No handle links the two calls, so the caller keeps
  // the reason and the source and passes them again at the end.
  virtual void AnnounceChange(TDataProviderChangeReason reason, const Ref<IInterface>& source) = 0;
  virtual void CompleteChange(TDataProviderChangeReason reason, const Ref<IInterface>& source) = 0;
  // The service classes consumers of this provider carry.
  virtual std::vector<TClass> ConsumerServiceClasses() = 0;
  // Consumers go in as plain IInterface references, so what CurrentConsumer returns has to be
  // queried for a more specific interface before use. Contexts are typed and need no such query.
  virtual void PushConsumer(const Ref<IInterface>& consumer) = 0;
  virtual Ref<IInterface> CurrentConsumer() = 0;
  // Returns nothing, as PopContext does; a caller that still needs the entry reads CurrentConsumer
  // or CurrentContext first.
  virtual void PopConsumer() = 0;
  virtual void PushContext(const Ref<IAuxDataContext>& context) = 0;
  virtual Ref<IAuxDataContext> CurrentContext() = 0;
  virtual void PopContext() = 0;
};

// The provider comes as an argument in both change calls, so one listener object can be attached
// to several providers and still tell them apart.
struct IAuxDataProviderNotify : virtual IInterface {
  QM_IID(IAuxDataProviderNotify, "{5B9D1847-6D35-4D9C-8BC2-2054997AB120}")
  virtual void BeforeProviderChange(const Ref<IAuxDataProvider>& provider, TDataProviderChangeReason reason,
                                    const Ref<IInterface>& source) = 0;
  // Has the same parameters as BeforeProviderChange, so a listener can match the two calls by
  // reason and source, for example to restore afterwards what it put aside before.
  virtual void AfterProviderChange(const Ref<IAuxDataProvider>& provider, TDataProviderChangeReason reason,
                                   const Ref<IInterface>& source) = 0;
  virtual Ref<IAuxDataConsumer> NotifiedConsumer() = 0;
};

struct IAuxDataItems : virtual IInterface {
  QM_IID(IAuxDataItems, "{93747660-24FB-4294-BF4E-C7F88EA23983}")
  virtual Integer ItemCount() = 0;
  virtual Ref<IAuxDataItem> ItemAt(Integer index) = 0;
  virtual Ref<IAuxDataItem> FindItemByPath(const String& path) = 0;
  virtual Ref<IAuxDataItem> ItemAtIndexPath(const std::vector<Integer>& indexes) = 0;
  virtual Ref<IAuxDataItem> ParentItem() = 0;
  virtual Ref<IAuxDataProvider> OwningProvider() = 0;
  // A bare pointer that holds no reference, unlike the Ref results; the caller keeps the interface
  // reference for as long as it uses the object.
  virtual TObject* ImplementingObject() = 0;
  virtual bool IsDynamicList() = 0;
  // Items have a method of the same signature, so word of a context that is going away can be
  // passed from a list to its items.
  virtual void NotifyContextDestroying(const Ref<IAuxDataContext>& context) = 0;
};

// Editing is kept apart from IAuxDataItems, so a list can offer reading without offering changes.
struct IAuxDataItemsManagement : virtual IInterface {
  QM_IID(IAuxDataItemsManagement, "{76611CC0-9DCD-4394-8B6E-1ADEF1942BC3}")
  virtual Ref<IAuxDataItem> AdoptItem(const Ref<IAuxDataItem>& item) = 0;
  // Takes no item and leaves creating one to the list, whereas AdoptItem is given an existing
  // item. Both return a reference, and the caller should carry on with that one instead of
  // assuming it equals what it passed in.
  virtual Ref<IAuxDataItem> NewItem() = 0;
  virtual void ClearItems() = 0;
  virtual void DeleteItemAt(Integer index) = 0;
  // The reference is not const, so an implementation can reset the caller's variable while it
  // removes the item. The caller has to pass a variable and should not rely on its value
  // afterwards.
  virtual void RemoveItem(Ref<IAuxDataItem>& item) = 0;
};

struct IAuxDataIDSearch : virtual IInterface {
  QM_IID(IAuxDataIDSearch, "{0F5BDC79-893B-45C9-94E9-C2B2FD4ABFE7}")
  virtual Ref<IAuxDataItem> SearchID(const TAuxDataItemID& id, bool recursive) = 0;
};

// ItemsOwner is the list above the item, not one below it; no method here returns sub-items.
struct IAuxDataItem : virtual IInterface {
  QM_IID(IAuxDataItem, "{C965CF64-A1F2-44A4-B856-3A4EC6B693E1}")
  virtual Ref<IAuxDataItems> ItemsOwner() = 0;
  // The position holds for the owner's present content. A stored index can go stale once siblings
  // are added or deleted, so it is better asked for anew.
  virtual Integer IndexInOwner() = 0;
  virtual TObject* ImplementingObject() = 0;
  virtual TAuxDataItemID ItemIdentifier() = 0;
  virtual void NotifyContextDestroying(const Ref<IAuxDataContext>& context) = 0;
  virtual bool IsAncestorOf(const Ref<IAuxDataItem>& item, bool directOnly) = 0;
  // To be asked before deleting: DeleteItemAt and RemoveItem return nothing, so their result
  // cannot report a refusal.
  virtual bool MayBeDeleted() = 0;
};

struct IAuxDataContextSensitive : virtual IInterface {
  QM_IID(IAuxDataContextSensitive, "{7067F5C1-05DC-4DAC-A595-AF9151695FBB}")
  virtual void RevertToAncestor() = 0;
  virtual bool IsEqualToAncestor() = 0;
};

struct IAuxDataConsumer : virtual IInterface {
  QM_IID(IAuxDataConsumer, "{B2F18D03-F615-4AA2-A51A-74D330C05C0E}")
  virtual TComponent* OwnerComponent() = 0;
  virtual bool HasAttribute(Integer attribute) = 0;
};

struct IAuxDataConsumerProvider : virtual IInterface {
  QM_IID(IAuxDataConsumerProvider, "{1F01D2E5-2ACB-4B84-AFE6-67E563FB470B}")
  virtual Ref<IAuxDataProvider> ProviderIntf() = 0;
};

// The selection is a single item: one reference goes in and one comes out, so several selected
// items cannot be expressed through this interface.
struct IAuxDataConsumerItemSelect : virtual IInterface {
  QM_IID(IAuxDataConsumerItemSelect, "{F11554AE-263D-4C04-BCDB-79F04DE89609}")
  virtual Ref<IAuxDataItem> GetItemIntf() = 0;
  virtual void SetItemIntf(const Ref<IAuxDataItem>& item) = 0;
};

// The server side of a consumer link; the framework only tells a server
// that the consumer's provider changed.
struct IAuxDataConsumerServerNotify : virtual IInterface {
  QM_IID(IAuxDataConsumerServerNotify, "{636CF1CD-6A5A-414F-9506-EAC461202119}")
  virtual void ServerProviderChanged(const Ref<IAuxDataConsumerClientNotify>& client) = 0;
};

// The client's side of the link. The methods name the server they are called for, so a client
// linked to more than one server can tell which of them changed the item, joined or left.
struct IAuxDataConsumerClientNotify : virtual IInterface {
  QM_IID(IAuxDataConsumerClientNotify, "{D1AAAFDF-BEB1-44DB-B8D8-A60080CEF3C7}")
  virtual void ItemChangedByServer(const Ref<IAuxDataConsumerServerNotify>& server, const Ref<IAuxDataItem>& item) = 0;
  virtual void ServerLinked(const Ref<IAuxDataConsumerServerNotify>& server) = 0;
  virtual void ServerUnlinked(const Ref<IAuxDataConsumerServerNotify>& server) = 0;
};

// Walking up from a context alternates two calls: OwnerContexts gives the collection that holds
// it, and AncestorContext gives the context above that collection.
struct IAuxDataContexts : virtual IInterface {
  QM_IID(IAuxDataContexts, "{BA5DC787-29C6-40FA-9542-F0A1E92A2B30}")
  virtual Ref<IAuxDataProvider> ContextsProvider() = 0;
  virtual Ref<IAuxDataContext> AncestorContext() = 0;
  virtual Integer ContextCount() = 0;
  virtual Ref<IAuxDataContext> ContextAt(Integer index) = 0;
  virtual Ref<IAuxDataContext> FindContextByPath(const String& path) = 0;
  virtual Integer IndexOfContext(const Ref<IAuxDataContext>& context) = 0;
};

struct IAuxDataContextsManager : virtual IInterface {
  QM_IID(IAuxDataContextsManager, "{A94D62CA-F9B4-4DAA-9091-86D01A962BB1}")
  virtual Ref<IAuxDataContext> AddContext(const Ref<IAuxDataContext>& context) = 0;
  virtual Ref<IAuxDataContext> NewContext() = 0;
  // Takes a const reference, unlike RemoveItem for items, so the caller's own variable stays set
  // after the deletion and has to be released by the caller.
  virtual void DeleteContext(const Ref<IAuxDataContext>& context) = 0;
  virtual void ClearContexts() = 0;
};

struct IAuxDataContext : virtual IInterface {
  QM_IID(IAuxDataContext, "{F226D92A-3493-4EF8-9CE6-037357EB0CEA}")
  virtual TObject* ImplementingObject() = 0;
  virtual Ref<IAuxDataContexts> OwnerContexts() = 0;
  virtual TAuxDataContextID ContextName() = 0;
  virtual bool MayBeDeleted() = 0;
};

// The name has the ID type, so an ID or path that a caller stored before Rename may no longer find
// the context.
struct IAuxDataContextManager : virtual IInterface {
  QM_IID(IAuxDataContextManager, "{530367D8-601C-4E36-B5F0-357160497C50}")
  virtual void Rename(const TAuxDataContextID& name) = 0;
};

using TDynIntegerArray = std::vector<Integer>;

// A consumer's flat view of the provider's item tree: one row per shown
// item, in display order. Rows are numbered from 0.
struct IAuxDataConsumerViewList : virtual IInterface {
  QM_IID(IAuxDataConsumerViewList, "{F3A78F68-D998-4877-8C73-1E0D2987808D}")
  virtual Integer AutoExpandLevel() = 0;
  virtual void SetAutoExpandLevel(Integer value) = 0;
  virtual bool ExpandOnNewItem() = 0;
  virtual void SetExpandOnNewItem(bool value) = 0;
  virtual Integer LevelIndent() = 0;
  virtual void SetLevelIndent(Integer value) = 0;
  virtual void RebuildRows() = 0;
  virtual void ExpandTreeTo(const Ref<IAuxDataItem>& item) = 0;
  // Opening an item adds rows and closing it takes rows away, so the numbers after it move. If row
  // 2 opens to show three children, the item that was row 3 becomes row 6. Row numbers held across
  // this call have to be looked up again, for example with IndexOfItem.
  virtual void ToggleItem(Integer index) = 0;
  virtual Integer IndexOfItem(const Ref<IAuxDataItem>& item) = 0;
  virtual Integer IndexOfID(const TAuxDataItemID& id) = 0;
  virtual Integer ChildIndexOfItem(const Ref<IAuxDataItem>& item) = 0;
  virtual Integer ChildIndexOfID(const TAuxDataItemID& id) = 0;
  virtual Ref<IAuxDataItem> Item(Integer index) = 0;
  virtual Integer ItemLevel(Integer index) = 0;
  virtual bool ItemIsExpanded(Integer index) = 0;
  virtual bool ItemHasChildren(Integer index) = 0;
  virtual Ref<IAuxDataItem> ItemParent(Integer index) = 0;
  // Gives as a row number what ItemParent gives as an item; ItemSibling and ItemSiblingIndex form
  // the same kind of pair.
  virtual Integer ItemParentIndex(Integer index) = 0;
  virtual Ref<IAuxDataItem> ItemSibling(Integer index) = 0;
  virtual Integer ItemSiblingIndex(Integer index) = 0;
  virtual Ref<IAuxDataItem> SubItem(const Ref<IAuxDataItem>& parent, Integer index) = 0;
  // The overloads take the parent as an item or as its row. An integer literal matches this form
  // exactly, so SubItem(0, 1) asks about row 0 and not about a null parent.
  virtual Ref<IAuxDataItem> SubItem(Integer parent, Integer index) = 0;
  virtual Integer SubItemIndex(const Ref<IAuxDataItem>& parent, Integer index) = 0;
  virtual Integer SubItemIndex(Integer parent, Integer index) = 0;
  virtual TDynIntegerArray ItemGroupInfo(Integer index) = 0;
  // Valid row numbers run from 0 to Count() - 1.
  virtual Integer Count() = 0;
};

// Asked for by identifier only: an item that does something when selected.
struct IAuxDataItemActivation : virtual IInterface {
  QM_IID(IAuxDataItemActivation, "{86859A20-560D-4E9A-AC8B-2457789451B0}")
  virtual void Activate(TComponent* owner) = 0;
};

// Display states of items: 0 hides an item (and everything below it).
struct IAuxDataConsumerVisibility : virtual IInterface {
  QM_IID(IAuxDataConsumerVisibility, "{09EBDED8-502E-4C2E-9842-312850FF3358}")
  virtual Byte ItemVisibility(const Ref<IAuxDataItem>& item) = 0;
};
// The item's own answer. The consumer's interface above takes the item as an argument, so there
// one consumer can rate an item differently from another.
struct IAuxDataItemVisibility : virtual IInterface {
  QM_IID(IAuxDataItemVisibility, "{5BD81E0B-DAD2-4560-943A-205E0FF2A97F}")
  virtual Byte Visibility() = 0;
};

// The text of an item, through an extension.
struct IAuxDataItemText : virtual IInterface {
  QM_IID(IAuxDataItemText, "{94FA56D9-281B-4252-B46D-15E7BADA70DA}")
  virtual String ReadText() = 0;
  virtual void WriteText(const String& value) = 0;
  // WriteText returns nothing, so a caller learns here, beforehand, whether the text accepts
  // changes.
  virtual bool IsEditable() = 0;
};

// The image indexes of an item.
struct IAuxDataItemImage : virtual IInterface {
  QM_IID(IAuxDataItemImage, "{6425D73A-90CF-42ED-9AB2-63125A4C0774}")
  virtual TAlignment GetAlignment() = 0;
  virtual void SetAlignment(TAlignment value) = 0;
  virtual Integer GetImageIndex() = 0;
  virtual void SetImageIndex(Integer value) = 0;
  virtual Integer GetSelectedIndex() = 0;
  virtual void SetSelectedIndex(Integer value) = 0;
};

// The image lists of an item list; the lists are borrowed.
struct IAuxDataItemsImages : virtual IInterface {
  QM_IID(IAuxDataItemsImages, "{735755A6-AD11-460C-B985-46464D73EDBC}")
  virtual TCustomImageList* GetDisabledImages() = 0;
  virtual void SetDisabledImages(TCustomImageList* value) = 0;
  virtual TCustomImageList* GetHotImages() = 0;
  virtual void SetHotImages(TCustomImageList* value) = 0;
  virtual TCustomImageList* GetImages() = 0;
  virtual void SetImages(TCustomImageList* value) = 0;
};

// Draws and measures the items of a list.
struct IAuxDataItemsRenderer : virtual IInterface {
  QM_IID(IAuxDataItemsRenderer, "{4EA490F4-7CCF-44A1-AA26-5320CDE9FAFC}")
  virtual void DrawItemAt(TCanvas* canvas, TRect& rect, Integer index, TProviderDrawStates state) = 0;
  // Text sizes depend on the font and resolution of the canvas, so an item should be measured on
  // the canvas, and with the font, it will be drawn with.
  virtual TSize MeasureItemAt(TCanvas* canvas, Integer index) = 0;
  // Draws by item reference where DrawItemAt goes by index. The rectangle is not const in either,
  // so a caller that needs the original bounds afterwards keeps a copy.
  virtual void DrawDataItem(TCanvas* canvas, TRect& rect, const Ref<IAuxDataItem>& item,
                            TProviderDrawStates state) = 0;
  virtual TSize MeasureDataItem(TCanvas* canvas, const Ref<IAuxDataItem>& item) = 0;
  virtual TSize AverageItemSize(TCanvas* canvas) = 0;
};

// Asked for by identifier only: an item that draws and measures itself.
struct IAuxDataItemSelfPainter : virtual IInterface {
  QM_IID(IAuxDataItemSelfPainter, "{9E877A0D-01C2-4204-AA74-84D6516BBEB9}")
  virtual void Draw(TCanvas* canvas, TRect& rect, TProviderDrawStates state) = 0;
  virtual TSize Measure(TCanvas* canvas) = 0;
};

}  // namespace support
