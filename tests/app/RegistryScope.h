#pragma once
// A registry store of a test's own: the store reads its files from a
// temporary folder for the length of the test and the real one again
// afterwards, so that a test neither sees nor changes the user's keys.

#include <optional>

#include "TempFolder.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Objects.h"
#include "platform/win/Registry.h"
#include "platform/win/RegistryApi.h"
#include "platform/win/EnvScope.h"

class TRegistryScope {
 public:
  TRegistryScope() {
    FEnv.emplace();
    FEnv->Set("QUILLMAP_REGISTRY_DIR", FFolder.Path().c_str());
    RegistryReload();
  }
  ~TRegistryScope() {
    // The variable goes back first, so that the store reads the real files
    // again and drops this test's keys unsaved.
    FEnv.reset();
    RegistryReload();
  }
  TRegistryScope(const TRegistryScope&) = delete;
  TRegistryScope& operator=(const TRegistryScope&) = delete;

  // Writes string values into a key of HKEY_CURRENT_USER, creating it.
  void Write(const String& key, std::initializer_list<std::pair<String, String>> values) {
    TOwned<TRegistry> reg = MakeOwned<TRegistry>();
    if (!reg->OpenKey(key, true)) throw std::runtime_error("cannot create a test key");
    for (const auto& [name, value] : values) reg->WriteString(name, value);
  }

 private:
  TTempFolder FFolder;
  std::optional<TEnvScope> FEnv;
};
