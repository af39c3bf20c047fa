#pragma once
// The library search paths of the installed IDEs, read from their registry
// keys under HKEY_CURRENT_USER with the IDE's root folder and environment
// variables expanded. Nothing here writes to the registry or creates a key.

#include <array>

#include "app/Forward.h"
#include "platform/rtl/Forward.h"
#include "platform/rtl/Types.h"

namespace app {

// One supported IDE: the tag of its item in the "Add Search Paths" menu,
// the item's caption and its key.
struct TDelphiVersion {
  Integer Tag;
  const Char* Caption;
  const Char* RegistryKey;
};
extern const std::array<TDelphiVersion, 3> kDelphiVersions;

// The key of the version, empty for a version not in the table.
String GetDelphiRegistryKey(Integer Version);
// The value "RootDir" of the version's key, empty when the key or the value
// is missing.
String GetDelphiRootDir(Integer Version);
bool IsDelphiInstalled(Integer Version);
// One "name=value" line a value of the key's "Environment Variables", in
// the store's order; false when that key cannot be opened.
bool GetDelphiEnvironmentVariables(Integer Version, TStrings* List);
// The IDE's Win32 library search path, one path a line, each once, with
// "$(DELPHI)" replaced by the root folder and, with ExpandEnvironment, each
// "$(name)" of the IDE's environment variables by its value (names without
// case); with OnlyExisting only the folders that exist. False, and nothing
// added, when the version has no key or the path is missing.
bool GetDelphiLibraryPaths(Integer Version, TStrings* List, bool ExpandEnvironment, bool OnlyExisting);

}  // namespace app
