// Arbitrary bytes as a source file in one of the four encodings (the first
// byte picks it and the entry), one uses entry renamed through a rewrite
// plan. The rewritten file must equal the old one outside the replaced
// name, and a new parse, when it finds the same entries, must find the new
// name where the plan put it, with every later entry moved by the change.
// Anything else, or an exception other than a file the parser refuses, is
// a fault.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Check.h"
#include "app/RewritePlan.h"
#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/TextFiles.h"

namespace {

const std::string& FilePath() {
  static const std::string path = [] {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qm-fuzz-uses-rewrite-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "Fuzz.pas").string();
  }();
  return path;
}

void WriteBytes(const std::string& bytes) {
  std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Parse(Ref<foundation::IUnitInfo>& info) {
  static foundation::TPascalUnitExtractor* extractor = NewObject<foundation::TPascalUnitExtractor>(nullptr);
  return extractor->GetUsedUnits(UTF8ToString(FilePath()), info);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const char* const kMarks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  const std::string bytes = kMarks[data[0] % 4] + std::string(reinterpret_cast<const char*>(data + 2), size - 2);
  WriteBytes(bytes);
  Ref<foundation::IUnitInfo> before;
  if (!Parse(before) || before->UsedUnits()->Count() == 0) return 0;
  const Integer k = data[1] % before->UsedUnits()->Count();
  Ref<foundation::IUsedUnitInfo> entry = before->UsedUnits()->Items(k);
  if (entry->Position() <= 0) return 0;
  const String oldName = entry->DelphiUnitName();
  const String newName = u"Zq" + oldName;  // the same words, so a new parse sees the same clause

  app::TDiskRewriteFiles disk;
  app::TRewritePlan plan;
  app::TPlannedFile& file = plan.File(UTF8ToString(FilePath()), disk);
  Check(file.Bytes == bytes, "the plan holds the file's bytes");
  String found;
  const app::TPlanResult result = plan.AddReplacement(file, entry->Position(), oldName, newName, found);
  // A name with a comment inside is not the text at its position, and a
  // name beyond ANSI does not fit an ANSI file: both are refused, never
  // half made.
  Check(result != app::TPlanResult::AlreadyPlanned, "a first replacement is no second one");
  if (result != app::TPlanResult::Added) return 0;
  const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
  const Int64 start = TextIndexToByteOffset(raw, bytes.size(), file.Encoding, entry->Position());
  const Int64 end = TextIndexToByteOffset(raw, bytes.size(), file.Encoding, entry->Position() + Int64(oldName.size()));
  Check(start >= 0 && end >= start, "the name lies in the bytes");
  const std::string rewritten = app::TRewritePlan::NewBytes(file);
  const size_t tail = bytes.size() - static_cast<size_t>(end);
  Check(rewritten.size() >= static_cast<size_t>(start) + tail, "nothing is lost");
  Check(rewritten.compare(0, static_cast<size_t>(start), bytes, 0, static_cast<size_t>(start)) == 0,
        "the bytes before the name stay");
  Check(rewritten.compare(rewritten.size() - tail, tail, bytes, static_cast<size_t>(end), tail) == 0,
        "the bytes after the name stay");

  WriteBytes(rewritten);
  Ref<foundation::IUnitInfo> after;
  if (!Parse(after) || after->UsedUnits()->Count() != before->UsedUnits()->Count()) return 0;
  Ref<foundation::IUsedUnitInfo> renamed = after->UsedUnits()->Items(k);
  if (renamed->DelphiUnitName() != newName) return 0;  // the prefix joined a word before it
  Check(renamed->Position() == entry->Position(), "the new name stands where the old one stood");
  for (Integer i = k + 1; i < before->UsedUnits()->Count(); ++i) {
    const Integer was = before->UsedUnits()->Items(i)->Position(), now = after->UsedUnits()->Items(i)->Position();
    if (was > entry->Position()) Check(now == was + app::TRewritePlan::Shift(file, was), "later entries move by the change");
  }
  return 0;
}
