// The line buffer: text in and out, line operations with their events and
// errors, display lengths, and files read exactly as the string list reads
// them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "editor/TextBuffer.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"

using namespace editor;

namespace {

// A wide-glyph callback as the editor's: one filler cell in front of each
// character from U+1100 on.
String AddFillers(const String& s) {
  // The result's length is the number of cells shown: two characters from U+1100 on come out as
  // four.
  String out;
  for (Char c : s) {
    if (c >= 0x1100) out.push_back(0xE000);
    out.push_back(c);
  }
  return out;
}

// With no wide-glyph callback every character takes one cell, so in these lists only tabs make a
// line's display length differ from its text.
TOwned<TSrcEditStringList> MakeList() { return MakeOwned<TSrcEditStringList>(nullptr); }

// Reads through the base class, so that the buffer and a plain string list can be compared by the
// same code.
std::vector<String> Lines(TStrings* s) {
  std::vector<String> lines;
  for (Integer i = 0; i < s->Count(); ++i) lines.push_back(s->Strings(i));
  return lines;
}

// Every event of a list, in order, as "Name(Index,Count)".
struct TEventLog {
  std::vector<std::string> Events;
  // Each handler keeps the log's address, so a log must not be copied or moved while its list can
  // fire. It is attached after the text is set up, or the events of that load would stand in front
  // of the expected ones.
  explicit TEventLog(TSrcEditStringList* list) {
    list->OnChange = [this](TObject*) { Events.push_back("Change"); };
    list->OnChanging = [this](TObject*) { Events.push_back("Changing"); };
    list->OnCleared = [this](TObject*) { Events.push_back("Cleared"); };
    list->OnDeleted = [this](TObject*, Integer i, Integer n) { Add("Deleted", i, n); };
    list->OnInserted = [this](TObject*, Integer i, Integer n) { Add("Inserted", i, n); };
    list->OnPutted = [this](TObject*, Integer i, Integer n) { Add("Putted", i, n); };
  }
  void Add(const char* name, Integer i, Integer n) {
    Events.push_back(std::string(name) + "(" + std::to_string(i) + "," + std::to_string(n) + ")");
  }
};

}  // namespace

TEST(TextBuffer, TextToLinesAndFormat) {
  struct Case {
    String Text;
    std::vector<String> Lines;
    TSrcEditFileFormat Format;
  };
  // A mix of CR LF with LF, or of LF with CR, counts as sffDos, as does a text without a break.
  // U+2028 takes a CR LF right after it into the same break, and a NUL ends the text: "a", LF,
  // NUL, "b" gives "a" and the empty line after the break. The texts with a NUL pass their length,
  // since a plain literal would be cut there.
  const Case cases[] = {
      {u"a\r\n", {u"a", u""}, sffDos},
      {u"a\nb", {u"a", u"b"}, sffUnix},
      {u"a\rb", {u"a", u"b"}, sffMac},
      {u"a\u2028b", {u"a", u"b"}, sffUnicode},
      {u"a\u2028\r\nb", {u"a", u"b"}, sffUnicode},
      {u"a\r\nb\nc", {u"a", u"b", u"c"}, sffDos},
      {u"a\n\rb", {u"a", u"", u"b"}, sffDos},
      {u"", {}, sffDos},
      {u"x", {u"x"}, sffDos},
      {String(u"a\r\nb\0c\r\n", 8), {u"a", u"b"}, sffDos},
      {String(u"a\n\0b", 4), {u"a", u""}, sffUnix},
  };
  for (const Case& c : cases) {
    // A new list for each case, so that no format is left over from the one before.
    auto list = MakeList();
    list->SetText(c.Text);
    EXPECT_EQ(Lines(list.get()), c.Lines) << UTF8Encode(c.Text);
    EXPECT_EQ(list->FileFormat(), c.Format) << UTF8Encode(c.Text);
  }
}

