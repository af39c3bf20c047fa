// tree_bench: the lazy tree's model at the size of a large scan: 1,000
// top-level nodes with 999 children each, 16 bytes of user data holding a
// 32-bit key, added with AddChild in one update. Each step is timed against
// a plain operation on the same data, round by round, and the median of the
// per-round ratios is reported (bench/BenchStats.h):
//   add, FullExpand(nil), a GetFirst/GetNext walk reading each key: against
//     push_back of 1,000,000 16-byte records into a std::vector;
//   SortTree by the key: against std::stable_sort of the same keys, list by
//     list;
//   SaveToStream with OnSaveNode writing the 16 bytes, LoadFromStream with
//     OnLoadNode reading them: against a plain write or read of the same
//     bytes to a memory stream in 64 KB blocks.
// Also the heap growth per node while adding the first tree (later trees
// reuse the node blocks the trees before them left, which the heap no
// longer counts), and, on the same tree
// expanded in an 800x600 window (headless), the worker's time to build the
// position cache (from the request to the final state message) and the
// time to find the node of the last row from the cache against walking the
// visible nodes from the first. Then the same tree, expanded, in an 800x600
// window on a form, once the worker has built its cache: scrolling to the
// end (OffsetY to the last row, then UpdateWindow) and PaintTree of one
// window-full (lines, buttons, check boxes, a selection) into a bitmap,
// against one FillRect of the client area, and GetNodeAt of the last row.
// Last, a string tree of 1,000,000 top-level nodes with two columns of about
// 20 characters from OnGetText: PaintTree of one window-full (800x600)
// against one FillRect of it, AutoFitColumns over every node against
// measuring the same texts with GetTextExtentPoint32W in a plain loop, and
// FullExpand then FullCollapse of trees of 125,000 and 1,000,000 nodes.
// And the exports of a string tree of 100,000 top-level nodes with the same
// two columns ("exports" runs only these): ContentToText, ContentToHTML and
// ContentToRTF against a loop that asks GetText for the same cells and
// appends them to a std::string.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/BenchStats.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"
#include "tree/LazyStringTree.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"

using namespace tree;

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

constexpr int TopLevel = 1000, Children = 999;
constexpr size_t Nodes = TopLevel * (Children + 1);

struct TRecord {
  uint32_t Key;
  uint32_t Pad[3];
};

uint32_t Key(PLazyNode n, TBaseLazyTree* t) { return static_cast<TRecord*>(t->GetNodeData(n))->Key; }

// The tree of the model rounds: the base tree, whose stream holds what
// OnSaveNode writes and no more (a string tree adds a caption chunk to
// every node, which the string tree's own figures cover).
class TPlainTree : public TBaseLazyTree {
  QM_CLASS(TPlainTree, TBaseLazyTree)
 public:
  explicit TPlainTree(TComponent* owner) : TBaseLazyTree(owner) {}
};
QM_CLASS_IMPL(TPlainTree)

struct TRound {
  double Baseline, Add, Expand, Walk, Sort, StableSort, Save, PlainWrite, Load, PlainRead;
  double BytesPerNode;
};

