#pragma once
// A rewrite of source files planned whole before any file changes: per file
// its bytes as read, its encoding and the names to replace in it, and the
// files to rename. Committing renames first, then writes each changed file
// as its own bytes with only the names replaced; when any step fails, every
// written file gets its old bytes back and the renames are undone in
// reverse, so that a run changes all it planned or nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/Forward.h"
#include "platform/rtl/Forward.h"
#include "platform/rtl/Types.h"

namespace app {

// What a rewrite does to the file system, so that tests can make any step
// fail. The disk's is TDiskRewriteFiles.
struct IRewriteFiles {
  virtual ~IRewriteFiles() = default;
  virtual bool FileExists(const String& FileName) = 0;
  // Every byte of the file (raises as ReadFileWhole does).
  virtual std::string ReadFile(const String& FileName) = 0;
  // The file whole or not at all (raises as WriteFileWhole does).
  virtual void WriteFile(const String& FileName, std::string_view Bytes) = 0;
  // False, changing nothing, when it fails (also when NewName exists).
  virtual bool MoveFile(const String& OldName, const String& NewName) = 0;
  // The files (no folders) of `Folder` that match `Mask`, full paths, in
  // listing order.
  virtual std::vector<String> ListFiles(const String& Folder, const String& Mask) = 0;
};

class TDiskRewriteFiles final : public IRewriteFiles {
 public:
  bool FileExists(const String& FileName) override;
  std::string ReadFile(const String& FileName) override;
  void WriteFile(const String& FileName, std::string_view Bytes) override;
  bool MoveFile(const String& OldName, const String& NewName) override;
  std::vector<String> ListFiles(const String& Folder, const String& Mask) override;
};

// One name to replace, at a 0-based index of the file's text (line breaks
// as CR LF).
struct TPlannedReplacement {
  Integer Position = 0;
  String OldName;  // as the file writes it
  String NewName;
  std::string NewBytes;  // NewName in the file's encoding
};

struct TPlannedFile {
  String FileName;   // as the model names it before the run
  std::string Bytes;  // as read
  String Text;       // as the parser saw it
  TEncoding* Encoding = nullptr;
  TDelphiFile* Unit = nullptr;  // the unit the file holds, borrowed from the model
  std::vector<TPlannedReplacement> Replacements;  // by position
};

struct TPlannedMove {
  String From;
  String To;
};

// How AddReplacement went.
enum class TPlanResult : uint8_t {
  Added,
  TextChanged,   // the text at the position is not the old name
  AlreadyPlanned,  // the position is replaced already in this run
  NotEncodable,  // the file's encoding cannot hold the new name
};

class TRewritePlan {
 public:
  TRewritePlan();
  ~TRewritePlan();
  TRewritePlan(const TRewritePlan&) = delete;
  TRewritePlan& operator=(const TRewritePlan&) = delete;

  // The file, read through `files` when first asked for.
  TPlannedFile& File(const String& FileName, IRewriteFiles& files);
  const TPlannedFile* Find(const String& FileName) const;
  // Plans OldName at Position (checked without case for ASCII letters)
  // to become NewName; `found` is the text that stands there instead.
  TPlanResult AddReplacement(TPlannedFile& file, Integer Position, const String& OldName, const String& NewName,
                             String& found);
  void AddMove(const String& From, const String& To);
  // The name a file has once the moves are made.
  String FinalName(const String& FileName) const;
  // By how much a position of the file's text moves once the replacements
  // before it are made.
  static Integer Shift(const TPlannedFile& file, Integer Position);
  // The file's bytes with its replacements made.
  static std::string NewBytes(const TPlannedFile& file);

  const std::vector<TPlannedMove>& Moves() const { return FMoves; }
  const std::vector<std::unique_ptr<TPlannedFile>>& Files() const { return FFiles; }

  // How a commit ended.
  enum class TCommit : uint8_t { Done, Refused, Restored, NotRestored };
  // Refuses (changing nothing) when a move's target exists; otherwise makes
  // the moves, then writes every changed file, and on a failure puts back
  // what was done, logging each file restored or not.
  TCommit Commit(IRewriteFiles& files, ILogSink& log);

 private:
  std::vector<std::unique_ptr<TPlannedFile>> FFiles;  // in the order first planned
  std::vector<TPlannedMove> FMoves;
  // By name, so that a run over thousands of files does not search them
  // all for every entry.
  std::unordered_map<String, TPlannedFile*> FFilesByName;
  std::unordered_multimap<String, size_t> FMovesByFrom;
};

}  // namespace app