// The records of a text are counted before they are made, so that a load
// takes one block of just their size: the count must be SetText's own for
// every mix of breaks and NULs, wherever the eight-character steps of the
// count cut the text.
TEST(TextBuffer, ALoadTakesJustTheRecordsItsLinesNeed) {
  const Char alphabet[] = {u'a', u'\r', u'\n', 0x2028, 0};
  // The empty tail is the seed: every longer one is made by adding a character to a shorter one.
  std::vector<String> tails{String()};
  for (size_t length = 1, first = 0; length <= 5; ++length) {
    // The end is fixed before the loop, because the loop itself makes the vector longer. Tails
    // from first to last are those one character shorter; five rounds give 1 + 5 + 25 + 125 + 625
    // + 3125 = 3906 of them.
    const size_t last = tails.size();
    for (size_t i = first; i < last; ++i)
      for (Char c : alphabet) tails.push_back(tails[i] + c);
    first = last;
  }
  auto list = MakeList();
  for (bool appendAtEOF : {false, true}) {
    list->SetAppendNewLineAtEOF(appendAtEOF);
    // Ten prefix lengths shift the tail over every offset of an eight-character step and past its
    // edge, so a CR LF pair also falls with its halves in two steps.
    for (size_t prefix = 0; prefix <= 9; ++prefix)
      for (const String& tail : tails) {
        // The closing CR is a break with no character after it to look at, and it adds an empty
        // last line.
        const String text = String(prefix, u'x') + tail + u"b\r";
        list->SetText(text);
        // The list is reused, so a capacity kept from a longer text before would show up here as
        // well as a wrong count.
        ASSERT_EQ(list->Capacity(), list->Count())
            << "prefix " << prefix << ", tail of " << tail.size() << ": " << UTF8Encode(tail);
      }
  }
  // The longer texts of a file load the same way.
  list->SetAppendNewLineAtEOF(false);
  String text;
  for (int i = 0; i < 1000; ++i) text += String(static_cast<size_t>(i % 37), u'x') + (i % 3 ? u"\r\n" : u"\n");
  list->SetText(text);
  // One thousand breaks make 1001 lines, the last of them empty.
  EXPECT_EQ(list->Count(), 1001);
  EXPECT_EQ(list->Capacity(), 1001);
}

TEST(TextBuffer, TextJoinsWithTheLineBreakLastSet) {
  auto list = MakeList();
  list->SetText(u"a\r\n");
  // Breaks stand only between lines. The text was split into "a" and an empty line, and it is that
  // empty line which brings the final break back.
  EXPECT_EQ(list->Text(), u"a\r\n");
  // A Unix text still comes out with CR LF: only the setter changes the break.
  list->SetText(u"a\nb\n");
  // The format found in the text and the break used to join it are separate: the first is already
  // Unix here while the second is still CR LF, until SetFileFormat sets both.
  EXPECT_EQ(list->FileFormat(), sffUnix);
  EXPECT_EQ(list->Text(), u"a\r\nb\r\n");
  list->SetFileFormat(sffUnix);
  EXPECT_EQ(list->Text(), u"a\nb\n");
  list->SetFileFormat(sffUnicode);
  EXPECT_EQ(list->Text(), u"a\u2028b\u2028");
  list->Clear();
  EXPECT_EQ(list->Text(), u"");
}

// Reads are lenient where writes are strict: the same indexes raise in the calls that change a
// line.
TEST(TextBuffer, ReadsOutsideTheListGiveEmptyValues) {
  auto list = MakeList();
  list->Add(u"a");
  EXPECT_EQ(list->Get(-1), u"");
  EXPECT_EQ(list->Get(1), u"");
  EXPECT_EQ(list->GetObject(5), nullptr);
  // Outside the list the range slot is nil, as the object slot is; only a
  // line that is there but not scanned yet holds the all-ones value.
  EXPECT_EQ(list->GetRange(-1), 0);
  EXPECT_EQ(list->GetRange(1), 0);
  EXPECT_EQ(list->GetRange(0), NewLineRange);
  EXPECT_EQ(list->GetExpandedString(3), u"");
  EXPECT_EQ(list->GetExpandedStringLength(3), 0);
}

TEST(TextBuffer, PutAtCountAppends) {
  auto list = MakeList();
  // An index equal to Count adds a line, even in an empty list; one further raises.
  list->Put(0, u"first");
  list->Put(1, u"second");
  list->Put(0, u"one");
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"one", u"second"}));
}

