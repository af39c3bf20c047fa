// Loads arbitrary bytes as a configuration file and reads every value of
// every section as every kind. Bytes that are not a document must raise
// EXmlParseError and leave the configuration as it was; values that do not
// convert may raise the conversion, cipher and Base64 errors. Anything else
// (a crash, a leak, a hang, another exception, a load that changes the
// configuration and still fails) is a fault. A file that loads must survive
// a save and load again to the same text.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/config/CipherProcs.h"
#include "foundation/config/ConfigurationXML.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/xml/XmlDom.h"

namespace {

using namespace foundation;

enum TFuzzKind : uint8_t { fkOne, fkTwo, fkThree };
QM_ENUM_INFO(TFuzzKind, "TFuzzKind", {"fkOne", "fkTwo", "fkThree"})

}  // namespace

template <>
struct TSetTraits<TFuzzKind> {
  static constexpr int Count = 3;
};

namespace {

using TFuzzKinds = TSet<TFuzzKind>;
QM_SET_INFO(TFuzzKinds, "TFuzzKinds")

// One file in the temporary folder for the whole run, removed at exit.
struct TFuzzFile {
  std::string Path = (std::filesystem::temp_directory_path() /
                      ("qm-fuzz-config-" + std::to_string(::getpid()) + ".xml")).string();
  ~TFuzzFile() { ::unlink(Path.c_str()); }
};

const std::string& FilePath() {
  static const TFuzzFile file;
  return file.Path;
}

// Runs one read; the errors a damaged value may raise are fine.
template <class F>
void Tolerant(F&& read) {
  try {
    read();
  } catch (const EConvertError&) {
  } catch (const ECipherException&) {
  } catch (const Exception& e) {
    if (e.Message() != u"Invalid Base64 Character") std::abort();
  }
}

void ReadEverything(TBaseTarvixXMLConfiguration* config, const String& section, int depth) {
  if (depth > 32) return;
  TOwned<TStringList> names = MakeOwned<TStringList>();
  config->GetValueNames(section, names.get());
  TOwned<TStringList> list = MakeOwned<TStringList>();
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  for (Integer i = 0; i < names->Count(); ++i) {
    String name = names->Strings(i);
    Tolerant([&] { config->ReadString(section, name, u""); });
    Tolerant([&] { config->ReadInteger(section, name, 0); });
    Tolerant([&] { config->ReadBoolean(section, name, false); });
    Tolerant([&] { config->ReadEncodedString(section, name, u"", u""); });
    Tolerant([&] { config->ReadEncodedString(section, name, u"", u"fuzz key"); });
    Tolerant([&] { config->ReadEnumeratedType(section, name, TypeInfo<TFuzzKind>()); });
    Tolerant([&] {
      TFuzzKinds set{fkTwo};
      config->ReadSet(section, name, TypeInfo<TFuzzKinds>(), &set);
    });
    Tolerant([&] {
      stream->Clear();
      config->ReadStream(section, name, stream.get());
    });
    Tolerant([&] { config->ReadStringList(section, name, list.get()); });
  }
  // Every section may be a string list too.
  TOwned<TStringList> paths = MakeOwned<TStringList>();
  config->GetSectionNames(section, names.get(), false);
  config->GetSectionNames(section, paths.get(), true);
  for (Integer i = 0; i < names->Count(); ++i) {
    Tolerant([&] { config->ReadStringList(section, names->Strings(i), list.get()); });
    ReadEverything(config, paths->Strings(i), depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const String file = UTF8ToString(FilePath());
  TOwned<TBaseTarvixXMLConfiguration> config = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  config->WriteString(u"Before", u"Value", u"kept");
  const String before = config->ToString();
  try {
    config->LoadFromFile(file);
  } catch (const EXmlParseError&) {
    if (config->ToString() != before) std::abort();
    return 0;
  }
  ReadEverything(config.get(), String(), 0);

  // What we write we must read again, and it must say the same.
  const String text = config->ToString();
  TOwned<TBaseTarvixXMLConfiguration> again = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  try {
    again->FromString(text);
  } catch (const EXmlParseError&) {
    std::abort();
  }
  if (again->ToString() != text) std::abort();
  return 0;
}