TRound RunRound() {
  TRound r{};
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };

  auto t0 = Clock::now();
  {
    std::vector<TRecord> records;
    for (size_t i = 0; i < Nodes; ++i) records.push_back(TRecord{static_cast<uint32_t>(i), {}});
    r.Baseline = Seconds(t0);
  }

  TOwned<TPlainTree> t = MakeOwned<TPlainTree>(static_cast<TComponent*>(nullptr));
  t->SetNodeDataSize(sizeof(TRecord));
  // Large blocks are mapped apart from the heap's arena: both count.
  const auto heap = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  const size_t heapBefore = heap();
  t0 = Clock::now();
  t->BeginUpdate();
  for (int i = 0; i < TopLevel; ++i) {
    PLazyNode top = t->AddChild(nullptr);
    static_cast<TRecord*>(t->GetNodeData(top))->Key = next();
    for (int j = 0; j < Children; ++j) static_cast<TRecord*>(t->GetNodeData(t->AddChild(top)))->Key = next();
  }
  t->EndUpdate();
  r.Add = Seconds(t0);
  r.BytesPerNode = double(heap() - heapBefore) / Nodes;

  t0 = Clock::now();
  t->FullExpand(nullptr);
  r.Expand = Seconds(t0);

  t0 = Clock::now();
  uint64_t sum = 0;
  for (PLazyNode n = t->GetFirst(); n; n = t->GetNext(n)) sum += Key(n, t.get());
  r.Walk = Seconds(t0);
  if (sum == 1) std::puts("");

  std::vector<std::vector<uint32_t>> lists;
  lists.emplace_back();
  for (PLazyNode top = t->RootNode()->FirstChild; top; top = top->NextSibling) {
    lists[0].push_back(Key(top, t.get()));
    lists.emplace_back();
    for (PLazyNode c = top->FirstChild; c; c = c->NextSibling) lists.back().push_back(Key(c, t.get()));
  }
  t0 = Clock::now();
  for (auto& l : lists) std::stable_sort(l.begin(), l.end());
  r.StableSort = Seconds(t0);
  t->OnCompareNodes = [](TBaseLazyTree* s, PLazyNode a, PLazyNode b, TColumnIndex, Integer& result) {
    const uint32_t x = Key(a, s), y = Key(b, s);
    result = (x > y) - (x < y);
  };
  t0 = Clock::now();
  t->SortTree(ColumnNone, sdAscending, false);
  r.Sort = Seconds(t0);

  t->OnSaveNode = [](TBaseLazyTree* s, PLazyNode n, TStream* st) { st->WriteBuffer(s->GetNodeData(n), 16); };
  TOwned<TMemoryStream> saved = MakeOwned<TMemoryStream>();
  t0 = Clock::now();
  t->SaveToStream(saved.get());
  r.Save = Seconds(t0);

  const Int64 size = saved->Size();
  const auto* bytes = static_cast<const uint8_t*>(saved->Memory());
  TOwned<TMemoryStream> plain = MakeOwned<TMemoryStream>();
  t0 = Clock::now();
  for (Int64 at = 0; at < size; at += 65536)
    plain->WriteBuffer(bytes + at, static_cast<Integer>(std::min<Int64>(65536, size - at)));
  r.PlainWrite = Seconds(t0);

  std::vector<uint8_t> block(65536);
  plain->SetPosition(0);
  t0 = Clock::now();
  for (Int64 at = 0; at < size; at += 65536) plain->ReadBuffer(block.data(), static_cast<Integer>(std::min<Int64>(65536, size - at)));
  r.PlainRead = Seconds(t0);

  TOwned<TPlainTree> loaded = MakeOwned<TPlainTree>(static_cast<TComponent*>(nullptr));
  loaded->SetNodeDataSize(sizeof(TRecord));
  loaded->OnLoadNode = [](TBaseLazyTree* s, PLazyNode n, TStream* st) { st->ReadBuffer(s->GetNodeData(n), 16); };
  saved->SetPosition(0);
  t0 = Clock::now();
  loaded->LoadFromStream(saved.get());
  r.Load = Seconds(t0);
  return r;
}

// The cache's look-up, which the tree's geometry calls, opened to the bench.
class TBenchTree : public TCustomLazyStringTree {
  QM_CLASS(TBenchTree, TCustomLazyStringTree)
 public:
  explicit TBenchTree(TComponent* owner) : TCustomLazyStringTree(owner) {}
  // The node at `y`, walking the visible nodes from the cache entry at or
  // above it, or from the first node without the cache.
  PLazyNode NodeAt(uint32_t y, bool useCache) {
    uint32_t top = 0;
    PLazyNode n = useCache ? LookUpPositionCacheByTop(y, top) : nullptr;
    if (!n) n = GetFirstVisibleNoInit(nullptr, true);
    while (n) {
      PLazyNode next = GetNextVisibleNoInit(n, true);
      if (!next || top + n->NodeHeight > y) return n;
      top += n->NodeHeight;
      n = next;
    }
    return nullptr;
  }
};
QM_CLASS_IMPL(TBenchTree)

struct TCacheRound {
  double BuildSeconds, WithCache, WithoutCache;
};

TCacheRound RunCacheRound() {
  TCacheRound r{};
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  form->SetBounds(0, 0, 800, 600);
  TBenchTree* t = NewObject<TBenchTree>(form.get());
  t->SetParent(form.get());
  t->SetBounds(0, 0, 800, 600);
  t->HandleNeeded();
  t->BeginUpdate();
  for (int i = 0; i < TopLevel; ++i) t->SetChildCount(t->AddChild(nullptr), Children);
  t->EndUpdate();
  const auto t0 = Clock::now();
  t->FullExpand(nullptr);
  while (!t->TreeStates().Contains(tsUseCache)) Application()->ProcessMessages();
  r.BuildSeconds = Seconds(t0);
  const uint32_t lastRow = t->RootNode()->TotalHeight - t->RootNode()->NodeHeight - 1;
  PLazyNode expected = t->GetLastVisibleNoInit(nullptr, true);
  constexpr int Lookups = 200;
  auto time = Clock::now();
  for (int i = 0; i < Lookups; ++i)
    if (t->NodeAt(lastRow, true) != expected) std::puts("wrong node with the cache");
  r.WithCache = Seconds(time) / Lookups;
  time = Clock::now();
  if (t->NodeAt(lastRow, false) != expected) std::puts("wrong node without the cache");
  r.WithoutCache = Seconds(time);
  return r;
}