TEST(TextBuffer, BadIndexesRaiseAndChangeNothing) {
  auto list = MakeList();
  list->SetText(u"a\r\nb");
  TEventLog log(list.get());
  struct Case {
    const char* What;
    std::function<void()> Call;
    Integer Index;
  };
  // With two lines, Insert and Put accept 2 as the place after the last line, so they are tried
  // with 3, while Delete, PutObject and PutRange need an existing line and already fail at 2.
  // Exchange checks its first index first: of -1 and 7 it names -1.
  const Case cases[] = {
      {"Insert", [&] { list->Insert(3, u"x"); }, 3},
      {"Insert below 0", [&] { list->Insert(-1, u"x"); }, -1},
      {"Put", [&] { list->Put(-1, u"x"); }, -1},
      {"Put past Count", [&] { list->Put(3, u"x"); }, 3},
      {"PutObject", [&] { list->PutObject(2, nullptr); }, 2},
      {"PutRange", [&] { list->PutRange(2, 1); }, 2},
      {"Delete", [&] { list->Delete(2); }, 2},
      {"DeleteLines", [&] { list->DeleteLines(3, 1); }, 3},
      {"InsertLines", [&] { list->InsertLines(-2, 1); }, -2},
      {"Exchange first", [&] { list->Exchange(-1, 7); }, -1},
      {"Exchange second", [&] { list->Exchange(0, 7); }, 7},
  };
  for (const Case& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << c.What << " did not raise";
    } catch (const ESrcEditStringList& e) {
      EXPECT_EQ(e.Message(), u"Invalid stringlist index " + ToString(std::to_string(c.Index))) << c.What;
    }
    // All the cases share one list, so a call that changed it before raising must be caught here,
    // not in a later case.
    EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"a", u"b"})) << c.What;
  }
  // Not even "Changing" was sent, so the index must be checked before the update pair opens.
  EXPECT_TRUE(log.Events.empty());

  try {
    // A capacity below Count would cut off lines, so it is refused with EListError, a different
    // exception class from the one for a bad index.
    list->SetCapacity(list->Count() - 1);
    ADD_FAILURE() << "capacity below count";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Stringlist capacity cannot be smaller than count");
  }
  EXPECT_EQ(list->Count(), 2);
  EXPECT_GE(list->Capacity(), 2);
}

TEST(TextBuffer, EventOrders) {
  struct Case {
    const char* What;
    std::function<void(TSrcEditStringList*)> Call;
    std::vector<std::string> Events;
  };
  // The list holds three lines, so an added one gets index 3. InsertStrings and InsertText
  // announce the block once and then each line they fill in, while AddStrings sends only the one
  // "Inserted". A count that runs past the end is reported as cut: five lines from index 1 become
  // "Deleted(1,2)".
  const Case cases[] = {
      {"Add", [](TSrcEditStringList* l) { l->Add(u"x"); }, {"Changing", "Inserted(3,1)", "Change"}},
      {"Insert", [](TSrcEditStringList* l) { l->Insert(1, u"x"); }, {"Changing", "Inserted(1,1)", "Change"}},
      {"Put", [](TSrcEditStringList* l) { l->Put(2, u"x"); }, {"Changing", "Putted(2,1)", "Change"}},
      {"Delete", [](TSrcEditStringList* l) { l->Delete(0); }, {"Changing", "Deleted(0,1)", "Change"}},
      {"InsertStrings",
       [](TSrcEditStringList* l) {
         TStringList more;
         more.SetText(u"p\r\nq");
         l->InsertStrings(1, &more);
       },
       {"Changing", "Inserted(1,2)", "Putted(1,1)", "Putted(2,1)", "Change"}},
      {"InsertText", [](TSrcEditStringList* l) { l->InsertText(0, u"p\nq\n"); },
       {"Changing", "Inserted(0,2)", "Putted(0,1)", "Putted(1,1)", "Change"}},
      // Deleted comes after the update pair; deleting the tail opens none.
      {"DeleteLines inside", [](TSrcEditStringList* l) { l->DeleteLines(0, 2); },
       {"Changing", "Change", "Deleted(0,2)"}},
      {"DeleteLines at the end", [](TSrcEditStringList* l) { l->DeleteLines(1, 5); }, {"Deleted(1,2)"}},
      {"DeleteLines of none", [](TSrcEditStringList* l) { l->DeleteLines(3, 2); }, {}},
      {"AddStrings",
       [](TSrcEditStringList* l) {
         TStringList more;
         more.SetText(u"p\r\nq");
         l->AddStrings(&more);
       },
       {"Changing", "Inserted(3,2)", "Change"}},
      {"Clear", [](TSrcEditStringList* l) { l->Clear(); }, {"Changing", "Cleared", "Change"}},
      {"PutRange", [](TSrcEditStringList* l) { l->PutRange(1, 7); }, {"Changing", "Change"}},
      {"Text", [](TSrcEditStringList* l) { l->SetText(u"x"); },
       {"Changing", "Cleared", "Inserted(0,1)", "Change"}},
      {"nested", [](TSrcEditStringList* l) {
         // Only the outermost update sends "Changing" and "Change"; the pairs of Add and PutRange
         // inside it are swallowed, but "Inserted" still comes through.
         l->BeginUpdate();
         l->Add(u"x");
         l->PutRange(0, 3);
         l->EndUpdate();
       },
       {"Changing", "Inserted(3,1)", "Change"}},
  };
  for (const Case& c : cases) {
    auto list = MakeList();
    list->SetText(u"a\r\nb\r\nc");
    TEventLog log(list.get());
    c.Call(list.get());
    EXPECT_EQ(log.Events, c.Events) << c.What;
  }
}

