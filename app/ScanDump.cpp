/*
 * Writes the node tree and the statistics as UTF-8 text. Nodes come in pre-order, one per line,
 * with the indented unit name, the file and the flags separated by tabs; a blank line and the
 * statistics rows follow.
 */
#include "app/ScanDump.h"

#include <vector>

#include "app/AppStrings.h"
#include "app/NodeStore.h"
#include "app/UnitModel.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"

namespace app {

namespace {

std::string Escaped(const String& s) {
  std::string utf8 = UTF8Encode(s), out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    // A raw tab or line break in a value would split a field or a row.
    if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// The file below the root folder relative to it, else as it is.
String Shown(const String& file, const String& rootDir) {
  // The root ends in a path delimiter, so a sibling folder whose name merely begins like the root
  // does not match.
  if (file.size() > rootDir.size() && file.compare(0, rootDir.size(), rootDir) == 0)
    return file.substr(rootDir.size());
  return file;
}

}  // namespace

std::string ScanDump(const IUnitNodeStore& store, const TUnitModel& model, const String& root) {
  const String rootDir = IncludeTrailingPathDelimiter(ExpandFileName(root.empty() ? GetCurrentDir() : root));
  std::string out;
  std::vector<PUnitNode> path;  // the node's ancestors, kept along the walk
  for (PUnitNode n = store.GetFirst(); n; n = store.GetNext(n)) {
    const PUnitNode parent = store.GetNodeParent(n);
    while (!path.empty() && path.back() != parent) path.pop_back();
    // The stack now holds just the ancestors: none for a top-level node, two for a grandchild,
    // which is indented by four spaces.
    out.append(path.size() * 2, ' ');
    path.push_back(n);
    const TNodeObject* data = store.GetNodeData(n);
    const TDelphiFile* file = data ? data->FDelphiFile : nullptr;
    if (file) out += Escaped(file->FUnitInfo->DelphiUnitName());
    out += '\t';
    out += file && file->FInSearchPath ? Escaped(Shown(file->FUnitInfo->Filename(), rootDir)) : std::string("-");
    out += '\t';
    std::string flags;
    if (data && data->FCircularReference) flags += 'C';
    if (data && data->FLink) flags += 'L';
    // Marks a node that is not its file's base node.
    if (file && file->FBaseNode != n) flags += 'R';
    if (!file || !file->FInSearchPath) flags += 'N';
    out += flags.empty() ? "-" : flags;
    out += '\n';
  }
  out += '\n';
  const String elapsed = String(SStatElapsedTime) + u"=";
  for (Integer i = 0; i < model.FStats->Count(); ++i) {
    const String row = model.FStats->Strings(i);
    // The elapsed time varies between runs, so its row is left out.
    if (row.compare(0, elapsed.size(), elapsed) == 0) continue;
    out += Escaped(row);
    out += '\n';
  }
  return out;
}

}  // namespace app