struct TWindowRatios {
  double Scroll = 0, Paint = 0, NodeAtMs = 0;
};

TWindowRatios MeasureWindow() {
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  form->SetBounds(0, 0, 840, 640);
  TCustomLazyStringTree* t = NewObject<TCustomLazyStringTree>(form.get());
  t->SetParent(form.get());
  t->SetBounds(0, 0, 800, 600);
  TCustomLazyTreeOptions* o = t->TreeOptions();
  o->SetMiscOptions(o->MiscOptions() + TLTMiscOptions{toCheckSupport});
  o->SetPaintOptions(o->PaintOptions() + TLTPaintOptions{toShowTreeLines, toShowButtons});
  form->Show();
  Application()->ProcessMessages();
  t->BeginUpdate();
  for (int i = 0; i < TopLevel; ++i) {
    PLazyNode top = t->AddChild(nullptr);
    t->SetCheckType(top, ctTriStateCheckBox);
    for (int j = 0; j < Children; ++j) t->SetCheckType(t->AddChild(top), ctCheckBox);
  }
  t->EndUpdate();
  t->FullExpand(nullptr);
  while (!t->TreeStates().Contains(tsUseCache)) Application()->ProcessMessages();
  t->SetSelected(t->GetFirst(), true);
  Application()->ProcessMessages();

  const TRect client = t->ClientRect();
  HDC dc = GetDC(t->Handle());
  HBRUSH brush = CreateSolidBrush(RGB(200, 220, 240));
  TOwned<TBitmap> target = MakeOwned<TBitmap>(client.Right, client.Bottom);
  std::vector<double> scroll, paint, nodeAt;
  for (int round = 0; round < 5; ++round) {
    const RECT r{0, 0, client.Right, client.Bottom};
    auto t0 = Clock::now();
    FillRect(dc, &r, brush);
    GdiFlush();
    const double fill = Seconds(t0);

    t->SetOffsetY(0);
    ::UpdateWindow(t->Handle());
    t0 = Clock::now();
    t->SetOffsetY(-t->RangeY());
    ::UpdateWindow(t->Handle());
    scroll.push_back(Seconds(t0) / fill);

    t0 = Clock::now();
    t->PaintTree(target->Canvas(), TRect{0, 0, client.Right, client.Bottom}, TPoint{0, 0},
                 TLTInternalPaintOptions{poBackground, poColumnColor, poDrawFocusRect, poDrawSelection, poGridLines});
    paint.push_back(Seconds(t0) / fill);

    t0 = Clock::now();
    Integer top = 0;
    t->GetNodeAt(0, t->RangeY() - 1, false, top);
    nodeAt.push_back(Seconds(t0) * 1000);
  }
  DeleteObject(brush);
  ReleaseDC(t->Handle(), dc);
  return TWindowRatios{bench::Median(scroll), bench::Median(paint), bench::Median(nodeAt)};
}

constexpr int TextNodes = 1000000;

// The two columns' texts of every node, about 20 characters each.
std::vector<String> TextsOf(int column) {
  std::vector<String> texts(TextNodes);
  for (int i = 0; i < TextNodes; ++i) {
    const std::string s = (column == 0 ? "Unit " : "Folder ") + std::to_string(int64_t{i} * 7919 % 1000003) +
                          (column == 0 ? ".pas name" : "/source");
    texts[static_cast<size_t>(i)] = String(s.begin(), s.end());
  }
  return texts;
}

struct TStringTreeRatios {
  double Paint = 0, AutoFit = 0, ExpandGrowth = 0;
};

