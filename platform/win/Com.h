#pragma once
// COM in the process: apartments counted per thread, in-process class
// factories, task memory and BSTRs, streams over global memory, and the
// data-transfer interfaces (formats, storage media, data objects, format
// enumerators, advise holders) that the clipboard and drag and drop speak.
//
// Everything here stays inside one process: there are no proxies, no
// marshalling and no out-of-process servers, so the class registry holds
// only factories that code of this process registered.

#include "platform/rtl/Interfaces.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/WinTypes.h"

using Largeint = Int64;
using LargeUInt = UInt64;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using CLSID = TGUID;
using IID = TGUID;
using REFCLSID = const TGUID&;
using REFIID = const TGUID&;
using CLIPFORMAT = WORD;
using HENHMETAFILE = HANDLE;
using HMETAFILEPICT = HANDLE;
using DISPID = LONG;
using LCID = DWORD;
using VARTYPE = WORD;

struct FILETIME {
  DWORD dwLowDateTime = 0;
  DWORD dwHighDateTime = 0;
};

// --------------------------------------------------------------------------
// Results

constexpr HRESULT MakeHResult(uint32_t v) { return static_cast<HRESULT>(v); }
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111u);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeHResult(0x800401F0u);
constexpr HRESULT RPC_E_CHANGED_MODE = MakeHResult(0x80010106u);
constexpr HRESULT DV_E_FORMATETC = MakeHResult(0x80040064u);
constexpr HRESULT DV_E_DVTARGETDEVICE = MakeHResult(0x80040065u);
constexpr HRESULT DV_E_STGMEDIUM = MakeHResult(0x80040066u);
constexpr HRESULT DV_E_STATDATA = MakeHResult(0x80040067u);
constexpr HRESULT DV_E_LINDEX = MakeHResult(0x80040068u);
constexpr HRESULT DV_E_TYMED = MakeHResult(0x80040069u);
constexpr HRESULT DV_E_CLIPFORMAT = MakeHResult(0x8004006Au);
constexpr HRESULT DV_E_DVASPECT = MakeHResult(0x8004006Bu);
constexpr HRESULT DATA_S_SAMEFORMATETC = MakeHResult(0x00040130u);
constexpr HRESULT OLE_S_USEREG = MakeHResult(0x00040000u);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = MakeHResult(0x80040003u);
constexpr HRESULT OLE_E_NOCONNECTION = MakeHResult(0x80040004u);
constexpr HRESULT STG_E_INVALIDFUNCTION = MakeHResult(0x80030001u);
constexpr HRESULT STG_E_INSUFFICIENTMEMORY = MakeHResult(0x80030008u);
constexpr HRESULT STG_E_INVALIDPOINTER = MakeHResult(0x80030009u);
constexpr HRESULT STG_E_INVALIDPARAMETER = MakeHResult(0x80030057u);
constexpr HRESULT STG_E_MEDIUMFULL = MakeHResult(0x80030070u);
constexpr HRESULT STG_E_REVERTED = MakeHResult(0x80030102u);
constexpr HRESULT STG_E_CANTSAVE = MakeHResult(0x80030103u);

// --------------------------------------------------------------------------
// Apartments, class factories, task memory

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;

// S_OK for the thread's first call, S_FALSE for a nested one (which needs
// its own CoUninitialize too), RPC_E_CHANGED_MODE (uncounted) when the
// thread already chose the other threading model.
HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();
// COM in the apartment model plus the OLE services (clipboard, drag and
// drop), counted per thread as CoInitialize is.
HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();
// Whether the calling thread has COM initialised, and OLE.
bool CoIsInitialized();
bool OleIsInitialized();

struct IClassFactory : virtual IInterface {
  QM_IID(IClassFactory, "{00000001-0000-0000-C000-000000000046}")
  virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  virtual HRESULT LockServer(BOOL fLock) = 0;
};

// The factory is held (counted) until revoked; cookies start at 1.
HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD dwClsContext, DWORD flags,
                              DWORD* lpdwRegister);
HRESULT CoRevokeClassObject(DWORD dwRegister);
// REGDB_E_CLASSNOTREG for a class nobody registered.
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv);
// CO_E_NOTINITIALIZED before CoInitialize, REGDB_E_CLASSNOTREG for an
// unregistered class; else what the factory answers.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);

// BSTRs: the length in bytes stands in the four bytes before the text,
// and the text is always followed by a terminating zero. Nil is the empty
// string (length 0).
BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
UINT SysStringLen(BSTR pbstr);
UINT SysStringByteLen(BSTR pbstr);
void SysFreeString(BSTR bstrString);