TEST(TextBuffer, LineOperations) {
  auto list = MakeList();
  list->SetText(u"a\r\nb\r\nc\r\nd");
  // The range belongs to the line "b", not to index 1: after two lines go in before it, it is
  // found at 3, and the new line at 1 starts with NewLineRange.
  list->PutRange(1, 42);
  list->InsertLines(1, 2);
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"a", u"", u"", u"b", u"c", u"d"}));
  EXPECT_EQ(list->Capacity(), 6);  // exactly what the lines need
  EXPECT_EQ(list->GetRange(3), 42);
  EXPECT_EQ(list->GetRange(1), NewLineRange);
  list->DeleteLines(4, 10);  // cut at the end
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"a", u"", u"", u"b"}));
  list->Exchange(0, 3);
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"b", u"", u"", u"a"}));
  // An empty text has no lines, so nothing is inserted, not even an empty line.
  list->InsertText(2, u"");
  EXPECT_EQ(list->Count(), 4);

  TStringList objects;
  // The list's own address serves as a handy object pointer; it is only compared, never used.
  objects.AddObject(u"o", &objects);
  objects.Add(u"p");
  objects.Add(u"q");
  list->AddStrings(&objects);
  EXPECT_EQ(list->GetObject(4), &objects);
  EXPECT_EQ(list->Get(6), u"q");
  EXPECT_EQ(list->Capacity(), 16);  // 7 lines do not fit in 6: grown to a multiple of 16

  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  // Clear gives up the records too, where a deletion need not.
  EXPECT_EQ(list->Capacity(), 0);
}

