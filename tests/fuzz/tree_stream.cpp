// Arbitrary bytes as a tree stream, loaded whole (LoadFromStream) and added
// below a node of a tree that has nodes already (AddFromStream), with an
// OnLoadNode handler that reads a few bytes of each user-data chunk. A
// load either succeeds or raises ELazyTreeError or the stream's read
// error; either way the tree's totals, counts, links and visible count
// hold, and it frees cleanly. A crash, a hang, a leak or another exception
// is a fault.
//
// With bit 5 of the first byte the rest is a header record instead, read
// by the header of a tree with a window-less header: a load succeeds or
// raises the stream's read error; either way the header is no longer
// loading, the columns' update has ended, the position array is a
// permutation of the columns, and what was read saves and reads back equal.
//
// The first byte picks the handler's read length (bits 0-3) and whether
// the trees select several nodes (bit 4); the rest is the stream.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/Startup.h"
#include "platform/rtl/Streams.h"
#include "tests/fuzz/Check.h"
#include "tests/tree/LazyTreeInvariants.h"
#include "tree/LazyStringTree.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"

using namespace tree;

namespace {

void Load(const uint8_t* data, size_t size, Integer readLength, bool multiSelect, bool add) {
  TOwned<TCustomLazyStringTree> t = MakeOwned<TCustomLazyStringTree>(static_cast<TComponent*>(nullptr));
  t->SetNodeDataSize(8);
  if (multiSelect) t->TreeOptions()->SetSelectionOptions({toMultiSelect});
  t->OnLoadNode = [readLength](TBaseLazyTree*, PLazyNode, TStream* s) {
    uint8_t buffer[16];
    s->Read(buffer, readLength);
  };
  PLazyNode target = nullptr;
  if (add) {
    PLazyNode a = t->AddChild(nullptr);
    target = t->AddChild(a);
    t->AddChild(nullptr);
    t->FullExpand();
  }
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  if (size > 0) stream->WriteBuffer(data, static_cast<Integer>(size));
  stream->SetPosition(0);
  try {
    if (add) t->AddFromStream(stream.get(), target);
    else t->LoadFromStream(stream.get());
  } catch (const ELazyTreeError&) {
  } catch (const EReadError&) {
  }
  Check(t->UpdateCount() == 0, "a load left an update open");
  Check(tree_test::TTreeInvariants::Fault(t.get()).empty(), "a load broke the tree's invariants");
  Check(stream->Position() <= stream->Size(), "a load read beyond the stream");
  // What was loaded can be walked, saved and taken apart again.
  uint32_t walked = 0;
  for (PLazyNode n = t->GetFirstNoInit(); n; n = t->GetNextNoInit(n)) ++walked;
  Check(walked == t->RootNode()->TotalCount - 1, "a raw walk does not meet every node");
  TOwned<TMemoryStream> saved = MakeOwned<TMemoryStream>();
  t->SaveToStream(saved.get());
  t->Clear();
  Check(tree_test::TTreeInvariants::Fault(t.get()).empty(), "clearing a loaded tree broke its invariants");
}

void LoadHeader(const uint8_t* data, size_t size) {
  TOwned<TCustomLazyStringTree> t = MakeOwned<TCustomLazyStringTree>(static_cast<TComponent*>(nullptr));
  TLTHeader* header = t->Header();
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  if (size > 0) stream->WriteBuffer(data, static_cast<Integer>(size));
  stream->SetPosition(0);
  bool loaded = true;
  try {
    header->LoadFromStream(stream.get());
  } catch (const EReadError&) {
    loaded = false;
  }
  TLazyTreeColumns* columns = header->Columns();
  Check(!header->States().Contains(hsLoading), "a header load stayed loading");
  Check(columns->UpdateCount() == 0, "a header load left the columns' update open");
  Check(stream->Position() <= stream->Size(), "a header load read beyond the stream");
  TIndexArray order = columns->PositionToIndex();
  Check(order.size() == static_cast<size_t>(columns->Count()), "the position array lost its length");
  std::vector<bool> seen(order.size(), false);
  for (const TColumnIndex i : order) {
    Check(i >= 0 && i < columns->Count() && !seen[static_cast<size_t>(i)], "the position array is no permutation");
    seen[static_cast<size_t>(i)] = true;
  }
  if (!loaded) return;
  TOwned<TMemoryStream> saved = MakeOwned<TMemoryStream>();
  header->SaveToStream(saved.get());
  saved->SetPosition(0);
  TOwned<TCustomLazyStringTree> again = MakeOwned<TCustomLazyStringTree>(static_cast<TComponent*>(nullptr));
  again->Header()->LoadFromStream(saved.get());
  Check(again->Header()->Columns()->Equals(columns), "a saved header reads back different columns");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 32) != 0) {
    LoadHeader(data + 1, size - 1);
    return 0;
  }
  const Integer readLength = data[0] & 15;
  const bool multiSelect = (data[0] & 16) != 0;
  Load(data + 1, size - 1, readLength, multiSelect, false);
  Load(data + 1, size - 1, readLength, multiSelect, true);
  return 0;
}
