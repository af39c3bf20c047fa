#pragma once
// Forward declarations of the application's classes, for headers that need
// only a pointer or a reference.

namespace app {

// A node of whatever store holds the dependency tree: the memory store's
// record here, the lazy tree's node in the window. Opaque on purpose: only
// the store that made a node looks inside it.
struct TUnitNode;
using PUnitNode = TUnitNode*;

struct IUnitNodeStore;
struct ILogSink;
class TMemoryNodeStore;
class TLazyTreeNodeStore;
class TLogTreeSink;
class TMemoryLog;
class TDelphiFile;
class TNodeObject;
class TUnitModel;
class TUnitFileIndex;
class TScanEngine;
class TQuillmapProject;
struct IProjectLists;
struct ILoadErrorResponder;
class TMSBuildReader;
struct IRewriteFiles;
class TDiskRewriteFiles;
struct TPlannedFile;
class TRewritePlan;
struct IRewritePrompt;
class TUsesRewriter;
struct IRenameHost;
class TUnitRenamer;
class TfrmRenameUnit;
class TfrmSearchAndReplace;
class TAboutBox;
class TfrmAbout;

}  // namespace app
