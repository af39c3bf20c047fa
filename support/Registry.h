#pragma once
// The registry's root keys by their long and short names.

#include "platform/rtl/Types.h"

namespace support {

struct TRootKey {
  uint32_t Key;  // the root key's handle value
  AnsiString AnsiName;
  String WideName;
};

// HKEY_CLASSES_ROOT .. HKEY_DYN_DATA, then HKCR .. HKDD, with the keys
// $80000000 to $80000006 each; the wide names are set at start-up.
const std::vector<TRootKey>& RootKeys();
void InitializeRootKeyNames();

}  // namespace support
