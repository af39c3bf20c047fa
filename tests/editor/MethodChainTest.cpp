// Method chains: adding, removing and firing, with exception handling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/MiscClasses.h"

using namespace editor;

namespace {

// A chain entry that writes its Name into a Log shared by the listeners, so a test can read the
// order of calls as one string. Log has to be set before the chain fires, because Handle
// dereferences it without a check.
class TListener : public TObject {
 public:
  std::string* Log = nullptr;
  char Name = '?';
  bool Raise = false;
  TSrcNotifyEventChain* RemoveFrom = nullptr;
  // Another entry this one takes out of RemoveFrom before itself.
  TListener* RemoveFirst = nullptr;
  bool RemoveSelf = true;
  void Handle(TObject* Sender) {
    *Log += Name;
    // The mark shows that the chain passed on a sender: 'a!' with one, plain 'a' with null.
    if (Sender) *Log += '!';
    if (RemoveFrom && RemoveFirst) RemoveFrom->Remove(RemoveFirst->Event());
    if (RemoveFrom && RemoveSelf) RemoveFrom->Remove(TNotifyDelegate(this, &TListener::Handle));
    // Throwing comes last, so a failing entry has already logged its name and done its removals.
    if (Raise) throw Exception(u"entry failed");
  }
  // Builds a new delegate on each call; removal works because delegates for the same object and
  // method compare equal.
  TNotifyDelegate Event() { return TNotifyDelegate(this, &TListener::Handle); }
};

}  // namespace

TEST(MethodChain, NilEntriesRaise) {
  TSrcNotifyEventChain chain;
  try {
    chain.Add(nullptr);
    ADD_FAILURE();
  } catch (const ESrcMethodChain& e) {
    // Compared to the letter: Add reports itself as Entry, with a blank before the colon that the
    // Remove message lacks.
    EXPECT_EQ(e.Message(), u"TSrcNotifyEventChain.Entry : the parameter `AEvent' must be specified.");
  }
  try {
    chain.Remove(nullptr);
    ADD_FAILURE();
  } catch (const ESrcMethodChain& e) {
    EXPECT_EQ(e.Message(), u"TSrcNotifyEventChain.Remove: the parameter `AEvent' must be specified.");
  }
}

TEST(MethodChain, FiresInOrderAndRemovesEveryCopy) {
  std::string log;
  TListener a, b;
  a.Log = b.Log = &log;
  a.Name = 'a';
  b.Name = 'b';
  TObject sender;
  TSrcNotifyEventChain chain(&sender);
  chain.Add(a.Event());
  chain.Add(b.Event());
  chain.Add(a.Event());
  chain.Fire();
  EXPECT_EQ(log, "a!b!a!");
  chain.Remove(a.Event());
  // One Remove takes out both entries of a, leaving only b of the three.
  EXPECT_EQ(chain.EntryCount(), 1);
  log.clear();
  chain.Fire();
  EXPECT_EQ(log, "b!");
}

TEST(MethodChain, ExceptionHandling) {
  std::string log;
  TListener a, b, c;
  a.Log = b.Log = c.Log = &log;
  a.Name = 'a';
  b.Name = 'b';
  c.Name = 'c';
  // b stands between a and c, so the log tells whether firing went on after the failure.
  b.Raise = true;
  TSrcNotifyEventChain chain;
  chain.Add(a.Event());
  chain.Add(b.Event());
  chain.Add(c.Event());

  // Without a handler the exception passes on and the rest is not called.
  EXPECT_THROW(chain.Fire(), Exception);
  EXPECT_EQ(log, "ab");

  log.clear();
  String seen;
  // The handler gets the chain itself as Sender, and DoContinue comes in true: a handler that
  // leaves it alone lets c run.
  chain.ExceptionHandler = [&](TObject* Sender, Exception& E, bool& DoContinue) {
    EXPECT_EQ(Sender, &chain);
    EXPECT_TRUE(DoContinue);
    seen = E.Message();
  };
  chain.Fire();
  EXPECT_EQ(log, "abc");
  EXPECT_EQ(seen, u"entry failed");

  log.clear();
  chain.ExceptionHandler = [](TObject*, Exception&, bool& DoContinue) { DoContinue = false; };
  chain.Fire();
  EXPECT_EQ(log, "ab");

  // An exception leaving the handler reaches the caller as ESrcMethodChain with a fixed message,
  // not as 'handler failed'.
  chain.ExceptionHandler = [](TObject*, Exception&, bool&) { throw Exception(u"handler failed"); };
  try {
    chain.Fire();
    ADD_FAILURE();
  } catch (const ESrcMethodChain& e) {
    EXPECT_EQ(e.Message(),
              u"TSrcNotifyEventChain.DoHandleException : MUST NOT occur any kind of exception in ExceptionHandler");
  }
}

