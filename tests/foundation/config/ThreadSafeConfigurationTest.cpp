#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "ConfigTestTypes.h"
#include "TempFolder.h"
#include "foundation/config/ConfigurationXML.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/xml/XmlDom.h"

namespace foundation {
namespace {

using namespace config_test;
Ref<ITarvixFlatXMLConfiguration> NewFlat() { return NewObject<TTarvixThreadSafeXMLConfiguration>(); }

TEST(ThreadSafeConfigurationTest, AProjectFileHasTheExactBytes) {
  TTempFolder dir;
  Ref<ITarvixFlatXMLConfiguration> project = NewFlat();
  TOwned<TStringList> roots = MakeOwned<TStringList>();
  roots->Add(u"C:\\Code\\App.dpr");
  roots->Add(u"/src/R&D <new>/Tool \"2\".dpk");
  project->WriteStringList(u"RootFiles", roots.get());
  project->WriteBoolean(u"LinkUnits", true);
  String name = dir.Dir() + u"/Projects/main.qmprj";
  project->SaveToFile(name);
  EXPECT_EQ(dir.Read("Projects/main.qmprj"),
            "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"
            "<Tarvix>\r\n"
            "  <Config Type=\"section\">\r\n"
            "    <RootFiles Type=\"section\">\r\n"
            "      <Strings Type=\"section\" Count=\"2\">\r\n"
            "        <s-0 String=\"C:\\Code\\App.dpr\"/>\r\n"
            "        <s-1 String=\"/src/R&amp;D &lt;new&gt;/Tool &quot;2&quot;.dpk\"/>\r\n"
            "      </Strings>\r\n"
            "    </RootFiles>\r\n"
            "    <LinkUnits Bool=\"true\"/>\r\n"
            "  </Config>\r\n"
            "</Tarvix>\r\n");

  // A plain store finds the same values under "Config".
  TOwned<TBaseTarvixXMLConfiguration> store = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  store->LoadFromFile(name);
  TOwned<TStringList> read = MakeOwned<TStringList>();
  store->ReadStringList(u"Config", u"RootFiles", read.get());
  EXPECT_EQ(read->Text(), roots->Text());
  EXPECT_TRUE(store->ReadBoolean(u"Config", u"LinkUnits", false));

  // And the facade reads it back; only plain values are value names.
  Ref<ITarvixFlatXMLConfiguration> again = NewFlat();
  again->LoadFromFile(name);
  again->ReadStringList(u"RootFiles", read.get());
  EXPECT_EQ(read->Text(), roots->Text());
  again->GetValueNames(read.get());
  EXPECT_EQ(read->Text(), u"LinkUnits\r\n");
  EXPECT_TRUE(again->ValueNameExists(u"RootFiles"));
  EXPECT_EQ(again->ToString(), project->ToString());
}

TEST(ThreadSafeConfigurationTest, EveryOperationGoesToSectionConfig) {
  Ref<ITarvixFlatXMLConfiguration> flat = NewFlat();
  flat->WriteString(u"S", u"text");
  flat->WriteInteger(u"I", -3);
  flat->WriteEncodedString(u"E", u"hidden", u"k");
  TSortDirection d = sdDescending;
  flat->WriteEnumeratedType(u"D", TypeInfo<TSortDirection>(), &d);
  THeaderOptions set{hoVisible};
  flat->WriteSet(u"O", TypeInfo<THeaderOptions>(), &set);
  TOwned<TMemoryStream> bytes = MakeOwned<TMemoryStream>();
  bytes->WriteBuffer("ab", 2);
  flat->WriteStream(u"B", bytes.get());

  TOwned<TBaseTarvixXMLConfiguration> store = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  store->FromString(flat->ToString());
  TOwned<TStringList> sections = MakeOwned<TStringList>();
  store->GetSectionNames(u"", sections.get(), false);
  EXPECT_EQ(sections->Text(), u"Config\r\n");
  EXPECT_EQ(store->ReadString(u"Config", u"S", u""), u"text");
  EXPECT_EQ(store->ReadInteger(u"Config", u"I", 0), -3);

  EXPECT_EQ(flat->ReadString(u"S", u""), u"text");
  EXPECT_EQ(flat->ReadInteger(u"I", 0), -3);
  EXPECT_EQ(flat->ReadEncodedString(u"E", u"", u"k"), u"hidden");
  EXPECT_EQ(flat->ReadEnumeratedType(u"D", TypeInfo<TSortDirection>()), sdDescending);
  THeaderOptions back;
  flat->ReadSet(u"O", TypeInfo<THeaderOptions>(), &back);
  EXPECT_EQ(back, set);
  TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
  EXPECT_TRUE(flat->ReadStream(u"B", out.get()));
  EXPECT_EQ(out->Size(), 2);
  EXPECT_FALSE(flat->ReadBoolean(u"Missing", false));
  EXPECT_TRUE(flat->DeleteValue(u"S"));
  EXPECT_FALSE(flat->ValueNameExists(u"S"));

  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  flat->SaveToStream(stream.get());
  Ref<ITarvixFlatXMLConfiguration> copy = NewFlat();
  stream->SetPosition(0);
  copy->LoadFromStream(stream.get());
  EXPECT_EQ(copy->ToString(), flat->ToString());
  copy->FromString(u"<Tarvix><Config><X Int=\"1\"/></Config></Tarvix>");
  EXPECT_EQ(copy->ReadInteger(u"X", 0), 1);
}

// Runs `call` on another thread and answers whether it came back; a lock
// left held would keep it waiting.
bool FinishesOnAnotherThread(const std::function<void()>& call) {
  auto done = std::async(std::launch::async, call);
  return done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

TEST(ThreadSafeConfigurationTest, AFailedCallLeavesTheLockFree) {
  TTempFolder dir;
  String bad = dir.Write("bad.qmprj", "<Tarvix><Config>");
  Ref<ITarvixFlatXMLConfiguration> flat = NewFlat();
  flat->WriteString(u"V", u"kept");
  EXPECT_THROW(flat->LoadFromFile(bad), EXmlParseError);
  EXPECT_THROW(flat->FromString(u"<<"), EXmlParseError);
  EXPECT_THROW(flat->WriteString(u"V", u"\x01"), EXmlError);
  EXPECT_EQ(flat->ReadString(u"V", u""), u"kept");  // none of them touched the document
  flat->FromString(u"<Tarvix><Config><N Int=\"x\"/></Config></Tarvix>");
  EXPECT_THROW(flat->ReadInteger(u"N", 0), EConvertError);
  EXPECT_THROW(flat->SaveToFile(u"no-folder.qmprj"), EInOutError);
  ASSERT_TRUE(FinishesOnAnotherThread([&] { flat->WriteString(u"V", u"other thread"); }));
  EXPECT_EQ(flat->ReadString(u"V", u""), u"other thread");
}

TEST(ThreadSafeConfigurationTest, ConcurrentCallsFromSeveralThreads) {
  TTempFolder dir;
  Ref<ITarvixFlatXMLConfiguration> flat = NewFlat();
  const String file = dir.Dir() + u"/shared.xml";
  constexpr int Threads = 8;
  constexpr int Rounds = 60;
  std::vector<std::thread> workers;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < Threads; ++t) {
    workers.emplace_back([&, t] {
      TOwned<TStringList> list = MakeOwned<TStringList>();
      for (int r = 0; r < Rounds; ++r) {
        String name = Format(u"T%d", {t});
        flat->WriteInteger(name, r);
        if (flat->ReadInteger(name, -1) != r) ++mismatches;
        list->Clear();
        list->Add(Format(u"%d-%d", {t, r}));
        flat->WriteStringList(name + u"List", list.get());
        flat->ReadStringList(name + u"List", list.get());
        if (list->Count() != 1 || list->Strings(0) != Format(u"%d-%d", {t, r})) ++mismatches;
        flat->GetValueNames(list.get());
        // Saving while others write: each save holds one whole state.
        if (r % 20 == 0) flat->SaveToFile(file);
        (void)flat->ToString();
      }
    });
  }
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(mismatches.load(), 0);
  for (int t = 0; t < Threads; ++t) EXPECT_EQ(flat->ReadInteger(Format(u"T%d", {t}), -1), Rounds - 1);
  TOwned<TStringList> names = MakeOwned<TStringList>();
  flat->GetValueNames(names.get());
  EXPECT_EQ(names->Count(), Threads);
  Ref<ITarvixFlatXMLConfiguration> saved = NewFlat();
  saved->LoadFromFile(file);
  saved->GetValueNames(names.get());
  EXPECT_GE(names->Count(), 1);
}

// Each call sees the document before or after another call, never in
// between: however the calls interleave, a reader never finds a list that
// is half rewritten.
TEST(ThreadSafeConfigurationTest, AReaderNeverSeesAHalfWrittenList) {
  constexpr Integer Lines = 40;
  constexpr int Writes = 150;
  auto listOf = [](int round) {
    TOwned<TStringList> list = MakeOwned<TStringList>();
    for (Integer i = 0; i < Lines; ++i) list->Add(IntToStr(round));
    return list;
  };
  Ref<ITarvixFlatXMLConfiguration> flat = NewFlat();
  flat->WriteStringList(u"L", listOf(0).get());
  std::atomic<bool> done{false};
  std::atomic<int> torn{0}, reads{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      TOwned<TStringList> read = MakeOwned<TStringList>();
      do {
        flat->ReadStringList(u"L", read.get());
        ++reads;
        bool whole = read->Count() == Lines;
        for (Integer i = 1; whole && i < read->Count(); ++i) whole = read->Strings(i) == read->Strings(0);
        if (!whole) ++torn;
      } while (!done);
    });
  }
  for (int round = 1; round <= Writes; ++round) flat->WriteStringList(u"L", listOf(round).get());
  done = true;
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GE(reads.load(), 3);
}

