#pragma once
// Version information. Only the running executable carries any: its
// version is compiled in from the one place the build states it (the
// project version in CMakeLists.txt, with a build number of 0 unless the
// build is given QM_BUILD_NUMBER), and tests can set another.

#include "platform/win/WinTypes.h"

constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;
constexpr DWORD VOS_NT_WINDOWS32 = 0x00040004;
constexpr DWORD VFT_APP = 0x00000001;

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;  // major in the high word, minor in the low word
  DWORD dwFileVersionLS;  // release in the high word, build in the low word
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

struct TExecutableVersion {
  WORD Major = 0;
  WORD Minor = 0;
  WORD Release = 0;
  WORD Build = 0;
};
// The version compiled in.
TExecutableVersion CompiledExecutableVersion();
// The version reported from now on (tests); the compiled one at start.
void SetExecutableVersion(const TExecutableVersion& version);
TExecutableVersion ExecutableVersion();

// The size of the executable's version block; 0 for any other file, with
// ERROR_FILE_NOT_FOUND when it does not exist and
// ERROR_RESOURCE_TYPE_NOT_FOUND when it has no version information.
DWORD GetFileVersionInfoSize(LPCWSTR lptstrFilename, DWORD* lpdwHandle);
// Copies the block; a buffer shorter than the block gets as much of it as
// fits, and VerQueryValue then finds only what lies inside.
BOOL GetFileVersionInfo(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// "\" gives the VS_FIXEDFILEINFO (52 bytes); "\VarFileInfo\Translation" the
// language and code page pair 0409 04E4; "\StringFileInfo\040904E4\<name>"
// the text of CompanyName, FileDescription, FileVersion, InternalName,
// LegalCopyright, OriginalFilename, ProductName or ProductVersion, with its
// length in characters counting the zero. The pointer points into pBlock.
BOOL VerQueryValue(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);