// A line's object and a range too wide for its record live beside the
// records, and must follow every line as lines come, go and change places;
// a model list of (text, object, range) is held beside the buffer through
// a long run of mixed operations, with and without a listener (which sends
// a range store through its update pair).
TEST(TextBuffer, ObjectsAndRangesOfEveryWidthFollowTheirLines) {
  // The defaults are what the buffer must give a new line: no text, no object and the range
  // NewLineRange.
  struct TLine {
    String Text;
    TObject* Object = nullptr;
    intptr_t Range = NewLineRange;
  };
  TStringList owners[3];
  // The values lie on both sides of plus and minus 2^30 and at both ends of intptr_t, and one is
  // an address, so that wide and narrow ranges replace each other on the same line.
  const intptr_t ranges[] = {NewLineRange,
                             0,
                             5,
                             (intptr_t{1} << 30) - 1,
                             -(intptr_t{1} << 30) + 1,
                             intptr_t{1} << 30,
                             -(intptr_t{1} << 30),
                             INTPTR_MAX,
                             INTPTR_MIN,
                             reinterpret_cast<intptr_t>(&owners[1])};
  TObject* const objects[] = {nullptr, &owners[0], &owners[1], &owners[2]};
  for (bool listening : {false, true}) {
    auto list = MakeList();
    int changes = 0;
    if (listening) list->OnChange = [&](TObject*) { ++changes; };
    std::vector<TLine> model;
    // Fixed seeds make a failing step come up again on the next run with the same standard
    // library; the two passes take different sequences.
    std::mt19937 random(listening ? 7 : 3);
    // Gives 0 to n - 1. n must be at least 1, since n - 1 would wrap around for 0.
    auto pick = [&](size_t n) { return static_cast<Integer>(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
    for (int step = 0; step < 2000; ++step) {
      const Integer count = static_cast<Integer>(model.size());
      const String text = u"line " + ToString(std::to_string(step));
      // An empty list has no line to pick, so only the first three operations, which add lines,
      // are allowed then. Otherwise 0 to 10 are drawn, and the default case gets both 9 and 10,
      // which makes range stores twice as likely as any other operation.
      const int op = pick(count == 0 ? 3 : 11);
      std::string what;
      switch (op) {
        case 0:
          what = "Add";
          list->Add(text);
          model.push_back({text});
          break;
        case 1: {
          what = "InsertLines";
          // The position may equal count, which puts the new lines after the last.
          const Integer at = pick(static_cast<size_t>(count) + 1), n = 1 + pick(3);
          list->InsertLines(at, n);
          model.insert(model.begin() + at, static_cast<size_t>(n), TLine{});
          break;
        }
        case 2: {
          what = "AddStrings";
          TStringList more;
          more.AddObject(text, objects[pick(4)]);
          more.AddObject(text + u"'", objects[pick(4)]);
          list->AddStrings(&more);
          for (Integer i = 0; i < 2; ++i) model.push_back({more.Strings(i), more.Objects(i)});
          break;
        }
        case 3: {
          what = "Insert";
          const Integer at = pick(static_cast<size_t>(count) + 1);
          list->Insert(at, text);
          model.insert(model.begin() + at, TLine{text});
          break;
        }
        case 4: {
          what = "Delete";
          const Integer at = pick(static_cast<size_t>(count));
          list->Delete(at);
          model.erase(model.begin() + at);
          break;
        }
        case 5: {
          what = "DeleteLines";
          const Integer at = pick(static_cast<size_t>(count)), n = 1 + pick(4);
          list->DeleteLines(at, n);
          // n may reach past the end, where the buffer cuts it, so the model must cut too: with 5
          // lines, 4 from index 3 remove only 2.
          model.erase(model.begin() + at, model.begin() + std::min(at + n, count));
          break;
        }
        case 6: {
          what = "Exchange";
          const Integer a = pick(static_cast<size_t>(count)), b = pick(static_cast<size_t>(count));
          // Both picks can be the same line, and then nothing may change.
          list->Exchange(a, b);
          std::swap(model[static_cast<size_t>(a)], model[static_cast<size_t>(b)]);
          break;
        }
        case 7: {
          what = "Put";
          const Integer at = pick(static_cast<size_t>(count));
          list->Put(at, text);
          // Only the text is replaced; the line keeps its object and its range.
          model[static_cast<size_t>(at)].Text = text;
          break;
        }
        case 8: {
          what = "PutObject";
          const Integer at = pick(static_cast<size_t>(count));
          TObject* object = objects[pick(4)];
          list->PutObject(at, object);
          model[static_cast<size_t>(at)].Object = object;
          break;
        }
        default: {
          what = "PutRange";
          const Integer at = pick(static_cast<size_t>(count));
          const intptr_t range = ranges[pick(std::size(ranges))];
          list->PutRange(at, range);
          model[static_cast<size_t>(at)].Range = range;
          break;
        }
      }
      ASSERT_EQ(list->Count(), static_cast<Integer>(model.size())) << "step " << step << " " << what;
      // Every line is compared after every step, so an object or range that slipped to a neighbour
      // is reported with the operation that moved it.
      for (Integer i = 0; i < list->Count(); ++i) {
        const TLine& line = model[static_cast<size_t>(i)];
        ASSERT_EQ(list->Get(i), line.Text) << "step " << step << " " << what << ", line " << i;
        ASSERT_EQ(list->GetObject(i), line.Object) << "step " << step << " " << what << ", line " << i;
        ASSERT_EQ(list->GetRange(i), line.Range) << "step " << step << " " << what << ", line " << i;
      }
      if (step % 500 == 499) {
        list->Clear();
        model.clear();
        list->Add(u"after clear");
        model.push_back({u"after clear"});
        ASSERT_EQ(list->GetObject(0), nullptr);
        ASSERT_EQ(list->GetRange(0), NewLineRange);
      }
    }
    if (listening) {
      // Only a lower bound, since a step need not send one "Change": deleting lines up to the end
      // sends none.
      EXPECT_GT(changes, 1000);  // the stores went through the update pair
    }
  }
}

// A wide range is stored through the same update pair as a narrow one.
TEST(TextBuffer, AWideRangeFiresTheUpdatePairOfANarrowOne) {
  for (const intptr_t range : {intptr_t{3}, INTPTR_MAX, INTPTR_MIN}) {
    auto list = MakeList();
    list->SetText(u"a\r\nb");
    TEventLog log(list.get());
    list->PutRange(1, range);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"Changing", "Change"})) << range;
    // Inside an outer update the store adds no pair of its own. The log keeps the two events from
    // the store before, so one more pair makes four.
    list->BeginUpdate();
    list->PutRange(0, range);
    list->EndUpdate();
    EXPECT_EQ(log.Events, (std::vector<std::string>{"Changing", "Change", "Changing", "Change"})) << range;
    EXPECT_EQ(list->GetRange(0), range);
    EXPECT_EQ(list->GetRange(1), range);
  }
}

