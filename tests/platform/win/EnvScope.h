/*
 * Set records each variable's prior value, or its absence, before changing it, and the destructor
 * works through those records.
 */
#pragma once
// Sets environment variables for one test and puts the old values back.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

class TEnvScope {
 public:
  TEnvScope() = default;
  TEnvScope(const TEnvScope&) = delete;
  TEnvScope& operator=(const TEnvScope&) = delete;
  ~TEnvScope() {
    // Newest first: after Set to B and then C over an original A, the records are A, B, so B goes
    // back first and A last.
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
  }
  // Nil unsets the variable.
  void Set(const std::string& name, const char* value) {
    const char* old = std::getenv(name.c_str());
    FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) ::setenv(name.c_str(), value, 1);
    else ::unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};