// --------------------------------------------------------------------------
// Automation: declared for the interfaces that pass VARIANTs around

constexpr VARTYPE VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_BSTR = 8,
                  VT_DISPATCH = 9, VT_ERROR = 10, VT_BOOL = 11, VT_VARIANT = 12, VT_UNKNOWN = 13, VT_I1 = 16,
                  VT_UI1 = 17, VT_UI2 = 18, VT_UI4 = 19, VT_INT = 22, VT_UINT = 23;
using VARIANT_BOOL = int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1, VARIANT_FALSE = 0;

struct IDispatch;

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  WORD wReserved1 = 0, wReserved2 = 0, wReserved3 = 0;
  union {
    LONG lVal;
    int16_t iVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    void* byref;
  };
  VARIANT() : byref(nullptr) {}
};
using VARIANTARG = VARIANT;

void VariantInit(VARIANT* pvarg);
// Frees a BSTR and releases an interface the variant holds; VT_EMPTY after.
HRESULT VariantClear(VARIANT* pvarg);

struct DISPPARAMS {
  VARIANTARG* rgvarg = nullptr;
  DISPID* rgdispidNamedArgs = nullptr;
  UINT cArgs = 0;
  UINT cNamedArgs = 0;
};
struct EXCEPINFO;
struct ITypeInfo;

struct IDispatch : virtual IInterface {
  QM_IID(IDispatch, "{00020400-0000-0000-C000-000000000046}")
  virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
  virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
  virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                         VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
};

// --------------------------------------------------------------------------
// Streams

constexpr DWORD STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2;
constexpr DWORD STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1;
constexpr DWORD STGTY_STORAGE = 1, STGTY_STREAM = 2, STGTY_LOCKBYTES = 3, STGTY_PROPERTY = 4;
constexpr DWORD STGM_READ = 0x0, STGM_WRITE = 0x1, STGM_READWRITE = 0x2;

struct STATSTG {
  LPOLESTR pwcsName = nullptr;  // CoTaskMemAlloc'd; the caller frees it
  DWORD type = 0;
  LargeUInt cbSize = 0;
  FILETIME mtime, ctime, atime;
  DWORD grfMode = 0;
  DWORD grfLocksSupported = 0;
  CLSID clsid;
  DWORD grfStateBits = 0;
  DWORD reserved = 0;
};

struct ISequentialStream : virtual IInterface {
  QM_IID(ISequentialStream, "{0C733A30-2A1C-11CE-ADE5-00AA0044773D}")
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

struct IStream : virtual ISequentialStream {
  QM_IID(IStream, "{0000000C-0000-0000-C000-000000000046}")
  virtual HRESULT Seek(Largeint dlibMove, DWORD dwOrigin, LargeUInt* plibNewPosition) = 0;
  virtual HRESULT SetSize(LargeUInt libNewSize) = 0;
  virtual HRESULT CopyTo(IStream* pstm, LargeUInt cb, LargeUInt* pcbRead, LargeUInt* pcbWritten) = 0;
  virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(LargeUInt libOffset, LargeUInt cb, DWORD dwLockType) = 0;
  virtual HRESULT UnlockRegion(LargeUInt libOffset, LargeUInt cb, DWORD dwLockType) = 0;
  virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
  virtual HRESULT Clone(IStream** ppstm) = 0;
};

// Compound storage is not built here; the interface is named so that media
// can refuse it.
struct IStorage : virtual IInterface {
  QM_IID(IStorage, "{0000000B-0000-0000-C000-000000000046}")
};
struct IMoniker : virtual IInterface {
  QM_IID(IMoniker, "{0000000F-0000-0000-C000-000000000046}")
};

// A stream over a global memory block: its contents are the block's, its
// size the block's size, and writing past the end grows the block. Nil
// hGlobal makes a new block. With fDeleteOnRelease the block is freed when
// the last stream over it (clones included) goes.
HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm);
// The block under a stream made by CreateStreamOnHGlobal; E_INVALIDARG for
// any other stream.
HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal);

// --------------------------------------------------------------------------
// Formats and storage media

constexpr DWORD DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8;
constexpr DWORD TYMED_NULL = 0, TYMED_HGLOBAL = 1, TYMED_FILE = 2, TYMED_ISTREAM = 4, TYMED_ISTORAGE = 8,
                TYMED_GDI = 16, TYMED_MFPICT = 32, TYMED_ENHMF = 64;