TEST(TextBuffer, GrowthBySixteenThenByAQuarter) {
  auto list = MakeList();
  std::vector<Integer> capacities;
  for (Integer i = 0; i < 100; ++i) {
    list->Add(u"x");
    if (capacities.empty() || capacities.back() != list->Capacity()) capacities.push_back(list->Capacity());
  }
  // Up to 64 the capacity grows by 16, then by a quarter: 64 + 16 = 80 and 80 + 20 = 100, which
  // the hundredth line just fills.
  EXPECT_EQ(capacities, (std::vector<Integer>{16, 32, 48, 64, 80, 100}));
}

TEST(TextBuffer, ExpandedLines) {
  auto list = MakeOwned<TSrcEditStringList>(&AddFillers);
  list->SetTabWidth(4);
  list->SetText(u"\tx\r\n\u4E2D\u6587\r\n\r\nplain");
  // A tab is expanded into as many tab characters as it has cells, four here, so that it can still
  // be told from spaces; with "x" that makes 5.
  EXPECT_EQ(list->GetExpandedString(0), u"\t\t\t\tx");
  EXPECT_EQ(list->GetExpandedStringLength(0), 5);
  // The string is the tab-expanded text; the length also counts the filler cells.
  EXPECT_EQ(list->GetExpandedString(1), u"\u4E2D\u6587");
  EXPECT_EQ(list->GetExpandedStringLength(1), 4);
  EXPECT_EQ(list->GetExpandedStringLength(2), 0);
  EXPECT_EQ(list->GetExpandedString(3), u"plain");

  list->SetTabWidth(8);
  // A new tab width must make the lengths already worked out stale: the same line now takes 8 + 1
  // cells.
  EXPECT_EQ(list->GetExpandedStringLength(0), 9);
  EXPECT_EQ(list->GetExpandedString(0), String(8, u'\t') + u"x");
  list->SetTabWidth(1);
  // At a width of one the tab becomes a plain space instead.
  EXPECT_EQ(list->GetExpandedString(0), u" x");

  list->Put(3, u"a\tb");
  EXPECT_EQ(list->GetExpandedString(3), u"a b");
}

