/*
 * Maps an IDE version to its registry key and reads the root folder, environment variables and
 * library search path below it. GetDelphiLibraryPaths joins these: it replaces the root macro in
 * the whole text, cuts the text into paths and then expands the variables in each. An unknown
 * version or a missing key ends in an empty string or false.
 */
#include "app/DelphiPaths.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Registry.h"

namespace app {

// The tag and the number in the key are separate series: tag 15 goes with "8.0". A new row also
// needs the array size raised here and in the header.
const std::array<TDelphiVersion, 3> kDelphiVersions = {{
    {15, u"Delphi XE", u"\\Software\\Embarcadero\\BDS\\8.0"},
    {16, u"Delphi XE2", u"\\Software\\Embarcadero\\BDS\\9.0"},
    {17, u"Delphi XE3", u"\\Software\\Embarcadero\\BDS\\10.0"},
}};

namespace {

constexpr const Char* kEnvironmentKey = u"\\Environment Variables";
constexpr const Char* kLibraryKey = u"\\Library\\Win32";
constexpr const Char* kRootDirValue = u"RootDir";
constexpr const Char* kSearchPathValue = u"Search Path";
constexpr const Char* kDelphiMacro = u"$(DELPHI)";

// Every occurrence of `name`, without case.
String ReplaceAllText(const String& text, const String& name, const String& value) {
  return StringReplace(text, name, value, TReplaceFlags{rfReplaceAll, rfIgnoreCase});
}

}  // namespace

String GetDelphiRegistryKey(Integer Version) {
  for (const TDelphiVersion& v : kDelphiVersions)
    if (v.Tag == Version) return v.RegistryKey;
  return String();
}

String GetDelphiRootDir(Integer Version) {
  const String key = GetDelphiRegistryKey(Version);
  if (key.empty()) return String();
  TOwned<TRegistry> reg = MakeOwned<TRegistry>(KEY_READ);
  if (!reg->OpenKeyReadOnly(key)) return String();
  return reg->ReadString(kRootDirValue);
}

// Rests on a non-empty "RootDir" alone; whether that folder exists is not tested.
bool IsDelphiInstalled(Integer Version) { return !GetDelphiRootDir(Version).empty(); }

bool GetDelphiEnvironmentVariables(Integer Version, TStrings* List) {
  const String key = GetDelphiRegistryKey(Version);
  // Without this test the suffix alone would be opened as a key.
  if (key.empty()) return false;
  TOwned<TRegistry> reg = MakeOwned<TRegistry>(KEY_READ);
  if (!reg->OpenKeyReadOnly(key + kEnvironmentKey)) return false;
  TOwned<TStringList> names = MakeOwned<TStringList>();
  reg->GetValueNames(names.get());
  for (Integer i = 0; i < names->Count(); ++i) List->Add(names->Strings(i) + u"=" + reg->ReadString(names->Strings(i)));
  return true;
}

bool GetDelphiLibraryPaths(Integer Version, TStrings* List, bool ExpandEnvironment, bool OnlyExisting) {
  const String key = GetDelphiRegistryKey(Version);
  if (key.empty()) return false;
  TOwned<TStringList> env = MakeOwned<TStringList>();
  // The result is ignored: without variables the list stays empty and the expansion loop below
  // does nothing.
  if (ExpandEnvironment) GetDelphiEnvironmentVariables(Version, env.get());
  const String root = GetDelphiRootDir(Version);
  TOwned<TRegistry> reg = MakeOwned<TRegistry>(KEY_READ);
  if (!reg->OpenKeyReadOnly(key + kLibraryKey) || !reg->ValueExists(kSearchPathValue)) return false;
  String text = reg->ReadString(kSearchPathValue);
  if (!root.empty()) text = ReplaceAllText(text, kDelphiMacro, root);
  // Cut at each ";" as it stands: blanks inside a path are kept, and a
  // quote is part of the path, not a delimiter.
  size_t start = 0;
  // With "a;b" the first pass takes "a" and moves start to 2; the second finds no ";", takes "b"
  // and leaves.
  for (;;) {
    const size_t stop = text.find(u';', start);
    String path = text.substr(start, stop == String::npos ? String::npos : stop - start);
    // Variables are replaced in list order, so a value that itself holds "$(name)" is expanded
    // further only if that name comes later in the list.
    for (Integer i = 0; i < env->Count(); ++i)
      path = ReplaceAllText(path, u"$(" + env->Names(i) + u")", env->ValueFromIndex(i));
    // Compared after expansion, and also against lines the caller's list already held.
    if ((!OnlyExisting || DirectoryExists(path)) && List->IndexOf(path) < 0) List->Add(path);
    if (stop == String::npos) break;
    start = stop + 1;
  }
  return true;
}

}  // namespace app
