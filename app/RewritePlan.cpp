/*
 * Collects name replacements and file renames, then carries them out with a way back. File reads
 * and decodes a source once, AddReplacement checks and sorts a change into it, and AddMove records
 * a rename; none of these writes to disk. Commit makes the moves first and then writes the bytes
 * that NewBytes builds, at the names FinalName gives. The bytes as read stay in the plan, and
 * Commit writes them back when a step fails.
 */
#include "app/RewritePlan.h"

#include <algorithm>

#include "app/AppStrings.h"
#include "app/ScanEngine.h"
#include "foundation/Classes.h"
#include "foundation/FileUtils.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextFiles.h"
#include "platform/rtl/WholeReads.h"

using foundation::llError;
using foundation::llInfo;

namespace app {

// The leading :: reaches the global function; without it the method would call itself.
bool TDiskRewriteFiles::FileExists(const String& FileName) { return ::FileExists(FileName); }

std::string TDiskRewriteFiles::ReadFile(const String& FileName) { return std::string(ReadFileWhole(FileName).View()); }

void TDiskRewriteFiles::WriteFile(const String& FileName, std::string_view Bytes) {
  WriteFileWhole(FileName, [Bytes](TStream* stream) { WriteWhole(stream, Bytes.data(), Bytes.size()); });
}

bool TDiskRewriteFiles::MoveFile(const String& OldName, const String& NewName) { return RenameFile(OldName, NewName); }

std::vector<String> TDiskRewriteFiles::ListFiles(const String& Folder, const String& Mask) {
  TOwned<foundation::TFileInfoList> list(foundation::FindFiles(Folder, Mask, false, false, true));
  std::vector<String> names;
  for (Integer i = 0; i < list->Count(); ++i) names.push_back(list->Items(i)->Filename());
  return names;
}

namespace {

// The name in the file's encoding; false when the encoding has no bytes for
// one of its characters (Windows-1252 holds few of them).
bool EncodeName(const String& name, TEncoding* encoding, std::string& out) {
  out.clear();
  // Encodings are told apart by the address of the shared object, not by a name or number.
  if (encoding == TEncoding::UTF8()) {
    out = UTF8Encode(name);
  } else if (encoding == TEncoding::Unicode() || encoding == TEncoding::BigEndianUnicode()) {
    AppendUTF16Bytes(out, name, encoding == TEncoding::BigEndianUnicode());
  } else {
    for (Char c : name) {
      const int b = WideCharToAnsi(c);
      // The output may already hold the characters before this one, so it counts only when the
      // result is true.
      if (b < 0) return false;
      out.push_back(static_cast<char>(b));
    }
  }
  return true;
}

void Log(ILogSink& log, const String& text, foundation::TLogLevel level) { log.Log(text, level, 0); }

}  // namespace

TRewritePlan::TRewritePlan() = default;
TRewritePlan::~TRewritePlan() = default;

TPlannedFile& TRewritePlan::File(const String& FileName, IRewriteFiles& files) {
  if (auto it = FFilesByName.find(FileName); it != FFilesByName.end()) return *it->second;
  auto file = std::make_unique<TPlannedFile>();
  file->FileName = FileName;
  // Reading may raise. It happens before the file enters either container, so a failed read leaves
  // the plan as it was.
  file->Bytes = files.ReadFile(FileName);
  file->Text = DecodeText(reinterpret_cast<const uint8_t*>(file->Bytes.data()), file->Bytes.size(), file->Encoding);
  FFiles.push_back(std::move(file));
  // The map borrows a pointer to the heap object, which stays put while FFiles grows; references
  // returned earlier stay valid too.
  FFilesByName.emplace(FileName, FFiles.back().get());
  return *FFiles.back();
}

const TPlannedFile* TRewritePlan::Find(const String& FileName) const {
  auto it = FFilesByName.find(FileName);
  return it == FFilesByName.end() ? nullptr : it->second;
}

TPlanResult TRewritePlan::AddReplacement(TPlannedFile& file, Integer Position, const String& OldName,
                                         const String& NewName, String& found) {
  // The range check keeps substr from throwing. A position outside the text gives an empty string,
  // which ends as TextChanged for any name that is not empty.
  found = Position >= 0 && static_cast<size_t>(Position) <= file.Text.size() ? file.Text.substr(Position, OldName.size())
                                                                             : String();
  if (!SameText(found, OldName)) return TPlanResult::TextChanged;
  // The list is sorted and free of overlaps, so looking at the entry found here and the one before
  // it is enough.
  auto at = std::lower_bound(file.Replacements.begin(), file.Replacements.end(), Position,
                             [](const TPlannedReplacement& r, Integer p) { return r.Position < p; });
  if (at != file.Replacements.end() && at->Position == Position) return TPlanResult::AlreadyPlanned;
  // Two names never overlap in a parse; a damaged model might say so, and
  // replacing both would garble the text.
  if (at != file.Replacements.begin() &&
      std::prev(at)->Position + static_cast<Integer>(std::prev(at)->OldName.size()) > Position)
    return TPlanResult::AlreadyPlanned;
  // With a name planned at 10, a new one of five characters at 6 would end at 11 and is turned
  // down; at 5 it ends at 10 and just fits.
  if (at != file.Replacements.end() && Position + static_cast<Integer>(OldName.size()) > at->Position)
    return TPlanResult::AlreadyPlanned;
  TPlannedReplacement r;
  r.Position = Position;
  // Keeps the spelling of the file, which may differ from OldName in case.
  r.OldName = found;
  r.NewName = NewName;
  // Encoding comes before the insert, so a name that cannot be written leaves the list unchanged.
  if (!EncodeName(NewName, file.Encoding, r.NewBytes)) return TPlanResult::NotEncodable;
  file.Replacements.insert(at, std::move(r));
  return TPlanResult::Added;
}

void TRewritePlan::AddMove(const String& From, const String& To) {
  // The size before the push is the index the new move is about to get. FinalName uses it to
  // respect the order of moves.
  FMovesByFrom.emplace(From, FMoves.size());
  FMoves.push_back({From, To});
}

String TRewritePlan::FinalName(const String& FileName) const {
  // The moves in their order: the first one from the name, then the first
  // later one from where that one led.
  String name = FileName;
  // For A to B, then B to C, the name A becomes B with after = 1, then C with after = 2. Had B to
  // C come first, A would stop at B. As after rises with each step, A to B and back to A ends as
  // well.
  size_t after = 0;
  for (;;) {
    size_t next = SIZE_MAX;
    auto [first, last] = FMovesByFrom.equal_range(name);
    for (auto it = first; it != last; ++it)
      if (it->second >= after && it->second < next) next = it->second;
    if (next == SIZE_MAX) return name;
    name = FMoves[next].To;
    after = next + 1;
  }
}

Integer TRewritePlan::Shift(const TPlannedFile& file, Integer Position) {
  Integer shift = 0;
  for (const TPlannedReplacement& r : file.Replacements) {
    // A replacement at the position itself does not count. With Foo at 10 becoming FooBar,
    // position 10 shifts by 0 and position 20 by 3.
    if (r.Position >= Position) break;
    // Both sizes are cast before subtracting, since a shorter new name must give a negative step.
    shift += static_cast<Integer>(r.NewName.size()) - static_cast<Integer>(r.OldName.size());
  }
  return shift;
}

std::string TRewritePlan::NewBytes(const TPlannedFile& file) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.Bytes.data());
  std::string out;
  out.reserve(file.Bytes.size() + 64);
  size_t from = 0;
  TTextPlace place;  // the replacements rise, so one walk finds them all
  for (const TPlannedReplacement& r : file.Replacements) {
    // Positions count characters of the decoded text, not bytes. In UTF-8 without a byte order
    // mark, an é at the start takes two bytes, so a name at index 5 of "é := Foo" starts at byte
    // 6.
    const Int64 start = TextIndexToByteOffset(bytes, file.Bytes.size(), file.Encoding, r.Position, &place);
    const Int64 end =
        TextIndexToByteOffset(bytes, file.Bytes.size(), file.Encoding, r.Position + Int64(r.OldName.size()), &place);
    // Copies the untouched bytes between the previous name and this one straight from the file.
    out.append(file.Bytes, from, static_cast<size_t>(start) - from);
    out += r.NewBytes;
    from = static_cast<size_t>(end);
  }
  out.append(file.Bytes, from, std::string::npos);
  return out;
}