TEST(MethodChain, EntriesMayChangeTheChainWhileItFires) {
  std::string log;
  TListener a, b, c;
  a.Log = b.Log = c.Log = &log;
  a.Name = 'a';
  b.Name = 'b';
  c.Name = 'c';
  TSrcNotifyEventChain chain;
  a.RemoveFrom = &chain;  // a removes itself
  chain.Add(a.Event());
  chain.Add(b.Event());
  chain.Add(c.Event());
  chain.Fire();
  EXPECT_EQ(chain.EntryCount(), 2);
  log.clear();
  chain.Fire();
  EXPECT_EQ(log, "bc");

  // An entry that empties the chain, and one that adds to it.
  TListener clearer;
  clearer.Log = &log;
  clearer.Name = 'x';
  TSrcNotifyEventChain other;
  other.Add(clearer.Event());
  other.Add(b.Event());
  clearer.RemoveFrom = &other;
  // b served the first chain until here; now it leaves this one when called, so both entries are
  // gone after one firing.
  b.RemoveFrom = &other;
  log.clear();
  other.Fire();
  EXPECT_EQ(log, "xb");  // the entry after one that left is still called
  EXPECT_EQ(other.EntryCount(), 0);

  // Entries that take out ones already called, themselves or not: every
  // entry still there is called once, in order.
  struct Case {
    const char* What;
    bool RemoveSelf;
    std::vector<TListener*> Entries;
    std::string Log;
  };
  TListener remover;
  remover.Log = &log;
  remover.Name = 'r';
  remover.RemoveFirst = &a;
  // In the first case c slides from index 2 to 0 while the entry at index 1 runs, and must still
  // be called once. In the second, the two equal remover entries cannot be told apart by their
  // delegate, and the second one asks for an a that has already gone.
  const Case cases[] = {
      {"an earlier one and itself", true, {&a, &remover, &c}, "arc"},
      {"an earlier one, a copy of itself following", false, {&a, &remover, &remover, &c}, "arrc"},
  };
  for (const Case& k : cases) {
    TSrcNotifyEventChain changing;
    a.RemoveFrom = nullptr;
    // Set anew in each round, since the chain lives only as long as the loop body.
    remover.RemoveFrom = &changing;
    remover.RemoveSelf = k.RemoveSelf;
    for (TListener* entry : k.Entries) changing.Add(entry->Event());
    log.clear();
    changing.Fire();
    EXPECT_EQ(log, k.Log) << k.What;
  }

  TSrcNotifyEventChain growing;
  struct TAdder : TObject {
    TSrcNotifyEventChain* Chain = nullptr;
    int Calls = 0;
    void Handle(TObject*) {
      // Entries added during a firing are called in that same firing. Calls 1 to 99 each add one,
      // which with the first entry makes 100; without the limit Fire would not come to an end.
      if (++Calls < 100) Chain->Add(TNotifyDelegate(this, &TAdder::Handle));
    }
  } adder;
  adder.Chain = &growing;
  growing.Add(TNotifyDelegate(&adder, &TAdder::Handle));
  growing.Fire();
  EXPECT_EQ(adder.Calls, 100);
}