// A stream that calls back into the configuration while the configuration
// writes into it: the call comes back on the thread that holds the lock.
class TCallbackStream : public TMemoryStream {
  QM_CLASS(TCallbackStream, TMemoryStream)
 public:
  std::function<void()> OnWrite;
  Integer Write(const void* buffer, Integer count) override {
    if (OnWrite) OnWrite();
    return inherited::Write(buffer, count);
  }
};
QM_CLASS_IMPL(TCallbackStream)

TEST(ThreadSafeConfigurationTest, TheLockLetsTheThreadThatHoldsItIn) {
  Ref<ITarvixFlatXMLConfiguration> flat = NewFlat();
  flat->WriteInteger(u"N", 5);
  TOwned<TMemoryStream> bytes = MakeOwned<TMemoryStream>();
  bytes->WriteBuffer("ab", 2);
  flat->WriteStream(u"B", bytes.get());
  std::vector<Integer> seen;
  ASSERT_TRUE(FinishesOnAnotherThread([&] {
    TOwned<TCallbackStream> target = MakeOwned<TCallbackStream>();
    target->OnWrite = [&] { seen.push_back(flat->ReadInteger(u"N", 0)); };
    flat->ReadStream(u"B", target.get());
  }));
  EXPECT_EQ(seen, (std::vector<Integer>{5, 5}));
}

TEST(ThreadSafeConfigurationTest, LivesAsLongAsItsReferences) {
  Ref<ITarvixFlatXMLConfiguration> flat = NewFlat();
  Ref<ITarvixFlatXMLConfiguration> asked;
  EXPECT_TRUE(Supports(flat, asked));
  EXPECT_EQ(asked, flat);
  asked = nullptr;
  flat->WriteString(u"V", u"x");
  EXPECT_EQ(flat->ReadString(u"V", u""), u"x");
}

}  // namespace
}  // namespace foundation
