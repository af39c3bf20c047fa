// editor_bench DIR...: every .pas, .pp and .inc file under the folders
// (recursively, links to folders not followed), in rounds:
// - highlight: with the files in line buffers, one Pascal highlighter scans
//   every line, carrying the range from line to line and storing it in the
//   buffer, and reads each token's position, kind and attribute; timed
//   against a plain read of the same files;
// - load: the files loaded into line buffers, timed against loading them
//   into plain string lists;
// - buffer walk: every line of the buffers copied once, as a scan that
//   pads its line does, timed against the plain read: the least that any
//   scan of the buffers pays, with one string a line in UTF-16, before it
//   looks at a token.
// - open: the files' text joined and cut at 18 MB, loaded into a
//   1000 by 700 editor window with a Pascal highlighter, timed against a
//   buffer load of the same text and one range scan of it by a bare
//   highlighter;
// - wrap: the same load with word wrap on, against the same load and scan;
// - drawer: rows of 120 characters written by the text drawer, timed
//   against ExtTextOutW with the advances ready;
// - first screen: the open followed by the first paint of the window, with
//   line numbers, against the same buffer load and range scan;
// - paging: from the top to the bottom, TopLine moved on by a window's
//   rows and each page painted with highlighting and line numbers, against
//   drawing the same rows on the same window with one plain ExtTextOutW
//   each (the expanded line, one colour, opaque); per page.
// - typing: 1,000 characters typed through the test input at a line in the
//   middle of a 100,000-line Pascal text with the Pascal highlighter, each
//   followed by a paint of the window, against the same on 6,250 lines of
//   the same text (the larger is the smaller sixteen times, and both type at
//   the same line of a copy); per character;
// - replace-all: a 3-character pattern replaced by 5 characters through
//   the regular-expression engine at 100,000 matches on 25,000 lines, with
//   the Pascal highlighter, against TRegEx::Replace on each of the same
//   lines;
// - memory: a file of 10 M blank lines loaded into a plain string list and
//   into a line buffer, with the heap's peak during each load and what each
//   holds after it, in bytes a line.
// Each round times both sides back to back; the median of the per-round
// ratios is reported, since the machine's speed drifts between seconds.


#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <iostream>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "editor/HighlighterPas.h"
#include "editor/Search.h"
#include "editor/SrcEdit.h"
#include "editor/TextBuffer.h"
#include "editor/TextDrawer.h"
#include "platform/vcl/Forms.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinTestInput.h"
#include "foundation/Classes.h"
#include "foundation/FileUtils.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RegularExpressions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"

// The plain read that the parser's benchmark times against.
#define QM_PARSE_BENCH_NO_MAIN
#include "bench/parse_bench.cpp"

// The heap in use and its peak, counted while gCountHeap is set: glibc
// reports what is in use (mallinfo2) but no peak, and the peak of a load is
// what decides whether a large file fits. Blocks count with the size the
// allocator gave them.
namespace {

std::atomic<bool> gCountHeap{false};
std::atomic<int64_t> gHeapInUse{0};
std::atomic<int64_t> gHeapPeak{0};

void* CountedNew(size_t Size) noexcept {
  void* p = std::malloc(Size ? Size : 1);
  if (p && gCountHeap.load(std::memory_order_relaxed)) {
    const int64_t now =
        gHeapInUse.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed) +
        static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = gHeapPeak.load(std::memory_order_relaxed);
    while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
  }
  return p;
}

