#pragma once
// The registry store's tree of keys and values, and the registry editor's
// text export format ("Windows Registry Editor Version 5.00") that it is
// loaded from and saved to.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/WinTypes.h"

// The roots that the store keeps. HKEY_CLASSES_ROOT is a view into
// HKEY_LOCAL_MACHINE\SOFTWARE\Classes and has no tree of its own.
enum TRegRoot : uint8_t { rrCurrentUser, rrLocalMachine, rrUsers };
constexpr int RegRootCount = 3;
// "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS".
String RegRootName(TRegRoot root);

// The limits the system documents: a key name of 255 characters, a value
// name of 16,383, a tree of 512 levels.
constexpr size_t RegMaxKeyNameLength = 255;
constexpr size_t RegMaxValueNameLength = 16383;
constexpr size_t RegMaxDepth = 512;

struct TRegValueData {
  String Name;  // empty for the default value
  DWORD Type = 0;
  TBytes Data;  // as the API stores it: strings are UTF-16 LE with their zero
};

class TRegKeyNode {
 public:
  String Name;
  bool Volatile = false;  // kept in memory only, never saved
  // Tells this key from one made later under the same name, so that a
  // handle of a deleted key stays dead (0 for a root, which is never deleted).
  uint64_t Serial = 0;

  TRegKeyNode* FindSubKey(StringView name) const;
  // The subkey of that name, made when missing.
  TRegKeyNode& AddSubKey(StringView name);
  bool RemoveSubKey(StringView name);
  // Subkeys in the order of their upper-case names, as the system lists them.
  const std::map<String, std::unique_ptr<TRegKeyNode>>& SubKeys() const { return FSubKeys; }

  // Values in the order they were first set.
  const std::vector<TRegValueData>& Values() const {
    if (FRemoved) Compact();
    return FValues;
  }
  TRegValueData* FindValue(StringView name);
  void SetValue(StringView name, DWORD type, TBytes data);
  bool RemoveValue(StringView name);

  void Clear();

 private:
  std::map<String, std::unique_ptr<TRegKeyNode>> FSubKeys;  // by upper-case name
  // Takes the removed values out of FValues and gives the index their
  // new places.
  void Compact() const;

  // A removed value keeps its place, marked in FGone, until the values are
  // next listed: taking each out of the middle at once made removing many
  // values of a key quadratic.
  mutable std::vector<TRegValueData> FValues;
  mutable std::vector<bool> FGone;
  mutable size_t FRemoved = 0;
  // The place of each value in FValues by its upper-case name, so that a key
  // with thousands of values still loads and answers at once.
  mutable std::unordered_map<String, size_t> FValueIndex;
};

// The folding under which key and value names are compared.
String RegFoldName(StringView name);

struct TRegFileError {
  Integer Line = 0;  // 1-based line of the fault, 0 for the file as a whole
  String Reason;
};

// Applies the text of a .reg file (UTF-16 LE or BE with a mark, UTF-8 with or
// without one) to the roots: "[key]" sections create keys, "[-key]" deletes
// a tree, "name"=- deletes a value. The whole file is checked before
// anything changes, so a malformed file leaves the roots exactly as they
// were and answers false with the line of the first fault. When `touched`
// is given, the roots the file names are marked in it.
bool ApplyRegFile(std::string_view bytes, TRegKeyNode (&roots)[RegRootCount], TRegFileError& error,
                  bool (*touched)[RegRootCount] = nullptr);

// The tree of one root as the registry editor exports it: UTF-16 LE with a
// mark, CR LF, one section per key in list order, long binary data wrapped
// with "\" at the line ends. Volatile keys are left out.
std::string SaveRegFile(TRegRoot root, const TRegKeyNode& tree);