TEST(TextBuffer, LongestLine) {
  auto list = MakeList();
  list->SetTabWidth(4);
  EXPECT_EQ(list->LengthOfLongestLine(), 0);
  list->SetText(u"\r\n\r\n");
  EXPECT_EQ(list->LengthOfLongestLine(), 0);
  list->SetText(u"ab\r\n\tx\r\nabcd\r\nx");
  EXPECT_EQ(list->LengthOfLongestLine(), 5);  // the first of the longest
  // The lines are now "ab", "x", "abcd" and the tabbed one, so a remembered index of the longest
  // line must go from 1 to 3 with it; the next exchange takes it to 0.
  list->Exchange(1, 3);
  EXPECT_EQ(list->LengthOfLongestLine(), 5);
  list->Exchange(3, 0);
  EXPECT_EQ(list->LengthOfLongestLine(), 5);
  EXPECT_EQ(list->Get(0), u"\tx");
  list->SetTabWidth(8);
  EXPECT_EQ(list->LengthOfLongestLine(), 9);
  list->Put(0, u"");
  // Emptying the longest line calls for a new search, which finds "abcd"; once that is deleted,
  // "ab" is left with 2.
  EXPECT_EQ(list->LengthOfLongestLine(), 4);
  list->Delete(2);
  EXPECT_EQ(list->LengthOfLongestLine(), 2);

  // A listener that measures while a text loads sees the lines so far;
  // every line loaded after makes the answer stale again.
  Integer seen = -1;
  list->OnInserted = [&](TObject*, Integer, Integer) { seen = list->LengthOfLongestLine(); };
  list->SetText(u"a\r\nabcdef\r\nabc");
  EXPECT_EQ(seen, 6);
  EXPECT_EQ(list->LengthOfLongestLine(), 6);

  // The change that closes the deletion of lines with lines after them
  // already finds the longest line stale.
  list->OnInserted = nullptr;
  list->SetText(u"abcdef\r\nab\r\nabc");
  EXPECT_EQ(list->LengthOfLongestLine(), 6);
  list->OnChange = [&](TObject*) { seen = list->LengthOfLongestLine(); };
  // The handler runs inside this call and must already get 3 from "abc", not the 6 of the deleted
  // line.
  list->DeleteLines(0, 1);
  EXPECT_EQ(seen, 3);

  // A listener that measures as a change begins sees the lines before it;
  // the change makes the answer stale again.
  list->OnChange = nullptr;
  // Measuring here stores the old answer again just before the lines change, so a list that marked
  // it stale only before "Changing" would keep the wrong length.
  list->OnChanging = [&](TObject*) { list->LengthOfLongestLine(); };
  TStringList longer;
  longer.Add(u"abcdefgh");
  const struct {
    const char* What;
    std::function<void()> Change;
    Integer Longest;
  } changes[] = {
      {"DeleteLines with a line after", [&] { list->DeleteLines(0, 1); }, 3},
      {"DeleteLines of the last line", [&] { list->DeleteLines(1, 1); }, 2},
      {"AddStrings", [&] { list->AddStrings(&longer); }, 8},
  };
  list->SetText(u"abcdef\r\nab\r\nabc");
  // The changes build on each other: 6, 2, 3 loses its first line and gives 3, then its last and
  // gives 2, and the added line of eight gives 8.
  for (const auto& c : changes) {
    c.Change();
    EXPECT_EQ(list->LengthOfLongestLine(), c.Longest) << c.What;
  }
}

TEST(TextBuffer, StreamsKeepTheFinalBreakRule) {
  auto list = MakeList();
  list->SetText(u"a\r\nb");
  TOwned<TBytesStream> out = MakeOwned<TBytesStream>();
  list->SaveToStream(out.get(), TEncoding::UTF8());
  // The stream's byte array can be longer than what was written, so only Size bytes are taken.
  std::string bytes(out->Bytes().begin(), out->Bytes().begin() + out->Size());
  // The literal is split after the mark because "a" is a hex digit and would otherwise be read as
  // part of the escape before it.
  EXPECT_EQ(bytes, "\xEF\xBB\xBF" "a\r\nb");
  list->SetAppendNewLineAtEOF(true);
  TOwned<TBytesStream> again = MakeOwned<TBytesStream>();
  list->SaveToStream(again.get(), TEncoding::UTF8());
  EXPECT_EQ(std::string(again->Bytes().begin(), again->Bytes().begin() + again->Size()),
            "\xEF\xBB\xBF" "a\r\nb\r\n");
  EXPECT_EQ(list->Text(), u"a\r\nb");  // only a saved file ends with the break
}

