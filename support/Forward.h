/*
 * Makes the library's type names known without their definitions, which breaks the circles between
 * headers that refer to one another. DataProviderIntf.h includes it for that reason. A source that
 * calls a member, derives from a type or needs its size still has to include the header named
 * above the group.
 */
#pragma once
// Forward declarations of the support library's classes, records and
// interfaces, for headers that need only a pointer or a reference.

namespace support {

// Base.h
class ESupError;
class ESupInternalError;

// DataConsumer.h
class TAuxDataConsumer;
class TAuxDataConsumerAggregatedObject;
class TAuxDataConsumerItemSelect;

// DataConsumerViewList.h
struct TViewListItem;
// The keyword should match the definition, as with the struct above and the class here: under the
// Visual C++ ABI, class and struct give different decorated names, so a mismatch can end in a link
// error.
class TAuxCustomDataConsumerViewList;
class TAuxDataConsumerViewList;

// DataContexts.h
class TAuxBaseDataContexts;
class TAuxDataContexts;
class TAuxBaseDataContextsManager;
class TAuxBaseDataContext;
class TAuxDataContext;
class TAuxManagedDataContext;
class TAuxFixedDataContext;

// DataItems.h
class TAuxBaseDataItem;
class TAuxBaseDataItems;
class TAuxDataItemsList;
class TAuxDataItemAggregatedObject;
class TAuxDataItemsAggregatedObject;
class TAuxBaseDataItemSubItems;
class TAuxBaseDataItemsManagement;
class TAuxBaseDataItemsListManagement;

// DataPersistent.h
class TExtensibleInterfacedPersistent;
class TAggregatedPersistent;
class TAggregatedPersistentEx;

// DataProviderIntf.h
class EAuxDataProvider;
// A forward declaration shows no base class. Code that sees only this name cannot convert an
// EAuxDataConsumer to EAuxDataProvider.
class EAuxDataConsumer;
class EAuxDataItems;
class EAuxDataContexts;
// The interfaces return one another: RootItemList here gives an IAuxDataItems, whose
// OwningProvider gives an IAuxDataProvider. No order of definitions would work without the names
// being known first.
struct IAuxDataProvider;
struct IAuxDataProviderNotify;
struct IAuxDataItems;
struct IAuxDataItemsManagement;
struct IAuxDataIDSearch;
struct IAuxDataItem;
struct IAuxDataContextSensitive;
struct IAuxDataConsumer;
struct IAuxDataConsumerProvider;
struct IAuxDataConsumerItemSelect;
struct IAuxDataConsumerServerNotify;
struct IAuxDataConsumerClientNotify;
struct IAuxDataContexts;
struct IAuxDataContextsManager;
struct IAuxDataContext;
struct IAuxDataContextManager;
struct IAuxDataConsumerViewList;
struct IAuxDataItemActivation;
struct IAuxDataConsumerVisibility;
struct IAuxDataItemVisibility;

// LinkLabelParser.h
struct TElement;
struct IElementEnumerator;
class TElementEnumerator;
struct IDynamicNodeHandler;
struct IParser;
class TDefaultParser;

// LinkLabelTools.h
class EGenericToolsError;
class TStaticObject;
class TStringTools;
class TGraphicTools;
class TRectList;

// LinkLabelTree.h
class ENodeError;
struct TSpaceInfo;
struct TWordInfo;
struct INodeEnumerator;
struct IRectEnumerator;
class TNode;
class TParentNode;
class TAreaNode;
class TStyleNode;
class TColorNode;
// With these names alone the compiler knows no relation between TLinkNode and TNode, so casts up
// or down the node classes need the full definitions.
class TLinkNode;
class TDynamicNode;
class TRootNode;
class TStringNode;
class TActionNode;
class TUnknownNode;
class TTopLevelNodeEnumerator;
class TRectEnumerator;
class TNodeTree;

// RTTI.h
struct TTypeListItem;

// Registry.h
struct TRootKey;

// Synch.h
class ESupMutexError;
class TSupDispatcherObject;
class TSupMutex;
class TSupCriticalSection;
class TSupIntfCriticalSection;

// SysInfo.h
struct TSystemInfoFlags;

// SysUtils.h
class ESharedMemError;

// Types.h
class EAuxException;

// UnitVersioning.h
struct TUnitVersionInfo;
class TUnitVersion;
class TUnitVersioningModule;
class TCustomUnitVersioningProvider;
class TUnitVersioning;

// Units.h
struct TVersionedUnit;

// Win32.h
class ESupWin32Error;

}  // namespace support