TStringTreeRatios MeasureStringTree() {
  const std::vector<String> texts[2] = {TextsOf(0), TextsOf(1)};
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  form->SetBounds(0, 0, 840, 640);
  TCustomLazyStringTree* t = NewObject<TCustomLazyStringTree>(form.get());
  t->SetParent(form.get());
  t->SetBounds(0, 0, 800, 600);
  for (int i = 0; i < 2; ++i) t->Header()->Columns()->Add()->SetWidth(300);
  t->Header()->SetOptions(t->Header()->Options() + hoVisible);
  t->OnGetText = [&texts](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType, String& text) {
    text = texts[column > 0 ? 1 : 0][node->Index];
  };
  form->Show();
  Application()->ProcessMessages();
  t->SetRootNodeCount(TextNodes);
  while (!t->TreeStates().Contains(tsUseCache)) Application()->ProcessMessages();
  Application()->ProcessMessages();

  TStringTreeRatios result;
  const TRect client = t->ClientRect();
  HDC dc = GetDC(t->Handle());
  HBRUSH brush = CreateSolidBrush(RGB(200, 220, 240));
  TOwned<TBitmap> target = MakeOwned<TBitmap>(client.Right, client.Bottom);
  const RECT r{0, 0, client.Right, client.Bottom};
  result.Paint = bench::Ratio(
      5,
      [&] {
        t->PaintTree(target->Canvas(), TRect{0, 0, client.Right, client.Bottom}, TPoint{0, 0},
                     TLTInternalPaintOptions{poBackground, poColumnColor, poDrawFocusRect, poDrawSelection,
                                             poGridLines});
      },
      [&] {
        FillRect(dc, &r, brush);
        GdiFlush();
      });
  DeleteObject(brush);
  ReleaseDC(t->Handle(), dc);

  HDC measure = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(measure, t->Font()->Handle());
  uint64_t total = 0;
  result.AutoFit = bench::Ratio(
      3,
      [&] {
        // Measured afresh each round.
        SendMessage(t->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(t->Font()->Handle()), 0);
        t->Header()->AutoFitColumns(false, smaNoColumn);
      },
      [&] {
        for (const std::vector<String>& column : texts)
          for (const String& s : column) {
            SIZE size{};
            GetTextExtentPoint32W(measure, s.c_str(), static_cast<int>(s.size()), &size);
            total += static_cast<uint64_t>(size.cx);
          }
      });
  if (total == 1) std::puts("");
  SelectObject(measure, old);
  DeleteDC(measure);

  // The same tree shape at two sizes: 1,250 and 10,000 top-level nodes
  // with 99 children each.
  auto expandAndCollapse = [](int topLevel) {
    TOwned<TCustomLazyStringTree> tree = MakeOwned<TCustomLazyStringTree>(static_cast<TComponent*>(nullptr));
    tree->BeginUpdate();
    for (int i = 0; i < topLevel; ++i) tree->SetChildCount(tree->AddChild(nullptr), 99);
    tree->EndUpdate();
    return bench::Ms([&] {
      tree->FullExpand(nullptr);
      tree->FullCollapse(nullptr);
    });
  };
  std::vector<double> growth;
  for (int i = 0; i < 3; ++i) growth.push_back(expandAndCollapse(10000) / expandAndCollapse(1250));
  result.ExpandGrowth = bench::Median(growth);
  return result;
}

struct TExportRatios {
  double Text = 0, Html = 0, Rtf = 0;
};

TExportRatios MeasureExports() {
  constexpr uint32_t ExportNodes = 100000;
  std::vector<String> texts[2] = {TextsOf(0), TextsOf(1)};
  for (std::vector<String>& column : texts) column.resize(ExportNodes);
  TOwned<TCustomLazyStringTree> t = MakeOwned<TCustomLazyStringTree>(static_cast<TComponent*>(nullptr));
  for (int i = 0; i < 2; ++i) t->Header()->Columns()->Add()->SetWidth(300);
  t->OnGetText = [&texts](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType, String& text) {
    text = texts[column > 0 ? 1 : 0][node->Index];
  };
  t->SetRootNodeCount(ExportNodes);
  size_t sink = 0;
  const auto baseline = [&] {
    std::string all;
    for (PLazyNode n = t->GetFirst(); n; n = t->GetNext(n))
      for (TColumnIndex c = 0; c < 2; ++c) all += StringToAnsi(t->GetText(n, c));
    sink += all.size();
  };
  TExportRatios result;
  result.Text = bench::Ratio(5, [&] { sink += t->ContentToText(tstAll, '\t').size(); }, baseline);
  result.Html = bench::Ratio(3, [&] { sink += t->ContentToHTML(tstAll).size(); }, baseline);
  result.Rtf = bench::Ratio(3, [&] { sink += t->ContentToRTF(tstAll).size(); }, baseline);
  if (sink == 1) std::puts("");
  return result;
}