constexpr DWORD DATADIR_GET = 1, DATADIR_SET = 2;
constexpr DWORD ADVF_NODATA = 1, ADVF_PRIMEFIRST = 2, ADVF_ONLYONCE = 4, ADVF_DATAONSTOP = 64;

struct DVTARGETDEVICE;

struct FORMATETC {
  CLIPFORMAT cfFormat = 0;
  DVTARGETDEVICE* ptd = nullptr;
  DWORD dwAspect = DVASPECT_CONTENT;
  LONG lindex = -1;
  DWORD tymed = TYMED_NULL;
};

struct STGMEDIUM {
  DWORD tymed = TYMED_NULL;
  union {
    HBITMAP hBitmap;
    HMETAFILEPICT hMetaFilePict;
    HENHMETAFILE hEnhMetaFile;
    HGLOBAL hGlobal;
    LPOLESTR lpszFileName;
    IStream* pstm;
    IStorage* pstg;
  };
  // When set, releasing the medium releases this instead of freeing what
  // the medium holds (an interface medium is released either way).
  IUnknown* pUnkForRelease = nullptr;
  STGMEDIUM() : hGlobal(nullptr) {}
};

// Frees what the medium holds as its kind says: GlobalFree for HGLOBAL (and
// for the metafile kinds, whose handles are global blocks here), the file
// removed and its name freed for TYMED_FILE, DeleteObject for TYMED_GDI,
// Release for the interfaces. The medium is TYMED_NULL afterwards.
void ReleaseStgMedium(STGMEDIUM* pmedium);
// A medium holding its own copy of the source's data (interfaces gain a
// reference): S_OK, DV_E_TYMED for a kind it cannot copy.
HRESULT CopyStgMedium(const STGMEDIUM* source, STGMEDIUM* dest);

struct IEnumFORMATETC : virtual IInterface {
  QM_IID(IEnumFORMATETC, "{00000103-0000-0000-C000-000000000046}")
  virtual HRESULT Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFORMATETC** ppenum) = 0;
};

struct IAdviseSink;

struct STATDATA {
  FORMATETC formatetc;
  DWORD advf = 0;
  IAdviseSink* pAdvSink = nullptr;
  DWORD dwConnection = 0;
};

struct IEnumSTATDATA : virtual IInterface {
  QM_IID(IEnumSTATDATA, "{00000105-0000-0000-C000-000000000046}")
  virtual HRESULT Next(ULONG celt, STATDATA* rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumSTATDATA** ppenum) = 0;
};

struct IDataObject : virtual IInterface {
  QM_IID(IDataObject, "{0000010E-0000-0000-C000-000000000046}")
  virtual HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
  virtual HRESULT GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* pformatetc) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) = 0;
  virtual HRESULT SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) = 0;
  virtual HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) = 0;
  virtual HRESULT DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) = 0;
  virtual HRESULT DUnadvise(DWORD dwConnection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
};

struct IAdviseSink : virtual IInterface {
  QM_IID(IAdviseSink, "{0000010F-0000-0000-C000-000000000046}")
  virtual void OnDataChange(FORMATETC* pFormatetc, STGMEDIUM* pStgmed) = 0;
  virtual void OnViewChange(DWORD dwAspect, LONG lindex) = 0;
  virtual void OnRename(IMoniker* pmk) = 0;
  virtual void OnSave() = 0;
  virtual void OnClose() = 0;
};

struct IDataAdviseHolder : virtual IInterface {
  QM_IID(IDataAdviseHolder, "{00000110-0000-0000-C000-000000000046}")
  virtual HRESULT Advise(IDataObject* pDataObject, FORMATETC* pFetc, DWORD advf, IAdviseSink* pAdvise,
                         DWORD* pdwConnection) = 0;
  virtual HRESULT Unadvise(DWORD dwConnection) = 0;
  virtual HRESULT EnumAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
  virtual HRESULT SendOnDataChange(IDataObject* pDataObject, DWORD dwReserved, DWORD advf) = 0;
};

// A holder that keeps the connections a data object hands out and tells the
// sinks of changes; connections start at 1.
HRESULT CreateDataAdviseHolder(IDataAdviseHolder** ppDAHolder);

// An enumerator over a copy of the formats given (the shell's standard one).
HRESULT SHCreateStdEnumFmtEtc(UINT cfmt, const FORMATETC* afmt, IEnumFORMATETC** ppenumFormatEtc);
