// The tree stream: a 12-byte header, then one anchor chunk per node holding
// its base chunk (with the children's anchors inside), its user-data chunk
// and whatever chunks descendants add. Little-endian throughout; sizes are
// 32-bit. Streams also come from files, the clipboard and drops, so every
// size is checked against the chunk around it before anything is read or
// allocated, and only the states that mean something on disk are taken.
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"
#include "tree/internal/LazyTreeStreamReads.h"

namespace tree {

using namespace tree_detail;

namespace {

constexpr Word MagicWord1 = 0x2045, MagicWord2 = 0x0056, MagicWord3 = 0x0054, MagicWord4 = 0x0020,
               MagicWord5 = 0x2046;
constexpr Word StreamVersion = 2;

constexpr Integer AnchorChunk = 1, BaseChunk = 2, UserChunk = 4;
constexpr Integer ChunkHeaderSize = 8;
constexpr Integer BaseBodySize = 17, BaseBodySizeV1 = 12;
// The states written: the ones that say what is being done to a node now
// are left out.
constexpr uint16_t StoredStatesMask = 0xDDE9;
// The deepest nesting of nodes a stream may hold.
constexpr uint32_t MaxStreamDepth = 2000;
// The states taken when read: only what a node keeps between sessions.
const TLazyNodeStates TransientStates{vsChecking, vsCutOrCopy,  vsDeleting, vsInitialUserData,
                                      vsHeightMeasured, vsClearing, vsToggling, vsAllChildrenHidden};

void PutLE(uint8_t* p, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A field of a known width: one load on a little-endian machine.
template <int Bytes>
uint32_t GetLE(const uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::conditional_t<Bytes == 2, uint16_t, uint32_t> v;
    static_assert(sizeof v == Bytes);
    std::memcpy(&v, p, Bytes);
    return v;
  } else {
    uint32_t v = 0;
    for (int i = 0; i < Bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
  }
}

struct TChunkHeader {
  Integer Type = 0;
  Integer Size = 0;
};

inline TChunkHeader ReadChunkHeader(const TStreamReads& stream) {
  uint8_t copy[ChunkHeaderSize];
  const uint8_t* bytes = stream.Field(copy);
  return TChunkHeader{static_cast<Integer>(GetLE<4>(bytes)), static_cast<Integer>(GetLE<4>(bytes + 4))};
}

void WriteChunkHeader(TStream* stream, Integer type, Integer size) {
  uint8_t bytes[ChunkHeaderSize];
  PutLE(bytes, static_cast<uint32_t>(type), 4);
  PutLE(bytes + 4, static_cast<uint32_t>(size), 4);
  stream->WriteBuffer(bytes, ChunkHeaderSize);
}

[[noreturn]] void RaiseCorrupt() { RaiseLazyTreeError(SCorruptStream2, 2006); }

// The end of a chunk of `size` bytes starting at `start`, which must lie inside
// `limit`.
Int64 ChunkEnd(Int64 start, Integer size, Int64 limit) {
  if (size < 0 || start + size > limit) RaiseCorrupt();
  return start + size;
}

}  // namespace

Int64 TBaseLazyTree::ReadLimit(TStream* stream) const {
  return FChunkLimit >= 0 ? FChunkLimit : TStreamReads(stream, FInPlaceStream).Size();
}

// ---------------------------------------------------------------------------
// Writing

void TBaseLazyTree::PatchChunkSize(TStream* stream, Int64 startPos, Int64 endPos) {
  stream->SetPosition(startPos + 4);
  uint8_t bytes[4];
  PutLE(bytes, static_cast<uint32_t>(endPos - startPos - ChunkHeaderSize), 4);
  stream->WriteBuffer(bytes, 4);
  stream->SetPosition(endPos);
}

void TBaseLazyTree::WriteNode(TStream* stream, PLazyNode node) {
  if (FOptions->MiscOptions().Contains(toInitOnSave)) {
    EnsureInitialized(node);
    EnsureChildren(node);
  }
  const Int64 start = stream->Position();
  WriteChunkHeader(stream, AnchorChunk, 0);
  WriteNodeChunks(stream, node);
  PatchChunkSize(stream, start, stream->Position());
}

void TBaseLazyTree::WriteNodeChunks(TStream* stream, PLazyNode node) {
  // The children of a node that is not initialised are not written, so its
  // count says none: a reader finds exactly the children it is told of.
  const bool withChildren = node->States.Contains(vsInitialized);
  uint8_t base[ChunkHeaderSize + BaseBodySize] = {};
  PutLE(base, BaseChunk, 4);
  PutLE(base + 8, withChildren ? node->ChildCount : 0, 4);
  PutLE(base + 12, node->NodeHeight, 4);
  PutLE(base + 16, node->States.ToBits() & StoredStatesMask, 2);
  base[18] = node->Align;
  base[19] = static_cast<uint8_t>(node->CheckState);
  base[20] = static_cast<uint8_t>(node->CheckType);
  Int64 start = stream->Position();
  stream->WriteBuffer(base, sizeof base);
  if (withChildren)
    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) WriteNode(stream, child);
  PatchChunkSize(stream, start, stream->Position());