void CountedDelete(void* p) noexcept {
  if (p && gCountHeap.load(std::memory_order_relaxed))
    gHeapInUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

void* operator new(size_t Size) {
  void* p = CountedNew(Size);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t Size) { return operator new(Size); }
void* operator new(size_t Size, const std::nothrow_t&) noexcept { return CountedNew(Size); }
void* operator new[](size_t Size, const std::nothrow_t&) noexcept { return CountedNew(Size); }
void operator delete(void* p) noexcept { CountedDelete(p); }
void operator delete[](void* p) noexcept { CountedDelete(p); }
void operator delete(void* p, size_t) noexcept { CountedDelete(p); }
void operator delete[](void* p, size_t) noexcept { CountedDelete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedDelete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedDelete(p); }

namespace {

using namespace editor;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool IsPascalSource(const String& name) {
  String ext = LowerCase(ExtractFileExt(name));
  return ext == u".pas" || ext == u".pp" || ext == u".inc";
}

std::vector<String> CollectFiles(const std::vector<String>& dirs) {
  std::vector<String> files;
  for (const String& dir : dirs) {
    TOwned<foundation::TFileInfoList> found(foundation::FindFiles(dir, u"*.*", true, false, true));
    for (Integer i = 0; i < found->Count(); ++i)
      if (IsPascalSource(found->Items(i)->Filename())) files.push_back(found->Items(i)->Filename());
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct TTotals {
  uint64_t Lines = 0;
  uint64_t Tokens = 0;
  uint64_t Check = 0;  // keeps what the scan reads alive
};

TTotals Highlight(TSrcPasLex* lex, const std::vector<TOwned<TSrcEditStringList>>& buffers) {
  // Sums in locals, so that the compiler need not reload the highlighter's
  // state after every store to the result.
  uint64_t lines = 0, tokens = 0, check = 0;
  for (const TOwned<TSrcEditStringList>& buffer : buffers) {
    lex->ResetRange();
    for (Integer i = 0; i < buffer->Count(); ++i) {
      lex->SetLine(buffer->LineRef(i), i + 1);
      while (!lex->GetEol()) {
        check += static_cast<uint64_t>(lex->GetTokenPos()) + static_cast<uint64_t>(lex->GetTokenKind());
        check += lex->GetTokenAttribute() != nullptr;
        ++tokens;
        lex->Next();
      }
      buffer->PutRange(i, lex->GetRange());
    }
    lines += static_cast<uint64_t>(buffer->Count());
  }
  return TTotals{lines, tokens, check};
}

// Each line is copied into one reused buffer: the library's copy reads a
// line in the widest blocks the processor has, where a loop that adds up
// characters reads them a few at a time and made this floor look higher
// than it is.
uint64_t WalkBuffers(const std::vector<TOwned<TSrcEditStringList>>& buffers) {
  uint64_t sum = 0;
  std::vector<Char> copy;
  for (const TOwned<TSrcEditStringList>& buffer : buffers)
    for (Integer i = 0; i < buffer->Count(); ++i) {
      const String& line = buffer->LineRef(i);
      if (copy.size() < line.size() + 1) copy.resize(line.size() + 1);
      std::copy(line.begin(), line.end(), copy.begin());
      copy[line.size()] = 0;
      sum += copy[line.size() / 2];
    }
  return sum;
}

// The files' text one after the other, cut at Limit characters.
String JoinedText(const std::vector<String>& files, size_t Limit) {
  String text;
  for (const String& f : files) {
    if (text.size() >= Limit) break;
    TOwned<TStringList> lines = MakeOwned<TStringList>();
    try {
      lines->LoadFromFile(f);
    } catch (const Exception&) {
      continue;
    }
    text += lines->Text();
  }
  if (text.size() > Limit) text.resize(Limit);
  return text;
}

// A buffer load and one scan of its ranges by a bare highlighter: what
// opening a file in an editor cannot do without.
uint64_t LoadAndScan(TSrcPasLex* lex, const String& text) {
  TOwned<TSrcEditStringList> buffer = MakeOwned<TSrcEditStringList>(nullptr);
  buffer->SetText(text);
  lex->ResetRange();
  for (Integer i = 0; i < buffer->Count(); ++i) {
    lex->SetLine(buffer->LineRef(i), i);
    lex->NextToEol();
    buffer->PutRange(i, lex->GetRange());
  }
  return static_cast<uint64_t>(buffer->Count());
}

struct TEditorRatios {
  double Open = 0, Wrap = 0, Drawer = 0, FirstScreen = 0, Paging = 0;
  double OpenTime = 1e30, WrapTime = 1e30, ScanTime = 1e30, FirstScreenTime = 1e30, PageTime = 1e30,
         PlainPageTime = 1e30;
  Integer Pages = 0;
};

// Every page of the editor from the top, each painted at once; answers the
// pages painted.
Integer PageThrough(TSrcEdit* editor) {
  Integer pages = 0;
  editor->SetTopLine(1);
  editor->Update();
  for (;;) {
    ++pages;
    const Integer top = editor->TopLine();
    editor->SetTopLine(top + editor->LinesInWindow());
    if (editor->TopLine() == top) break;
    editor->Update();
  }
  return pages;
}

// The rows of the same pages as plain text: one ExtTextOutW a row, the
// expanded line cut to the window, in one colour.
Integer PlainPages(TSrcEdit* editor) {
  HDC dc = GetDC(editor->Handle());
  SelectObject(dc, editor->Font()->Handle());
  SetTextColor(dc, 0);
  SetBkColor(dc, 0xFFFFFF);
  const Integer rows = editor->LinesInWindow(), lines = editor->Lines()->Count();
  const Integer width = editor->CharsInWindow() + 1, h = editor->LineHeight();
  const Integer left = editor->GutterWidth() + 2, right = editor->ClientWidth();
  Integer pages = 0;
  for (Integer top = 1; top <= std::max(lines - rows + 1, 1); top += rows) {
    ++pages;
    for (Integer r = 0; r < rows && top + r <= lines; ++r) {
      const String s = editor->Lines()->ExpandedStrings(top + r - 1);
      const RECT rc{left, r * h, right, (r + 1) * h};
      ExtTextOutW(dc, left, rc.top, ETO_OPAQUE, &rc, s.c_str(),
                  static_cast<UINT>(std::min<size_t>(s.size(), static_cast<size_t>(width))), nullptr);
    }
  }
  ReleaseDC(editor->Handle(), dc);
  return pages;
}

void MeasureEditor(const std::vector<String>& files, TEditorRatios& result) {
  const String text = JoinedText(files, 18u * 1024 * 1024);
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  form->SetBounds(0, 0, 1040, 740);
  TSrcEdit* editor = NewObject<TSrcEdit>(form.get());
  editor->SetParent(form.get());
  editor->SetBounds(0, 0, 1000, 700);
  form->Show();
  Application()->ProcessMessages();
  TOwned<TSrcPasLex> lex = MakeOwned<TSrcPasLex>(nullptr);
  TOwned<TSrcPasLex> bare = MakeOwned<TSrcPasLex>(nullptr);
  editor->SetHighlighter(lex.get());

  constexpr int kRounds = 5;
  std::vector<double> open, wrap;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = Clock::now();
    LoadAndScan(bare.get(), text);
    const double scan = Seconds(Clock::now() - t0);
    editor->Clear();
    t0 = Clock::now();
    editor->SetText(text);
    const double opened = Seconds(Clock::now() - t0);
    editor->Clear();
    editor->SetWordWrap(true);
    t0 = Clock::now();
    editor->SetText(text);
    const double wrapped = Seconds(Clock::now() - t0);
    editor->SetWordWrap(false);
    editor->Clear();
    result.ScanTime = std::min(result.ScanTime, scan);
    result.OpenTime = std::min(result.OpenTime, opened);
    result.WrapTime = std::min(result.WrapTime, wrapped);
    open.push_back(opened / scan);
    wrap.push_back(wrapped / scan);
  }
  result.Open = bench::Median(open);
  result.Wrap = bench::Median(wrap);

  // The first screen and the paging, with line numbers.
  editor->Gutter()->SetShowLineNumbers(true);
  std::vector<double> first, paging;
  for (int round = 0; round < 3; ++round) {
    auto t0 = Clock::now();
    LoadAndScan(bare.get(), text);
    const double scan = Seconds(Clock::now() - t0);
    editor->Clear();
    editor->Update();
    t0 = Clock::now();
    editor->SetText(text);
    editor->Update();
    const double shown = Seconds(Clock::now() - t0);
    t0 = Clock::now();
    const Integer pages = PageThrough(editor);
    const double paged = Seconds(Clock::now() - t0) / pages;
    t0 = Clock::now();
    const Integer plainPages = PlainPages(editor);
    const double plain = Seconds(Clock::now() - t0) / plainPages;
    result.Pages = pages;
    result.FirstScreenTime = std::min(result.FirstScreenTime, shown);
    result.PageTime = std::min(result.PageTime, paged);
    result.PlainPageTime = std::min(result.PlainPageTime, plain);
    first.push_back(shown / scan);
    paging.push_back(paged / plain);
  }
  result.FirstScreen = bench::Median(first);
  result.Paging = bench::Median(paging);
  editor->Clear();
  editor->SetHighlighter(nullptr);

  // The drawer: rows of 120 characters of the text into a bitmap.
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
  bitmap->SetSize(1000, 700);
  HDC dc = bitmap->Canvas()->Handle();
  TSrcTextDrawer* drawer = editor->TextDrawer();
  std::vector<INT> advances(120, drawer->CharWidth());
  String row = text.substr(0, 120);
  for (Char& c : row)
    if (c < 32) c = u' ';
  constexpr int kRows = 20000;
  std::vector<double> drawn;
  for (int round = 0; round < kRounds; ++round) {
    drawer->BeginDrawing(dc);
    auto t0 = Clock::now();
    for (int i = 0; i < kRows; ++i) {
      const RECT r{0, (i % 46) * 15, 960, (i % 46) * 15 + 15};
      ExtTextOutW(dc, 0, r.top, ETO_OPAQUE, &r, row.c_str(), 120, advances.data());
    }
    const double plain = Seconds(Clock::now() - t0);
    t0 = Clock::now();
    for (int i = 0; i < kRows; ++i) {
      const Integer y = (i % 46) * 15;
      drawer->ExtTextOut(0, y, {tooOpaque}, TRect{0, y, 960, y + 15}, row.c_str(), 120);
    }
    const double grid = Seconds(Clock::now() - t0);
    drawer->EndDrawing();
    drawn.push_back(grid / plain);
  }
  result.Drawer = bench::Median(drawn);
}

// The first Lines lines of the text (again from its start when it has
// fewer), each ended by a break.
String FirstLines(const String& text, Integer Lines) {
  TOwned<TStringList> source = MakeOwned<TStringList>();
  source->SetText(text);
  String result;
  for (Integer i = 0; i < Lines && source->Count() > 0; ++i) result += source->Strings(i % source->Count()) + u"\r\n";
  return result;
}

struct TEditingRatios {
  double Typing = 0, ReplaceAll = 0;
  double TypeLarge = 1e30, TypeSmall = 1e30, Replace = 1e30, PlainReplace = 1e30;  // ms
};

// Milliseconds a character: kTyped characters typed through the test
// input at the start of Line, each followed by a paint.
double TypeAt(TSrcEdit* editor, const String& text, Integer Line) {
  constexpr int kTyped = 1000;
  // Nothing that opens a comment or a string, so that the ranges after the
  // line stay as they are, as they do for most of what a person types.
  static const String kKeys = u"Result := Value + 12; ";
  editor->SetText(text);
  editor->SetCaretXY(TBufferCoord{1, Line});
  editor->Update();
  Application()->ProcessMessages();
  const double ms = bench::Ms([&] {
    for (int i = 0; i < kTyped; ++i) {
      TestTypeText(String(1, kKeys[static_cast<size_t>(i) % kKeys.size()]));
      Application()->ProcessMessages();
      editor->Update();
    }
  });
  editor->Clear();
  return ms / kTyped;
}

void MeasureEditing(const std::vector<String>& files, TEditingRatios& result) {
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  form->SetBounds(0, 0, 1040, 740);
  TSrcEdit* editor = NewObject<TSrcEdit>(form.get());
  editor->SetParent(form.get());
  editor->SetBounds(0, 0, 1000, 700);
  form->Show();
  Application()->ProcessMessages();
  editor->SetFocus();
  Application()->ProcessMessages();
  TOwned<TSrcPasLex> lex = MakeOwned<TSrcPasLex>(nullptr);
  editor->SetHighlighter(lex.get());

  constexpr Integer kSmallLines = 6250, kCopies = 16;
  const String small = FirstLines(JoinedText(files, 4u * 1024 * 1024), kSmallLines);
  String large;
  for (Integer i = 0; i < kCopies; ++i) large += small;
  const Integer middle = kSmallLines / 2;
  constexpr int kRounds = 5;
  std::vector<double> typing;
  for (int round = 0; round < kRounds; ++round) {
    const double smallMs = TypeAt(editor, small, middle);
    const double largeMs = TypeAt(editor, large, kSmallLines * (kCopies / 2 - 1) + middle);
    result.TypeSmall = std::min(result.TypeSmall, smallMs);
    result.TypeLarge = std::min(result.TypeLarge, largeMs);
    typing.push_back(largeMs / smallMs);
  }
  result.Typing = bench::Median(typing);

  // 25,000 lines of four matches each.
  constexpr Integer kReplaceLines = 25000;
  std::vector<String> lines;
  String text;
  for (Integer i = 0; i < kReplaceLines; ++i) {
    lines.push_back(u"  Total := abc + abc * (abc - abc); { line " + IntToStr(i) + u" }");
    text += lines.back() + u"\r\n";
  }
  TOwned<TSrcEditRegExSearch> engine = MakeOwned<TSrcEditRegExSearch>(nullptr);
  editor->SetSearchEngine(engine.get());
  const TRegEx regex(u"abc");
  std::vector<double> replacing;
  Integer replaced = 0;
  size_t plainLength = 0;
  for (int round = 0; round < kRounds; ++round) {
    editor->SetText(text);
    editor->SetCaretXY(TBufferCoord{1, 1});
    editor->Update();
    const double plain = bench::Ms([&] {
      for (const String& line : lines) plainLength += regex.Replace(line, u"vwxyz").size();
    });
    const double work = bench::Ms([&] {
      replaced = editor->SearchReplace(u"abc", u"vwxyz", {ssoReplaceAll, ssoEntireScope, ssoMatchCase});
      editor->Update();
    });
    result.Replace = std::min(result.Replace, work);
    result.PlainReplace = std::min(result.PlainReplace, plain);
    replacing.push_back(work / plain);
  }
  result.ReplaceAll = bench::Median(replacing);
  if (replaced != kReplaceLines * 4 || plainLength == 0) throw Exception(u"editor_bench: the replace-all missed matches");
  editor->SetSearchEngine(nullptr);
  editor->Clear();
  editor->SetHighlighter(nullptr);
}

struct THeapFigures {
  double Peak = 0, Held = 0;  // bytes a line
};

// The heap's peak during List's load of FileName and what the list holds
// once loaded, both above the heap before the load, in bytes a line.
THeapFigures LoadFootprint(TStrings* List, const String& FileName) {
  gHeapInUse = 0;
  gHeapPeak = 0;
  gCountHeap = true;
  List->LoadFromFile(FileName);
  const int64_t held = gHeapInUse, peak = gHeapPeak;
  gCountHeap = false;
  const double lines = std::max<Integer>(List->Count(), 1);
  return THeapFigures{static_cast<double>(peak) / lines, static_cast<double>(held) / lines};
}

// A file of Lines blank lines (LF) in the temporary folder, loaded once
// into a plain string list and once into a line buffer.
void MeasureMemory(Integer Lines, THeapFigures& Plain, THeapFigures& Buffer) {
  char name[] = "/tmp/editor_bench_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) throw Exception(u"editor_bench: no temporary file");
  const std::string blank(static_cast<size_t>(Lines), '\n');
  const bool written = ::write(fd, blank.data(), blank.size()) == static_cast<ssize_t>(blank.size());
  ::close(fd);
  const String fileName = UTF8ToString(name);
  try {
    if (!written) throw Exception(u"editor_bench: the temporary file was not written");
    {
      TOwned<TStringList> plain = MakeOwned<TStringList>();
      Plain = LoadFootprint(plain.get(), fileName);
    }
    TOwned<TSrcEditStringList> buffer = MakeOwned<TSrcEditStringList>(nullptr);
    Buffer = LoadFootprint(buffer.get(), fileName);
  } catch (...) {
    ::unlink(name);
    throw;
  }
  ::unlink(name);
}

int Run(int argc, char** argv) {
  std::vector<String> dirs;
  for (int i = 1; i < argc; ++i) dirs.push_back(UTF8ToString(argv[i]));
  if (dirs.empty()) {
    std::cerr << "usage: editor_bench DIR...\n";
    return 2;
  }
  const std::vector<String> files = CollectFiles(dirs);
  std::vector<std::string> paths;
  for (const String& f : files) paths.push_back(UTF8Encode(f));

  // Warm the cache and fill the buffers the highlighter scans.
  const uint64_t bytes = bench::ReadAll(paths);
  std::vector<TOwned<TSrcEditStringList>> buffers;
  uint64_t unreadable = 0;
  for (const String& f : files) {
    buffers.push_back(MakeOwned<TSrcEditStringList>(nullptr));
    try {
      buffers.back()->LoadFromFile(f);
    } catch (const Exception&) {
      ++unreadable;
    }
  }
  TOwned<TSrcPasLex> lex = MakeOwned<TSrcPasLex>(nullptr);

  constexpr int kRounds = 7;
  std::vector<double> highlightRatios, loadRatios, walkRatios;
  double readTime = 1e30, highlightTime = 1e30, plainLoadTime = 1e30, loadTime = 1e30, walkTime = 1e30;
  TTotals totals;
  uint64_t walked = 0;  // keeps the walk's reads alive
  for (int round = 0; round < kRounds; ++round) {
    // Each scan of the buffers follows a read of its own, so that both
    // find the caches as the read leaves them.
    auto t0 = Clock::now();
    bench::ReadAll(paths);
    const double walkRead = Seconds(Clock::now() - t0);
    t0 = Clock::now();
    walked += WalkBuffers(buffers);
    const double walk = Seconds(Clock::now() - t0);

    t0 = Clock::now();
    bench::ReadAll(paths);
    const double read = Seconds(Clock::now() - t0);
    t0 = Clock::now();
    totals = Highlight(lex.get(), buffers);
    const double highlight = Seconds(Clock::now() - t0);

    t0 = Clock::now();
    for (const String& f : files) {
      TOwned<TStringList> plain = MakeOwned<TStringList>();
      try {
        plain->LoadFromFile(f);
      } catch (const Exception&) {
      }
    }
    const double plainLoad = Seconds(Clock::now() - t0);
    t0 = Clock::now();
    for (const String& f : files) {
      TOwned<TSrcEditStringList> buffer = MakeOwned<TSrcEditStringList>(nullptr);
      try {
        buffer->LoadFromFile(f);
      } catch (const Exception&) {
      }
    }
    const double load = Seconds(Clock::now() - t0);

    readTime = std::min({readTime, read, walkRead});
    walkTime = std::min(walkTime, walk);
    walkRatios.push_back(walkRead > 0 ? walk / walkRead : 0.0);
    highlightTime = std::min(highlightTime, highlight);
    plainLoadTime = std::min(plainLoadTime, plainLoad);
    loadTime = std::min(loadTime, load);
    highlightRatios.push_back(read > 0 ? highlight / read : 0.0);
    loadRatios.push_back(plainLoad > 0 ? load / plainLoad : 0.0);
  }
  char text[768];
  std::snprintf(text, sizeof text,
                "files %zu\nbytes %llu\nlines %llu\ntokens %llu\nunreadable %llu\n"
                "read %.3f s\nhighlight %.3f s\nhighlight ratio %.2f (lowest %.2f, highest %.2f)\n"
                "string list load %.3f s\nbuffer load %.3f s\nload ratio %.2f (lowest %.2f, highest %.2f)\n"
                "buffer walk %.3f s\nbuffer walk ratio %.2f (lowest %.2f, highest %.2f)\n",
                files.size(), static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(totals.Lines),
                static_cast<unsigned long long>(totals.Tokens), static_cast<unsigned long long>(unreadable),
                readTime, highlightTime, bench::Median(highlightRatios),
                *std::min_element(highlightRatios.begin(), highlightRatios.end()),
                *std::max_element(highlightRatios.begin(), highlightRatios.end()), plainLoadTime, loadTime,
                bench::Median(loadRatios), *std::min_element(loadRatios.begin(), loadRatios.end()),
                *std::max_element(loadRatios.begin(), loadRatios.end()), walkTime, bench::Median(walkRatios),
                *std::min_element(walkRatios.begin(), walkRatios.end()),
                *std::max_element(walkRatios.begin(), walkRatios.end()));
  std::cout << text;
  TEditorRatios editor;
  MeasureEditor(files, editor);
  std::snprintf(text, sizeof text,
                "open scan %.3f s\nopen %.3f s\nopen ratio %.2f\nwrap %.3f s\nwrap ratio %.2f\ndrawer ratio %.2f\n"
                "first screen %.3f s\nfirst screen ratio %.2f\npages %d\npage %.3f ms\nplain page %.3f ms\n"
                "paging ratio %.2f\n",
                editor.ScanTime, editor.OpenTime, editor.Open, editor.WrapTime, editor.Wrap, editor.Drawer,
                editor.FirstScreenTime, editor.FirstScreen, editor.Pages, editor.PageTime * 1000,
                editor.PlainPageTime * 1000, editor.Paging);
  std::cout << text;
  TEditingRatios editing;
  MeasureEditing(files, editing);
  std::snprintf(text, sizeof text,
                "typing %.3f ms a character (6,250 lines: %.3f ms)\ntyping ratio %.2f\n"
                "replace-all %.1f ms\nplain replace %.1f ms\nreplace-all ratio %.2f\n",
                editing.TypeLarge, editing.TypeSmall, editing.Typing, editing.Replace, editing.PlainReplace,
                editing.ReplaceAll);
  std::cout << text;
  constexpr Integer kBlankLines = 10'000'000;
  THeapFigures plainHeap, bufferHeap;
  MeasureMemory(kBlankLines, plainHeap, bufferHeap);
  std::snprintf(text, sizeof text,
                "blank lines %d\nstring list load peak %.1f bytes a line, held %.1f\n"
                "buffer load peak %.1f bytes a line, held %.1f\n",
                kBlankLines, plainHeap.Peak, plainHeap.Held, bufferHeap.Peak, bufferHeap.Held);
  std::cout << text;
  return (totals.Check == 0 && totals.Tokens > 0) || (walked == 0 && totals.Lines > 0) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  TUnitsScope units;
  return Run(argc, argv);
}