TRewritePlan::TCommit TRewritePlan::Commit(IRewriteFiles& files, ILogSink& log) {
  // All targets are checked before the first move. A target that an earlier move would vacate
  // still counts as existing, and the commit is refused.
  for (const TPlannedMove& m : FMoves) {
    if (files.FileExists(m.To)) {
      Log(log, Format(STargetExists, {m.From, m.To}), llError);
      return TCommit::Refused;
    }
  }
  size_t moved = 0;
  std::vector<const TPlannedFile*> written;
  bool failed = false;
  // After the loop, moved is the number of moves that succeeded, which is exactly what the
  // rollback has to undo.
  for (; moved < FMoves.size(); ++moved) {
    if (!files.MoveFile(FMoves[moved].From, FMoves[moved].To)) {
      Log(log, Format(SMoveFailed, {FMoves[moved].From, FMoves[moved].To}), llError);
      failed = true;
      break;
    }
  }
  if (!failed) {
    for (const auto& f : FFiles) {
      if (f->Replacements.empty()) continue;  // a file read but not changed keeps every byte
      // The moves are already made, so the file must be written under its new name.
      const String name = FinalName(f->FileName);
      try {
        files.WriteFile(name, NewBytes(*f));
      } catch (const Exception& e) {
        Log(log, Format(SWriteFailed, {name, e.Message()}), llError);
        failed = true;
        break;
      }
      // Noted only after a successful write. The file that failed is not written back, which
      // relies on WriteFile being whole or nothing.
      written.push_back(f.get());
    }
  }
  if (!failed) return TCommit::Done;

  // Put back what was done, last first: the files' bytes at the names they
  // have now, then the names.
  bool restored = true;
  std::vector<String> damaged;  // files whose bytes could not be put back
  for (auto it = written.rbegin(); it != written.rend(); ++it) {
    const String name = FinalName((*it)->FileName);
    try {
      files.WriteFile(name, (*it)->Bytes);
      // A renamed file is not reported yet, as its old name returns only in the loop below.
      if (name == (*it)->FileName) Log(log, Format(SRestored, {name}), llInfo);
    } catch (const Exception& e) {
      Log(log, Format(SNotRestored, {name, e.Message()}), llError);
      damaged.push_back((*it)->FileName);
      restored = false;
    }
  }
  // Chained moves need the reverse order: after A to B and B to C, C must go back to B before B
  // can go back to A.
  while (moved > 0) {
    const TPlannedMove& m = FMoves[--moved];
    if (!files.MoveFile(m.To, m.From)) {
      Log(log, Format(SNotRestored, {m.From, Format(SNotMovedBack, {m.To})}), llError);
      restored = false;
    } else if (std::find(damaged.begin(), damaged.end(), m.From) == damaged.end()) {
      // Damaged files are listed by their names before the run, as is From here, so a file whose
      // bytes were not put back is not reported as restored.
      Log(log, Format(SRestored, {m.From}), llInfo);
    }
  }
  return restored ? TCommit::Restored : TCommit::NotRestored;
}

}  // namespace app