// Loading goes through the string list's reading: the same lines, plus the
// empty line a final break makes.
TEST(TextBuffer, FilesGiveTheStringListsLines) {
  struct Case {
    const char* What;
    std::string Bytes;
  };
  // All the bytes from 0x80 up, which without a mark must be decoded just as the string list
  // decodes them.
  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high.push_back(static_cast<char>(b));
  const Case cases[] = {
      {"bytes 0x80-0xFF without a mark", high + "\r\nnext"},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" "caf\xC3\xA9\r\n\xE4\xB8\xAD"},
      {"UTF-16 LE with a mark", std::string("\xFF\xFE" "a\0\r\0\n\0\xE9\0", 10)},
      {"UTF-16 BE with a mark", std::string("\xFE\xFF\0a\0\n\0b", 8)},
      {"mixed breaks", "a\r\nb\nc\rd\n\re"},
      {"a NUL mid-file", std::string("unit A;\r\nx\0y\r\nz", 15)},
      {"no final break", "unit A;\r\nend."},
      {"a final break", "unit A;\r\nend.\r\n"},
      {"empty", ""},
  };
  TTempFolder dir;
  for (const Case& c : cases) {
    const String file = dir.Write("f.pas", c.Bytes);
    // The plain list is the measure: lines and encoding are compared with what it reads from the
    // same file, not with values written out here.
    TStringList plain;
    plain.LoadFromFile(file);
    auto list = MakeList();
    list->LoadFromFile(file);
    std::vector<String> expected = Lines(&plain);
    // The plain list makes no empty line after a final break and the buffer does, so one is added
    // to the expected lines. Bytes with a NUL are left out, since the text may end before the
    // break.
    const bool finalBreak = !c.Bytes.empty() && (c.Bytes.back() == '\n' || c.Bytes.back() == '\r') &&
                            c.Bytes.find('\0') == std::string::npos;
    if (finalBreak) expected.push_back(u"");
    EXPECT_EQ(Lines(list.get()), expected) << c.What;
    EXPECT_EQ(list->Encoding(), plain.Encoding()) << c.What;
  }
}

TEST(TextBuffer, LineSeparatorEndsALineWhereTheStringListDoesNot) {
  // Only a marked file can hold U+2028. The parser counts it as a character
  // inside a line, so every position after it lies one further on there.
  TTempFolder dir;
  // E2 80 A8 is U+2028 in UTF-8.
  const String file = dir.Write("sep.pas", "\xEF\xBB\xBF" "a\xE2\x80\xA8" "b\r\nc");
  TStringList plain;
  plain.LoadFromFile(file);
  auto list = MakeList();
  list->LoadFromFile(file);
  EXPECT_EQ(Lines(&plain), (std::vector<String>{u"a\u2028b", u"c"}));
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"a", u"b", u"c"}));
  EXPECT_EQ(list->FileFormat(), sffUnicode);
}

TEST(TextBuffer, DamagedTextLoadsWithReplacementsAndIsNotSavedBackUnasked) {
  TTempFolder dir;
  // C3 opens a two-byte character, but "(" cannot continue it: the C3 alone becomes U+FFFD and the
  // "(" stays.
  const String file = dir.Write("bad.pas", "\xEF\xBB\xBF" "a\xC3(b");
  auto list = MakeList();
  // Earlier content, which the load must replace and not add to.
  list->SetText(u"kept");
  list->LoadFromFile(file);
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"a\uFFFD(b"}));
  EXPECT_TRUE(list->HasReplacements());
  try {
    // Saving would write U+FFFD over the damaged byte and lose it for good, so it raises an error
    // that names the file.
    list->SaveToFile(file);
    ADD_FAILURE() << "no error";
  } catch (const EEncodingError& e) {
    EXPECT_NE(e.Message().find(file), String::npos);
  }
  // The bytes are still the old ones, so the refusal has to come before the file is opened for
  // writing and emptied.
  EXPECT_EQ(dir.Read("bad.pas"), "\xEF\xBB\xBF" "a\xC3(b");
}
