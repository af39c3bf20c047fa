#pragma once
// Forward declarations of the run-time library's classes, for headers that
// need only a pointer or a reference. Templates (TList<>, TObjectList<>,
// TDictionary<>, TSet<>, Ref<>, ...) are left out: their default arguments
// may be given once only, so they are had from their own headers.

// Objects, exceptions, interfaces
class TObject;
class TPersistent;
class Exception;
struct TGUID;
struct IInterface;
class TInterfacedObject;
class TNoRefCountObject;
class TAggregatedObject;
class TContainedObject;
class TInterfaceList;

// Components and collections
class TComponent;
class TFiler;
class TReader;
class TWriter;
class TCollection;
class TCollectionItem;
class TOwnedCollection;
class TBasicAction;
class TBasicActionLink;

// Strings, encodings, streams
class TStrings;
class TStringList;
class TEncoding;
class TStream;
class THandleStream;
class TFileStream;
class TCustomMemoryStream;
class TMemoryStream;
class TBytesStream;
class TStringStream;
class TResourceStream;
class TBinaryReader;
class TBinaryWriter;

// Ini files
class TCustomIniFile;
class TMemIniFile;
class TIniFile;

// Threads and locks
class TThread;
class TSynchroObject;
class TCriticalSection;
class TEvent;
class TSimpleEvent;
class TMultiReadExclusiveWriteSynchronizer;

// Variants and regular expressions
class Variant;
class TCustomVariantType;
class TRegEx;
class TMatch;
class TMatchCollection;
class TGroup;
class TGroupCollection;

// Files
struct TSearchRec;

// Type information
struct TTypeInfo;
