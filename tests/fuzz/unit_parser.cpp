// Arbitrary bytes as a source file for the unit parser. Whatever the input
// (unterminated comments, a million "(", UTF-16 of odd length, NUL bytes),
// parsing ends without a crash, a hang or a leak, and everything it reports
// lies inside the code that the string list reads from the same file. The
// fast text reader the parser reads through gives exactly the string
// list's text, line count, encoding and word on replaced damage, whole or in
// parts, or fails with the same message.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/TextFiles.h"

using namespace foundation;

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "unit_parser: %s\n", what);
    std::abort();
  }
}

// A name is the code from its position on with comments cut out: its first
// character stands at the position and the rest follow in order.
bool NameAt(const String& code, Integer position, const String& name) {
  if (position < 0 || static_cast<size_t>(position) >= code.size() || code[position] != name[0]) return false;
  size_t k = 0;
  for (size_t i = static_cast<size_t>(position); i < code.size() && k < name.size(); ++i)
    if (code[i] == name[k]) ++k;
  return k == name.size();
}

const std::string& FilePath() {
  static const std::string path = [] {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qm-fuzz-unit-parser-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "Fuzz.pas").string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const String file = UTF8ToString(FilePath());

  TOwned<TStringList> lines = MakeOwned<TStringList>();
  String listError;
  try {
    lines->LoadFromFile(file);
  } catch (const Exception& e) {
    listError = e.Message();
  }
  {
    TTextFileReader reader;
    String readerError;
    try {
      reader.ReadFile(file);
    } catch (const Exception& e) {
      readerError = e.Message();
    }
    Check(readerError == listError, "the reader and the string list fail differently");
    if (listError.empty()) {
      Check(reader.Text() == lines->Text(), "the reader's text differs from the string list's");
      Check(reader.LineCount() == lines->Count(), "the reader's line count differs from the string list's");
      Check(reader.Encoding() == lines->Encoding(), "the reader's encoding differs from the string list's");
      Check(reader.HasReplacements() == lines->HasReplacements(), "the reader and the string list replace differently");
    }
    // In parts, as the parser reads: the same, and the line count known first.
    readerError.clear();
    try {
      reader.OpenFile(file, 1 + size % 97);
      Check(reader.LineCount() == lines->Count(), "the line count before the rest is decoded differs");
      Check(reader.HasReplacements() == lines->HasReplacements(), "the reader in parts replaces differently");
      while (reader.DecodeMore()) {
      }
    } catch (const Exception& e) {
      readerError = e.Message();
    }
    Check(readerError == listError, "the reader in parts and the string list fail differently");
    if (listError.empty()) Check(reader.Text() == lines->Text(), "the text decoded in parts differs");
  }

  TOwned<TPascalUnitExtractor> extractor = MakeOwned<TPascalUnitExtractor>(nullptr);
  Ref<IUnitInfo> info;
  bool ok = false;
  try {
    ok = extractor->GetUsedUnits(file, info);
  } catch (const Exception&) {
    // Only a file that cannot be opened or read fails.
    Check(info && info->Filename() == file && info->UsedUnits()->Count() == 0, "failed parse left more than the name");
    return 0;
  }
  Check(static_cast<bool>(info), "no information");
  Check(listError.empty(), "parsed a file the string list cannot read");

  const String code = lines->Text();
  Check(info->LineCount() == lines->Count(), "line count differs from the string list's");

  Check(ok == (info->DelphiFileType() != ftUnknown), "result and kind disagree");
  if (Integer at = info->DelphiUnitNamePosition())
    Check(NameAt(code, at, info->DelphiUnitName()), "declared name is not at its position");

  TUsedUnitList* used = info->UsedUnits();
  for (Integer i = 0; i < used->Count(); ++i) {
    IUsedUnitInfo* u = used->Items(i).Get();
    Check(u->Order() == i, "order");
    const String name = u->DelphiUnitName();
    if (name.empty()) Check(u->Position() == 0, "an empty entry has a position");
    else Check(NameAt(code, u->Position(), name), "entry name is not at its position");
    const Integer in = u->InFilePosition();
    Check(in == 0 || (in > u->Position() && static_cast<size_t>(in) < code.size()), "in-file position outside the code");
  }
  return 0;
}
