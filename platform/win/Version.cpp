/*
 * Builds a version block in a private layout for the running executable and finds values in it
 * again. The usual order of calls is GetFileVersionInfoSize, GetFileVersionInfo into the caller's
 * buffer, then VerQueryValue on that buffer. The block is made afresh from the current version on
 * each of the first two calls, while VerQueryValue reads only the copy and relies on the magic and
 * size at its start. Writer and reader share the offset constants, so a change of layout must be
 * made to both.
 */
#include "platform/win/Version.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/win/LastError.h"
#include "platform/win/Modules.h"

// The build passes these from the project version.
#ifndef QM_VERSION_MAJOR
#define QM_VERSION_MAJOR 0
#endif
#ifndef QM_VERSION_MINOR
#define QM_VERSION_MINOR 0
#endif
#ifndef QM_VERSION_PATCH
#define QM_VERSION_PATCH 0
#endif
#ifndef QM_VERSION_BUILD
#define QM_VERSION_BUILD 0
#endif

namespace {

// The block: magic, total size, the fixed information, the translation,
// the number of strings, then each string as its key and value, each a
// 16-bit count of characters (with the zero) and the characters.
constexpr uint32_t kMagic = 0x49564D51;  // "QMVI"
// With the 52-byte fixed record these come to 8, 60, 64 and 68.
constexpr size_t kFixedAt = 8, kTranslationAt = kFixedAt + sizeof(VS_FIXEDFILEINFO), kCountAt = kTranslationAt + 4,
                 kStringsAt = kCountAt + 4;

std::mutex gLock;
// Starts as the compiled version on first use; callers hold gLock, since SetExecutableVersion may
// replace it from another thread.
TExecutableVersion& Current() {
  static TExecutableVersion v = CompiledExecutableVersion();
  return v;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// The count includes the zero, which resize has already supplied: "ab" is stored as the count 3
// and six bytes of text, eight bytes in all.
void PutText(std::vector<uint8_t>& b, const String& s) {
  uint16_t n = static_cast<uint16_t>(s.size() + 1);
  size_t at = b.size();
  b.resize(at + 2 + n * 2, 0);
  std::memcpy(b.data() + at, &n, 2);
  std::memcpy(b.data() + at + 2, s.data(), s.size() * 2);
}


std::vector<uint8_t> Block() {
  // One copy is taken for the whole block, so the fixed record and the version texts cannot
  // disagree if the version is set meanwhile.
  TExecutableVersion v = ExecutableVersion();
  std::vector<uint8_t> b(kStringsAt, 0);
  Put32(b, 0, kMagic);
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  fixed.dwFileVersionMS = fixed.dwProductVersionMS = MAKELONG(v.Minor, v.Major);
  fixed.dwFileVersionLS = fixed.dwProductVersionLS = MAKELONG(v.Build, v.Release);
  fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  fixed.dwFileOS = VOS_NT_WINDOWS32;
  fixed.dwFileType = VFT_APP;
  std::memcpy(b.data() + kFixedAt, &fixed, sizeof fixed);
  // The language goes in the low word, so that it comes first in memory on a little-endian
  // machine. The pair must match the 040904E4 in the prefix VerQueryValue accepts, since callers
  // build that path from it.
  Put32(b, kTranslationAt, MAKELONG(0x0409, 0x04E4));
  String version = IntToStr(v.Major) + u"." + IntToStr(v.Minor) + u"." + IntToStr(v.Release) + u"." + IntToStr(v.Build);
  const String strings[][2] = {
      {u"CompanyName", u""},
      {u"FileDescription", u"Quillmap"},
      {u"FileVersion", version},
      {u"InternalName", u"quillmap"},
      {u"LegalCopyright", u""},
      {u"OriginalFilename", u"quillmap"},
      {u"ProductName", u"Quillmap"},
      {u"ProductVersion", version},
  };
  Put32(b, kCountAt, static_cast<uint32_t>(std::size(strings)));
  for (const auto& kv : strings) {
    PutText(b, kv[0]);
    PutText(b, kv[1]);
  }
  // The total is known only once the strings are in.
  Put32(b, 4, static_cast<uint32_t>(b.size()));
  return b;
}

// The error is set ahead of each test and stays set even on success, so callers use it only when
// the answer is false.
bool IsExecutable(LPCWSTR name, DWORD& error) {
  error = ERROR_FILE_NOT_FOUND;
  if (!name || !*name) return false;
  std::error_code ec;
  std::filesystem::path p(UTF8Encode(name));
  if (!std::filesystem::exists(p, ec)) return false;
  error = ERROR_RESOURCE_TYPE_NOT_FOUND;
  // Compares the files themselves, not their spelling, so a symbolic link or relative path to the
  // executable also counts. A failure to compare answers false.
  return std::filesystem::equivalent(p, std::filesystem::path(UTF8Encode(ExecutableFileName())), ec);
}

// Reads one counted text at `at`, checking it lies inside the block.
bool ReadText(const uint8_t* b, size_t size, size_t& at, const Char*& text, uint16_t& n) {
  if (at + 2 > size) return false;
  std::memcpy(&n, b + at, 2);
  // A count of zero is refused because stored texts include their terminator, and the reader later
  // takes one off the key's count.
  if (n == 0 || at + 2 + size_t{n} * 2 > size) return false;
  text = reinterpret_cast<const Char*>(b + at + 2);
  at += 2 + size_t{n} * 2;
  return true;
}

}  // namespace

// The build's patch number becomes the Release field.
TExecutableVersion CompiledExecutableVersion() {
  return {QM_VERSION_MAJOR, QM_VERSION_MINOR, QM_VERSION_PATCH, QM_VERSION_BUILD};
}

void SetExecutableVersion(const TExecutableVersion& version) {
  std::lock_guard<std::mutex> lock(gLock);
  Current() = version;
}

TExecutableVersion ExecutableVersion() {
  std::lock_guard<std::mutex> lock(gLock);
  return Current();
}

DWORD GetFileVersionInfoSize(LPCWSTR lptstrFilename, DWORD* lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  DWORD error = 0;
  if (!IsExecutable(lptstrFilename, error)) {
    SetLastError(error);
    return 0;
  }
  return static_cast<DWORD>(Block().size());
}

BOOL GetFileVersionInfo(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  DWORD error = 0;
  if (!lpData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsExecutable(lptstrFilename, error)) {
    SetLastError(error);
    return FALSE;
  }
  std::vector<uint8_t> b = Block();
  // VerQueryValue reads the first 8 bytes, magic and size, without being able to check the
  // buffer's length, so a copy must hold at least those.
  if (dwLen < 8) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  size_t n = std::min<size_t>(dwLen, b.size());
  // With a buffer of 60 bytes the size becomes 60: the fixed record, ending at 60, is still found,
  // but the translation, ending at 64, is not.
  Put32(b, 4, static_cast<uint32_t>(n));  // what the copy holds is all there is to find
  std::memcpy(lpData, b.data(), n);
  return TRUE;
}

BOOL VerQueryValue(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
  if (puLen) *puLen = 0;
  if (!pBlock || !lplpBuffer) return FALSE;
  *lplpBuffer = nullptr;
  const auto* b = static_cast<const uint8_t*>(pBlock);
  uint32_t magic = 0, size = 0;
  std::memcpy(&magic, b, 4);
  std::memcpy(&size, b + 4, 4);
  if (magic != kMagic) return FALSE;
  // Paths and names compare in upper case, and trailing backslashes are dropped except for a lone
  // one, which asks for the fixed record.
  String sub = UpperCase(lpSubBlock ? lpSubBlock : u"");
  while (sub.size() > 1 && sub.back() == u'\\') sub.pop_back();
  auto answer = [&](size_t at, UINT len) {
    *lplpBuffer = const_cast<uint8_t*>(b + at);
    if (puLen) *puLen = len;
    return TRUE;
  };
  if (sub.empty() || sub == u"\\") {
    if (size < kFixedAt + sizeof(VS_FIXEDFILEINFO)) return FALSE;
    return answer(kFixedAt, sizeof(VS_FIXEDFILEINFO));
  }
  if (sub == u"\\VARFILEINFO\\TRANSLATION") {
    if (size < kTranslationAt + 4) return FALSE;
    return answer(kTranslationAt, 4);
  }
  const String prefix = u"\\STRINGFILEINFO\\040904E4\\";
  // The size test also protects the read of the string count just below.
  if (!StartsStr(prefix, sub) || size < kStringsAt) return FALSE;
  String name = sub.substr(prefix.size());
  uint32_t count = 0;
  std::memcpy(&count, b + kCountAt, 4);
  size_t at = kStringsAt;
  for (uint32_t i = 0; i < count; ++i) {
    const Char *key = nullptr, *value = nullptr;
    uint16_t keyLen = 0, valueLen = 0;
    if (!ReadText(b, size, at, key, keyLen)) return FALSE;
    // Noted before ReadText moves past the value; the 2 skips its count, so the answer points at
    // the characters.
    size_t valueAt = at + 2;
    if (!ReadText(b, size, at, value, valueLen)) return FALSE;
    // The key's count includes its zero, which is left out of the comparison. The value's count
    // keeps it, so ProductName "Quillmap" reports 9.
    if (UpperCase(StringView(key, keyLen - 1u)) == name) return answer(valueAt, valueLen);
  }
  return FALSE;
}
