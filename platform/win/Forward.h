#pragma once
// Forward declarations of the window layer's classes and of the records its
// functions take by pointer, for headers that need only a pointer or a
// reference. Handles are complete types already, in WinTypes.h.

// Classes
class TRegistry;
class TRegistryIniFile;
class TKernelObject;
struct TRegDataInfo;
struct TRegKeyInfo;
struct TModuleEntry;
struct TExecutableVersion;
struct TReportedVersion;
class TDisplay;
class TTestClock;
struct TSurfaceView;
struct TSoundRecord;

// Geometry
struct POINT;
struct SIZE;
struct RECT;

// Painting
struct RGBQUAD;
struct BITMAP;
struct BITMAPINFO;
struct BITMAPINFOHEADER;
struct LOGPEN;
struct LOGBRUSH;
struct LOGPALETTE;
struct RGNDATA;
struct BLENDFUNCTION;
struct TRIVERTEX;
struct ICONINFO;
struct LOGFONTW;
struct TEXTMETRICW;
struct DRAWTEXTPARAMS;
struct IMAGEINFO;
struct IMAGELISTDRAWPARAMS;

// System
struct FILETIME;
struct SECURITY_ATTRIBUTES;
struct SHELLEXECUTEINFO;
struct OSVERSIONINFO;
struct OSVERSIONINFOEX;
struct VS_FIXEDFILEINFO;

// Windows and messages
struct MSG;
struct WNDCLASSW;
struct WNDCLASSEXW;
struct CREATESTRUCTW;
struct WINDOWPOS;
struct NCCALCSIZE_PARAMS;
struct MINMAXINFO;
struct PAINTSTRUCT;
struct SCROLLINFO;
struct TRACKMOUSEEVENT;
struct MONITORINFO;
struct NONCLIENTMETRICSW;
struct TVITEMW;
struct MENUITEMINFOW;
struct TPMPARAMS;
