// Reads arbitrary bytes as an ini file: through a string list from a stream
// into TMemIniFile, and from a file through TIniFile. Damaged text may raise
// EEncodingError; anything else (a crash, a leak, a hang, another exception)
// is a fault. Every section and value is read as every kind; the text form
// of what loaded must load again to the same text; and TIniFile must give
// each name of a section the value its ReadString gives.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"

namespace {

// One file in the temporary folder for the whole run, removed at exit.
struct TFuzzFile {
  std::string Path = (std::filesystem::temp_directory_path() /
                      ("qm-fuzz-ini-" + std::to_string(::getpid()) + ".ini")).string();
  ~TFuzzFile() { ::unlink(Path.c_str()); }
};

const std::string& FilePath() {
  static const TFuzzFile file;
  return file.Path;
}

// `exact`: every listed name is there and the section's lines are
// "name=value" as ReadString reads them, which holds for TIniFile; the
// memory file hands its lines back as they stand.
void ReadEverything(TCustomIniFile* ini, bool exact) {
  TOwned<TStringList> sections = MakeOwned<TStringList>();
  TOwned<TStringList> names = MakeOwned<TStringList>();
  TOwned<TStringList> values = MakeOwned<TStringList>();
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  ini->ReadSections(sections.get());
  for (Integer s = 0; s < sections->Count(); ++s) {
    const String section = sections->Strings(s);
    ini->ReadSection(section, names.get());
    ini->ReadSectionValues(section, values.get());
    if (values->Count() != names->Count()) std::abort();
    ini->SectionExists(section);
    for (Integer i = 0; i < names->Count(); ++i) {
      const String name = names->Strings(i);
      String value = ini->ReadString(section, name, u"\x1F");
      bool there = ini->ValueExists(section, name);
      if (exact && (value == u"\x1F" || !there)) std::abort();        // a listed name is not there
      if (exact && values->Strings(i) != name + u"=" + value) std::abort();  // the section's lines disagree
      ini->ReadInteger(section, name, 0);
      ini->ReadBool(section, name, false);
      ini->ReadFloat(section, name, 0);
      ini->ReadDateTime(section, name, 0);
      binary->Clear();
      ini->ReadBinaryStream(section, name, binary.get());
    }
  }
}

String TextOf(TMemIniFile* ini) {
  TOwned<TStringList> list = MakeOwned<TStringList>();
  ini->GetStrings(list.get());
  return list->Text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  try {
    TOwned<TBytesStream> in = MakeOwned<TBytesStream>(TBytes(data, data + size));
    lines->LoadFromStream(in.get());
  } catch (const EEncodingError&) {
    return 0;
  }
  TOwned<TMemIniFile> mem = MakeOwned<TMemIniFile>(String());
  mem->SetStrings(lines.get());
  ReadEverything(mem.get(), false);

  // What we hold as text reads back to the same text.
  const String text = TextOf(mem.get());
  TOwned<TStringList> again = MakeOwned<TStringList>();
  again->SetText(text);
  TOwned<TMemIniFile> second = MakeOwned<TMemIniFile>(String());
  second->SetStrings(again.get());
  if (TextOf(second.get()) != text) std::abort();

  // The same bytes as a file, read value by value.
  {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TOwned<TIniFile> file = MakeOwned<TIniFile>(UTF8ToString(FilePath()));
  ReadEverything(file.get(), true);
  return 0;
}
