#include "support/Registry.h"

#include "platform/rtl/CodePages.h"

namespace support {

namespace {
std::vector<TRootKey>& Keys() {
  static std::vector<TRootKey> keys = [] {
    const char* names[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",     "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                           "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
                           "HKCR", "HKCU", "HKLM", "HKUS", "HKPD", "HKCC", "HKDD"};
    std::vector<TRootKey> k;
    for (int i = 0; i < 14; ++i) k.push_back(TRootKey{0x80000000u + static_cast<uint32_t>(i % 7), names[i], String()});
    return k;
  }();
  return keys;
}
}  // namespace

const std::vector<TRootKey>& RootKeys() { return Keys(); }

void InitializeRootKeyNames() {
  for (TRootKey& k : Keys()) k.WideName = UTF8ToString(k.AnsiName);
}

}  // namespace support