  start = stream->Position();
  WriteChunkHeader(stream, UserChunk, 0);
  DoSaveUserData(node, stream);
  if (stream->Position() == start + ChunkHeaderSize) {
    stream->SetPosition(start);
    stream->SetSize(stream->Size() - ChunkHeaderSize);
  } else {
    PatchChunkSize(stream, start, stream->Position());
  }
}

void TBaseLazyTree::SaveToStream(TStream* stream, PLazyNode node) {
  uint8_t header[16];
  const Word words[6] = {MagicWord1, MagicWord2, MagicWord3, StreamVersion, MagicWord4, MagicWord5};
  for (int i = 0; i < 6; ++i) PutLE(header + 2 * i, words[i], 2);
  PutLE(header + 12, node ? 1 : FRoot->ChildCount, 4);
  stream->WriteBuffer(header, sizeof header);
  if (node) {
    WriteNode(stream, node);
  } else {
    for (PLazyNode child = FRoot->FirstChild; child; child = child->NextSibling) WriteNode(stream, child);
  }
  if (OnSaveTree) OnSaveTree(this, stream);
}

void TBaseLazyTree::SaveToFile(const String& fileName) {
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(fileName, fmCreate);
  SaveToStream(stream.get(), nullptr);
}

// ---------------------------------------------------------------------------
// Reading

void TBaseLazyTree::SkipNode(TStream* stream) {
  const TStreamReads reads(stream, FInPlaceStream);
  const TChunkHeader header = ReadChunkHeader(reads);
  if (header.Type != AnchorChunk) RaiseLazyTreeError(SCorruptStream1, 2005);
  reads.SetPosition(ChunkEnd(reads.Position(), header.Size, ReadLimit(stream)));
}

void TBaseLazyTree::ReadNode(TStream* stream, Integer version, PLazyNode node) {
  // The tree is walked and taken apart by recursion: a nesting deeper than
  // any real tree would overflow the stack later, so it is refused here.
  if (FReadDepth >= MaxStreamDepth) RaiseCorrupt();
  // The limit is put back on the way out here, and after a raise by the
  // guard of the loop over the children or of the load around this node: a
  // guard costs two looks at the exceptions in flight, and this runs once a
  // node.
  const Int64 outer = FChunkLimit;
  // The stream is asked for its position once at the start and once after
  // each chunk, as the chunk's reader and the handlers may move it; between
  // those a header read moves it by its size. Asking is a call through a
  // stream not read in place, and a node has three chunk headers.
  const TStreamReads reads(stream, FInPlaceStream);
  Int64 at = reads.Position();
  const TChunkHeader header = ReadChunkHeader(reads);
  at += ChunkHeaderSize;
  if (header.Type != AnchorChunk) RaiseLazyTreeError(SCorruptStream1, 2005);
  const Int64 end = ChunkEnd(at, header.Size, FChunkLimit >= 0 ? FChunkLimit : ReadLimit(stream));
  while (at < end) {
    if (end - at < ChunkHeaderSize) RaiseCorrupt();
    const TChunkHeader chunk = ReadChunkHeader(reads);
    at += ChunkHeaderSize;
    FChunkLimit = ChunkEnd(at, chunk.Size, end);
    ReadNodeChunk(stream, version, node, chunk.Type, chunk.Size);
    FChunkLimit = end;
    at = reads.Position();
  }
  if (at != end) RaiseCorrupt();
  FChunkLimit = outer;
}

void TBaseLazyTree::ReadChildren(TStream* stream, Integer version, PLazyNode node, uint32_t count, Int64 chunkEnd) {
  // Every child takes at least its anchor and base headers and the base
  // body: a count the chunk cannot hold is refused before any allocation.
  if (count == 0) return;
  const Int64 smallest = 2 * ChunkHeaderSize + (version >= 2 ? BaseBodySize : BaseBodySizeV1);
  if (static_cast<Int64>(count) > (chunkEnd - TStreamReads(stream, FInPlaceStream).Position()) / smallest)
    RaiseCorrupt();
  // The children are a level deeper; one guard for the whole list puts the
  // depth and the chunk limit back, also after a raise in any of them.
  const Int64 outer = FChunkLimit;
  ++FReadDepth;
  TScopeExit restore([this, outer] {
    FChunkLimit = outer;
    --FReadDepth;
  });
  for (uint32_t i = 0; i < count; ++i) {
    PLazyNode child = AllocateNode();
    child->Parent = node;
    child->PrevSibling = node->LastChild;
    child->Index = node->LastChild ? node->LastChild->Index + 1 : 0;
    if (node->LastChild) node->LastChild->NextSibling = child;
    else node->FirstChild = child;
    node->LastChild = child;
    // Counted as it is linked: after a raise the count is the children
    // that are there.
    ++node->ChildCount;
    node->States.Include(vsHasChildren);
    ReadNode(stream, version, child);
  }
}

void TBaseLazyTree::ReadBaseChunk(TStream* stream, Integer version, PLazyNode node, Integer chunkSize) {
  const TStreamReads reads(stream, FInPlaceStream);
  const Int64 end = reads.Position() + chunkSize;
  const Integer bodySize = version >= 2 ? BaseBodySize : BaseBodySizeV1;
  if (chunkSize < bodySize) RaiseCorrupt();
  uint8_t copy[BaseBodySize];
  uint8_t copyV1[BaseBodySizeV1];
  const uint8_t* body = version >= 2 ? reads.Field(copy) : reads.Field(copyV1);
  const uint32_t childCount = GetLE<4>(body);
  TLazyNodeStates states;
  if (version >= 2) {
    states = TLazyNodeStates::FromBits(GetLE<2>(body + 8));
  } else {
    const uint8_t byte = body[8];
    states = TLazyNodeStates::FromBits(byte);
    states.Include(vsVisible);
    if (byte & 0x80) states.Include(vsSelected);
  }
  const int at = version >= 2 ? 10 : 9;
  node->States = states - TransientStates;
  if (states.Contains(vsSelected)) FReadSelected = true;
  node->NodeHeight = static_cast<uint16_t>(GetLE<4>(body + 4));
  // Asking the options is a call: only a filtered node needs it.
  node->TotalHeight = node->States.Contains(vsFiltered) && IsEffectivelyFiltered(node) ? 0 : node->NodeHeight;
  node->TotalCount = 1;
  node->Align = body[at];
  node->CheckState = static_cast<TCheckState>(body[at + 1]);
  node->CheckType = static_cast<TCheckType>(body[at + 2]);
  if (childCount > 0) ReadChildren(stream, version, node, childCount, end);
  // Also for a node given children by an earlier base chunk: its states
  // were just replaced.
  if (node->ChildCount > 0) RefreshHiddenChildrenFlag(node);
}

bool TBaseLazyTree::ReadNodeChunk(TStream* stream, Integer version, PLazyNode node, Integer chunkType,
                                  Integer chunkSize) {
  // The base chunk has a function of its own, so that the user chunk, read
  // as often, does not pay for its registers.
  if (chunkType == BaseChunk) {
    ReadBaseChunk(stream, version, node, chunkSize);
    return true;
  }
  if (chunkType == UserChunk && chunkSize <= 0) return true;
  const TStreamReads reads(stream, FInPlaceStream);
  const Int64 start = reads.Position();
  const Int64 end = start + chunkSize;
  if (chunkType != UserChunk) {
    reads.SetPosition(end);
    return false;
  }
  DoLoadUserData(node, stream);
  const Int64 after = reads.Position();
  // A handler that read less or more than its chunk ends at its end.
  if (after != end) reads.SetPosition(end);
  return after != start;
}

void TBaseLazyTree::SettleLoadedSelection(PLazyNode node) {
  // Most streams hold no selection: then there is nothing to walk for.
  if (!FReadSelected) return;
  const bool multi = FOptions->SelectionOptions().Contains(toMultiSelect);
  TNodeArray found;
  PLazyNode stop = NextBeyondSubtree(node);
  for (PLazyNode n = node; n && n != stop; n = WalkNext(n, false, false)) {
    if (!n->States.Contains(vsSelected)) continue;
    Integer index;
    if (!multi) n->States.Exclude(vsSelected);
    else if (!FindNodeInSelection(n, index, -1, -1)) found.push_back(n);
  }
  // Bypassing the constraints: the nodes were selected when they were saved.
  if (!found.empty()) {
    for (PLazyNode n : found) n->States.Exclude(vsSelected);
    InternalAddToSelection(found, static_cast<Integer>(found.size()), true);
  }
}

void TBaseLazyTree::LoadNodeFromStream(TStream* stream, uint32_t version, PLazyNode node) {
  LT_ASSERT(node != FRoot, SRootNotLoadable);
  PLazyNode parent = node->Parent;
  const uint32_t oldHeight = node->TotalHeight;
  const uint32_t oldShown = FullyVisible(node) ? CountShownDescendants(node) + (IsEffectivelyVisible(node) ? 1 : 0) : 0;
  // Also after a raise, so that the nodes read before it keep the totals
  // right.
  // A load inside a handler's load keeps what the outer one has seen.
  const bool outerSelected = std::exchange(FReadSelected, false);
  // A load inside a handler's load may read another stream.
  TStream* const outerInPlace = std::exchange(FInPlaceStream, InPlaceStream(stream));
  // The node reader leaves the chunk limit as it found it only when it ends
  // normally.
  const Int64 outerLimit = FChunkLimit;
  TScopeExit settle([this, node, parent, oldHeight, oldShown, outerSelected, outerInPlace, outerLimit] {
    FInPlaceStream = outerInPlace;
    FChunkLimit = outerLimit;
    node->TotalCount = 1;
    RecountTotalCount(node);
    PropagateTotalCount(parent, static_cast<Integer>(node->TotalCount) - 1, true);
    RecountTotalHeight(node);
    const int64_t before = oldHeight;
    const int64_t after = node->States.Contains(vsVisible) ? node->TotalHeight : 0;
    if (parent->States.Contains(vsExpanded) && after != before)
      PropagateTotalHeight(parent, static_cast<Integer>(after - before), true);
    const uint32_t shown =
        FullyVisible(node) ? CountShownDescendants(node) + (IsEffectivelyVisible(node) ? 1 : 0) : 0;
    FVisibleCount = FVisibleCount - oldShown + shown;
    if (parent != FRoot) RefreshHiddenChildrenFlag(parent);
    SettleLoadedSelection(node);
    FReadSelected = FReadSelected || outerSelected;
  });
  ReadNode(stream, static_cast<Integer>(version), node);
}

void TBaseLazyTree::ReadHeaderAndNodes(TStream* stream, PLazyNode target, bool whole) {
  uint8_t bytes[12];
  if (whole) {
    if (stream->Read(bytes, 12) < 12) RaiseLazyTreeError(SStreamTooSmall, 2004);
  } else {
    stream->ReadBuffer(bytes, 12);
  }
  Word words[6];
  for (int i = 0; i < 6; ++i) words[i] = static_cast<Word>(GetLE<2>(bytes + 2 * i));
  if (words[0] != MagicWord1 || words[1] != MagicWord2 || words[2] != MagicWord3 || words[5] != MagicWord5)
    RaiseLazyTreeError(SWrongStreamFormat, 2002);
  const Word version = words[3];
  if (version > StreamVersion) RaiseLazyTreeError(SWrongStreamVersion, 2003);

  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  // Version 1 stores no count: its nodes run to the end.
  int64_t count = -1;
  if (version == 2) {
    uint8_t stored[4];
    stream->ReadBuffer(stored, 4);
    count = std::max<int64_t>(0, static_cast<Integer>(GetLE<4>(stored)));
  }
  FChunkLimit = -1;
  while (stream->Position() < stream->Size() && count != 0) {
    if (count > 0) --count;
    PLazyNode node = AllocateNode();
    LinkNode(node, target, this, amAddChildLast);
    LoadNodeFromStream(stream, version, node);
  }
}

void TBaseLazyTree::LoadFromStream(TStream* stream) {
  if (ReadOnly()) return;
  Clear();
  ReadHeaderAndNodes(stream, FRoot, true);
  DoNodeCopied(nullptr);
  if (OnLoadTree) OnLoadTree(this, stream);
}

void TBaseLazyTree::AddFromStream(TStream* stream, PLazyNode targetNode) {
  if (ReadOnly()) return;
  if (!targetNode) targetNode = FRoot;
  ReadHeaderAndNodes(stream, targetNode, false);
  DoNodeCopied(targetNode == FRoot ? nullptr : targetNode);
}

void TBaseLazyTree::LoadFromFile(const String& fileName) {
  // Opened first: a file that cannot be read leaves the tree as it is.
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream.get());
}

}  // namespace tree