void PrintExports() {
  const TExportRatios e = MeasureExports();
  std::printf("string tree, 100,000 nodes, two columns, against GetText appended to a std::string:\n");
  std::printf("ContentToText %.2f x (target 3)\n", e.Text);
  std::printf("ContentToHTML %.2f x (target 10)\n", e.Html);
  std::printf("ContentToRTF %.2f x (target 10)\n", e.Rtf);
}

}  // namespace

int main(int argc, char** argv) {
  TUnitsScope units;
  // "strings" runs only the string tree's figures.
  if (argc > 1 && std::strcmp(argv[1], "strings") == 0) {
    const TStringTreeRatios st = MeasureStringTree();
    std::printf("PaintTree of a window-full %.1f x FillRect of it (target 10)\n", st.Paint);
    std::printf("AutoFitColumns %.2f x GetTextExtentPoint32W of the texts (target 2)\n", st.AutoFit);
    std::printf("FullExpand and FullCollapse of 8 x the nodes %.1f x the time (target 10)\n", st.ExpandGrowth);
    return 0;
  }
  // "exports" runs only the string tree's exports.
  if (argc > 1 && std::strcmp(argv[1], "exports") == 0) {
    PrintExports();
    return 0;
  }
  // "model" takes a number of rounds after it: profiling wants many.
  const int Rounds = argc > 2 && std::strcmp(argv[1], "model") == 0 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<double> add, expand, walk, sort, save, load, loadMs, readMs;
  double bytes = 0;
  for (int i = 0; i < Rounds; ++i) {
    const TRound r = RunRound();
    add.push_back(r.Add / r.Baseline);
    expand.push_back(r.Expand / r.Baseline);
    walk.push_back(r.Walk / r.Baseline);
    sort.push_back(r.Sort / r.StableSort);
    save.push_back(r.Save / r.PlainWrite);
    load.push_back(r.Load / r.PlainRead);
    loadMs.push_back(r.Load * 1000);
    readMs.push_back(r.PlainRead * 1000);
    if (i == 0) bytes = r.BytesPerNode;
  }
  std::printf("nodes %zu\n", Nodes);
  std::printf("add %.1f x push_back (target 25)\n", bench::Median(add));
  std::printf("FullExpand %.1f x push_back (target 20)\n", bench::Median(expand));
  std::printf("walk %.1f x push_back (target 4)\n", bench::Median(walk));
  std::printf("SortTree %.1f x stable_sort (target 6)\n", bench::Median(sort));
  std::printf("SaveToStream %.1f x plain write (target 5)\n", bench::Median(save));
  std::printf("LoadFromStream %.1f x plain read (target 12)\n", bench::Median(load));
  std::printf("heap %.0f bytes a node, first tree (target 200)\n", bytes);
  std::printf("LoadFromStream %.1f ms, plain read %.1f ms (medians)\n", bench::Median(loadMs), bench::Median(readMs));
  // "model" runs only the rounds above.
  if (argc > 1 && std::strcmp(argv[1], "model") == 0) return 0;
  std::vector<double> build, lookup;
  for (int i = 0; i < Rounds; ++i) {
    const TCacheRound r = RunCacheRound();
    build.push_back(r.BuildSeconds * 1000);
    lookup.push_back(r.WithCache / r.WithoutCache);
  }
  std::printf("worker builds the cache in %.1f ms\n", bench::Median(build));
  std::printf("last row's node with the cache %.5f x without (target 0.01)\n", bench::Median(lookup));
  const TWindowRatios w = MeasureWindow();
  std::printf("scroll to the end %.1f x FillRect of the client area (target 4)\n", w.Scroll);
  std::printf("PaintTree of a window-full %.1f x FillRect of the client area (target 3)\n", w.Paint);
  std::printf("GetNodeAt of the last row with the position cache %.3f ms\n", w.NodeAtMs);
  const TStringTreeRatios st = MeasureStringTree();
  std::printf("string tree, 1,000,000 nodes, two columns:\n");
  std::printf("PaintTree of a window-full %.1f x FillRect of it (target 10)\n", st.Paint);
  std::printf("AutoFitColumns %.2f x GetTextExtentPoint32W of the texts (target 2)\n", st.AutoFit);
  std::printf("FullExpand and FullCollapse of 8 x the nodes %.1f x the time (target 10)\n", st.ExpandGrowth);
  PrintExports();
  return 0;
}
