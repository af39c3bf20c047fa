/*
 * Tests GUID text, reference counting, interface queries, aggregation, the Ref pointer and
 * delegates. Several fixture classes raise gAlive when made and lower it when destroyed;
 * InterfacesTest sets it to 0 before a test and expects 0 afterwards, which catches leaks the test
 * body does not look for. A counted object comes from NewObject with a count of 0, and from its
 * first Ref on, the last one to go frees it, so raw pointers kept beside a Ref are good only while
 * some Ref remains. The GUID and delegate tests need none of this and run without the fixture.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Delegates.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Interfaces.h"

namespace {

// ---------------------------------------------------------------------------
// Fixture interfaces and classes

struct IGreeter : virtual IInterface {
  QM_IID(IGreeter, "{1313F91B-D0FA-4664-BB58-21B9F782F77C}")
  virtual String Greet() = 0;
};

// The virtual base leaves a single IGreeter in TLoudGreeter, which gets it from TGreeter and from
// this interface. That is why the Greet written in TGreeter serves ILoudGreeter too.
struct ILoudGreeter : virtual IGreeter {
  QM_IID(ILoudGreeter, "{5E594B1F-C8BD-479B-8A22-E2E04545D354}")
  virtual String Shout() = 0;
};

struct ICounter : virtual IInterface {
  QM_IID(ICounter, "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}")
  virtual int Next() = 0;
};

// No GUID of its own (the inherited one is not its): can be held, not asked
// for.
struct IPlain : virtual IInterface {
  virtual int Value() = 0;
};

// A plain int, so objects that count here must not be made or freed on several threads at once.
// The thread test keeps to this, as its workers only copy references.
int gAlive = 0;

class TGreeter : public TInterfacedObject, public virtual IGreeter {
  QM_CLASS(TGreeter, TInterfacedObject)
  QM_INTERFACES(IGreeter)
 public:
  TGreeter() { ++gAlive; }
  ~TGreeter() override { --gAlive; }
  String Greet() override { return u"hello"; }
};
QM_CLASS_IMPL(TGreeter)

// Lists only ILoudGreeter: as in Pascal, IGreeter is not answered unless a
// class lists it, here through its base.
class TLoudGreeter : public TGreeter, public virtual ILoudGreeter {
  QM_CLASS(TLoudGreeter, TGreeter)
  QM_INTERFACES(ILoudGreeter)
 public:
  String Shout() override { return u"HELLO"; }
};
QM_CLASS_IMPL(TLoudGreeter)

class TOnlyLoud : public TInterfacedObject, public virtual ILoudGreeter {
  QM_CLASS(TOnlyLoud, TInterfacedObject)
  QM_INTERFACES(ILoudGreeter)
 public:
  String Greet() override { return u"hi"; }
  String Shout() override { return u"HI"; }
};
QM_CLASS_IMPL(TOnlyLoud)

// Hands itself out while being made; the object must survive that.
class TSelfReferencing : public TInterfacedObject, public virtual ICounter {
  QM_CLASS(TSelfReferencing, TInterfacedObject)
  QM_INTERFACES(ICounter)
 public:
  TSelfReferencing() {
    ++gAlive;
    // This is the only reference at this point and it is dropped before the constructor ends. If
    // the drop counted as the last one, the object would be deleted while it is still being made.
    Ref<ICounter> me(this);
    FSeen = me->Next();
  }
  ~TSelfReferencing() override { --gAlive; }
  int Next() override { return ++FCount; }
  int FSeen = 0;
  int FCount = 0;
};
QM_CLASS_IMPL(TSelfReferencing)

class TUncounted : public TNoRefCountObject, public virtual ICounter {
  QM_CLASS(TUncounted, TNoRefCountObject)
  QM_INTERFACES(ICounter)
 public:
  TUncounted() { ++gAlive; }
  ~TUncounted() override { --gAlive; }
  int Next() override { return 7; }
};
QM_CLASS_IMPL(TUncounted)

// Implements ICounter for the controller that owns it.
class TCounterPart : public TAggregatedObject, public virtual ICounter {
  QM_CLASS(TCounterPart, TAggregatedObject)
  QM_INTERFACES(ICounter)
 public:
  using TAggregatedObject::TAggregatedObject;
  int Next() override { return 42; }
};
QM_CLASS_IMPL(TCounterPart)

class TContainedCounter : public TContainedObject, public virtual ICounter {
  QM_CLASS(TContainedCounter, TContainedObject)
  QM_INTERFACES(ICounter)
 public:
  using TContainedObject::TContainedObject;
  int Next() override { return 43; }
};
QM_CLASS_IMPL(TContainedCounter)

// A controller that answers ICounter through an aggregated part.
class TController : public TInterfacedObject, public virtual IGreeter {
  QM_CLASS(TController, TInterfacedObject)
 public:
  // The part gets a bare pointer to its controller. If it held a counted reference, the controller
  // and the part it owns would keep each other alive for ever.
  TController() : FPart(MakeOwned<TCounterPart>(static_cast<IInterface*>(this))) { ++gAlive; }
  ~TController() override { --gAlive; }
  String Greet() override { return u"controller"; }
  // ICounter is passed to the part, so the caller gets a pointer into FPart. IGreeter has to be
  // answered by hand because this class has no QM_INTERFACES list, and the base class decides on
  // the rest.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == ICounter::IID) return FPart->GetInterface(iid, obj);
    if (iid == IGreeter::IID) {
      *obj = static_cast<IGreeter*>(this);
      return true;
    }
    return inherited::GetInterface(iid, obj);
  }
  // Dies with the controller, so an ICounter reference to it is good only while the controller
  // lives; counting on the controller guarantees that.
  TOwned<TCounterPart> FPart;
};
QM_CLASS_IMPL(TController)

class TPlainThing : public TInterfacedObject, public virtual IPlain {
  QM_CLASS(TPlainThing, TInterfacedObject)
 public:
  TPlainThing() { ++gAlive; }
  ~TPlainThing() override { --gAlive; }
  int Value() override { return 5; }
};
QM_CLASS_IMPL(TPlainThing)

class InterfacesTest : public ::testing::Test {
 protected:
  void SetUp() override { gAlive = 0; }
  // Runs after the locals of the test body are gone, so references held up to its end have been
  // dropped by now. A leak leaves the number above 0, a second destructor run below it.
  void TearDown() override { EXPECT_EQ(gAlive, 0) << "an object leaked or was freed twice"; }
};

}  // namespace

// ---------------------------------------------------------------------------
// GUIDs

TEST(GUIDs, ParseAndPrintInRegistryForm) {
  // Lower-case digits are accepted but printed in upper case, so one row has a Printed that
  // differs from its Text.
  struct Case {
    const char16_t* Text;
    const char16_t* Printed;
  } cases[] = {
      {u"{00000000-0000-0000-0000-000000000000}", u"{00000000-0000-0000-0000-000000000000}"},
      {u"{1313F91B-D0FA-4664-BB58-21B9F782F77C}", u"{1313F91B-D0FA-4664-BB58-21B9F782F77C}"},
      {u"{5e594b1f-c8bd-479b-8a22-e2e04545d354}", u"{5E594B1F-C8BD-479B-8A22-E2E04545D354}"},
      {u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
  };
  for (const Case& c : cases) {
    TGUID g = StringToGUID(c.Text);
    EXPECT_EQ(GUIDToString(g), c.Printed) << UTF8Encode(c.Text);
  }
  TGUID g = StringToGUID(u"{01234567-89AB-CDEF-0123-456789ABCDEF}");
  EXPECT_EQ(g.D1, 0x01234567u);
  EXPECT_EQ(g.D2, 0x89AB);
  EXPECT_EQ(g.D3, 0xCDEF);
  // D4 takes the last two groups byte by byte in the order of the text, so 0123-456789ABCDEF
  // starts with 01 and 23 and ends with EF. D1 to D3 are the first three groups read as whole
  // numbers.
  EXPECT_EQ(g.D4[0], 0x01);
  EXPECT_EQ(g.D4[1], 0x23);
  EXPECT_EQ(g.D4[7], 0xEF);
  EXPECT_EQ(MakeGUID("{01234567-89AB-CDEF-0123-456789ABCDEF}"), g);
}

TEST(GUIDs, BadTextRaisesConvertError) {
  const char16_t* bad[] = {
      u"",
      u"1313F91B-D0FA-4664-BB58-21B9F782F77C",     // no braces
      u"{1313F91B-D0FA-4664-BB58-21B9F782F77C",    // no closing brace
      u"{1313F91B-D0FA-4664-BB58-21B9F782F77}",    // one digit short
      u"{1313F91B-D0FA-4664-BB58-21B9F782F77CC}",  // one digit long
      u"{1313F91BD-0FA-4664-BB58-21B9F782F77C}",   // dash misplaced
      u"{1313F91G-D0FA-4664-BB58-21B9F782F77C}",   // not hex
      u"{1313F91B-D0FA-4664-BB58 21B9F782F77C}",   // blank for a dash
  };
  for (const char16_t* text : bad) {
    // A try block instead of EXPECT_THROW, because the message must quote the rejected text
    // exactly.
    try {
      StringToGUID(text);
      ADD_FAILURE() << "accepted " << UTF8Encode(text);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"'" + String(text) + u"' is not a valid GUID value");
    }
  }
}

TEST(GUIDs, CompareByValue) {
  TGUID a = MakeGUID("{00000001-0000-0000-0000-000000000000}");
  TGUID b = MakeGUID("{00000001-0000-0000-0000-000000000001}");
  EXPECT_TRUE(IsEqualGUID(a, StringToGUID(u"{00000001-0000-0000-0000-000000000000}")));
  EXPECT_FALSE(IsEqualGUID(a, b));
  // The two values differ only in their last byte, so the order must take in D4 once the fields
  // before it are equal.
  EXPECT_LT(a, b);
  EXPECT_TRUE(TGUID::Empty().IsEmpty());
  EXPECT_FALSE(a.IsEmpty());
  // The value COM defines for IUnknown.
  EXPECT_EQ(GUIDToString(IInterface::IID), u"{00000000-0000-0000-C000-000000000046}");
}

// ---------------------------------------------------------------------------
// Reference counting

TEST_F(InterfacesTest, LastReferenceFreesTheObject) {
  TGreeter* obj = NewObject<TGreeter>();
  EXPECT_EQ(obj->RefCount(), 0);
  {
    Ref<IGreeter> a = obj;
    EXPECT_EQ(obj->RefCount(), 1);
    Ref<IGreeter> b = a;
    EXPECT_EQ(obj->RefCount(), 2);
    // A move hands the reference over without counting, so the total stays at 2 and b is left
    // empty.
    Ref<IGreeter> c = std::move(b);
    EXPECT_EQ(obj->RefCount(), 2);
    EXPECT_FALSE(b);
    Ref<IInterface> base = a;  // the same object through its base interface
    EXPECT_EQ(obj->RefCount(), 3);
    // The object has three references here: a, c and base. Dropping a and c leaves base, which
    // alone keeps it alive until the block ends.
    a = nullptr;
    c.Clear();
    EXPECT_EQ(obj->RefCount(), 1);
    EXPECT_EQ(gAlive, 1);
  }
  EXPECT_EQ(gAlive, 0);
}

TEST_F(InterfacesTest, ReferencesCountCorrectlyAcrossThreads) {
  Ref<IGreeter> shared = NewObject<TGreeter>();
  // An uncounted pointer used to read the count; it must not be used once shared is set to nil
  // below.
  auto* obj = dynamic_cast<TGreeter*>(shared.Get());
  std::vector<std::thread> threads;
  // Each thread owns a captured copy and makes two more references per turn, so 4 x 20000 x 2 =
  // 160000 are added and dropped in all. If the counting were not atomic, lost updates could leave
  // a wrong total or free the object too early.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([shared] {
      for (int i = 0; i < 20000; ++i) {
        Ref<IGreeter> copy = shared;
        Ref<IInterface> base = copy;
      }
    });
  // The count can be checked only after joining, since a running thread still holds references of
  // its own.
  for (auto& th : threads) th.join();
  EXPECT_EQ(obj->RefCount(), 1);
  EXPECT_EQ(gAlive, 1);
  shared = nullptr;
  EXPECT_EQ(gAlive, 0);
}

TEST_F(InterfacesTest, ConstructorThatHandsItselfOutSurvives) {
  Ref<ICounter> counter = NewObject<TSelfReferencing>();
  EXPECT_EQ(gAlive, 1);
  // The constructor already made one call, which set FCount to 1.
  EXPECT_EQ(counter->Next(), 2);
  counter = nullptr;
  EXPECT_EQ(gAlive, 0);
}

TEST_F(InterfacesTest, FreeingAReferencedObjectIsRefusedAndKeepsIt) {
  TGreeter* obj = NewObject<TGreeter>();
  Ref<IGreeter> held = obj;
  // The refusal must come before anything is destroyed, because held goes on using the object.
  // Dropping held then frees it in the normal way.
  EXPECT_THROW(FreeObject(obj), EInvalidPointer);
  EXPECT_EQ(held->Greet(), u"hello");  // still alive
  held = nullptr;
  EXPECT_EQ(gAlive, 0);
  // An object nobody references is freed as any other.
  FreeObject(NewObject<TGreeter>());
}

TEST_F(InterfacesTest, UncountedObjectsNeverFreeThemselves) {
  TUncounted* obj = NewObject<TUncounted>();
  {
    Ref<ICounter> a = obj;
    Ref<ICounter> b = a;
    EXPECT_EQ(obj->_AddRef(), -1);
    EXPECT_EQ(obj->_Release(), -1);
    EXPECT_EQ(b->Next(), 7);
  }
  EXPECT_EQ(gAlive, 1);
  // Both references are gone and the object is still there, so it has to be freed by hand or
  // TearDown would report it as leaked.
  FreeObject(obj);
}

// ---------------------------------------------------------------------------
// QueryInterface and Supports

TEST_F(InterfacesTest, QueryInterfaceAnswersTheDeclaredInterfaces) {
  struct Case {
    const char* Name;
    TGUID IID;
    bool ForGreeter, ForLoud, ForOnlyLoud;
  } cases[] = {
      {"IInterface", IInterface::IID, true, true, true},
      {"IGreeter", IGreeter::IID, true, true, false},  // TOnlyLoud lists only the derived one
      {"ILoudGreeter", ILoudGreeter::IID, false, true, true},
      {"ICounter", ICounter::IID, false, false, false},
  };
  Ref<IInterface> greeter = NewObject<TGreeter>();
  Ref<IInterface> loud = NewObject<TLoudGreeter>();
  Ref<IInterface> onlyLoud = NewObject<TOnlyLoud>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts as a non-null junk value, so finding null after a refused query proves that the call
    // cleared it.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(greeter->QueryInterface(c.IID, &p) == S_OK, c.ForGreeter);
    // A successful query hands out a counted reference, which is given back here. Afterwards p is
    // only compared with null, never followed.
    if (p && c.ForGreeter) greeter->_Release();
    EXPECT_EQ(p != nullptr, c.ForGreeter);  // nil on E_NOINTERFACE
    // Asked with an IID alone, Supports gives just a yes or no, and there is no reference to
    // release.
    EXPECT_EQ(Supports(loud.Get(), c.IID), c.ForLoud);
    EXPECT_EQ(Supports(onlyLoud.Get(), c.IID), c.ForOnlyLoud);
  }
}

TEST_F(InterfacesTest, SupportsHandsOutCountedTypedReferences) {
  Ref<IGreeter> greeter = NewObject<TLoudGreeter>();
  Ref<ILoudGreeter> loud;
  ASSERT_TRUE(Supports(greeter, loud));
  EXPECT_EQ(loud->Shout(), u"HELLO");
  EXPECT_EQ(loud->Greet(), u"hello");
  Ref<ICounter> counter;
  EXPECT_FALSE(Supports(greeter, counter));
  EXPECT_FALSE(counter);
  // Identity: both reach one IInterface.
  EXPECT_EQ(Ref<IInterface>(greeter), Ref<IInterface>(loud));
  EXPECT_TRUE(Supports<ILoudGreeter>(greeter));
  EXPECT_EQ(QueryRef<ILoudGreeter>(greeter), loud);
  EXPECT_FALSE(QueryRef<ICounter>(greeter));
  // A failed ask clears the out reference, as Pascal's out parameters do.
  Ref<IGreeter> none;
  // Filled first, so that finding it empty after the failed call shows the old reference was
  // dropped and not left in place.
  Ref<ILoudGreeter> cleared = loud;
  EXPECT_FALSE(Supports(none, cleared));
  EXPECT_FALSE(cleared);
  greeter = nullptr;
  EXPECT_EQ(gAlive, 1);  // loud still holds it
  // The last reference, so the object is freed here; TearDown checks that it is.
  loud = nullptr;
}

TEST_F(InterfacesTest, AskingAFreshObjectDoesNotFreeIt) {
  TGreeter* obj = NewObject<TGreeter>();
  // Nobody holds the object yet, so a query that counted up to 1 and released in the usual way
  // would delete it. It has to come out alive with its count still at 0.
  EXPECT_TRUE(Supports(obj, IGreeter::IID));
  EXPECT_TRUE(Supports<IGreeter>(obj));
  EXPECT_FALSE(Supports<ICounter>(obj));
  EXPECT_EQ(gAlive, 1);
  EXPECT_EQ(obj->RefCount(), 0);
  Ref<IGreeter> held;
  // With an out reference the answer is kept: held now owns the object, and clearing it frees it.
  ASSERT_TRUE(Supports(obj, held));
  EXPECT_EQ(obj->RefCount(), 1);
  held = nullptr;
  EXPECT_EQ(gAlive, 0);
  TObject* nil = nullptr;
  EXPECT_FALSE(Supports(nil, IGreeter::IID));
}

TEST_F(InterfacesTest, InterfacesWithoutGUIDCanBeHeld) {
  Ref<IPlain> plain = NewObject<TPlainThing>();
  EXPECT_EQ(plain->Value(), 5);
  EXPECT_FALSE(HasIID<IPlain>);
  EXPECT_TRUE(HasIID<IGreeter>);
}

// ---------------------------------------------------------------------------
// Aggregation

TEST_F(InterfacesTest, AggregatedPartSharesTheControllersCountAndAnswers) {
  TController* controller = NewObject<TController>();
  Ref<IGreeter> greeter = controller;
  Ref<ICounter> counter;
  // The question reaches TController::GetInterface, which passes it to FPart, so the reference
  // points into the part.
  ASSERT_TRUE(Supports(greeter, counter));
  EXPECT_EQ(counter->Next(), 42);
  EXPECT_EQ(controller->RefCount(), 2);  // the part counted on its controller
  // The part answers the controller's interfaces too.
  Ref<IGreeter> back;
  // The way back: the part passes a question it cannot answer itself to its controller.
  ASSERT_TRUE(Supports(counter, back));
  EXPECT_EQ(back->Greet(), u"controller");
  back = nullptr;
  greeter = nullptr;
  EXPECT_EQ(gAlive, 1);  // the part's reference keeps the controller
  // Releasing the part's last reference destroys the controller and, with it, the part whose
  // method is still running.
  counter = nullptr;
  EXPECT_EQ(gAlive, 0);
}

TEST_F(InterfacesTest, ContainedPartAnswersOnlyItsOwnInterfaces) {
  Ref<IGreeter> controller = NewObject<TGreeter>();
  auto* controllerObj = dynamic_cast<TGreeter*>(controller.Get());
  // The test owns this part, not the controller, so it must go before the controller does.
  TOwned<TContainedCounter> part = MakeOwned<TContainedCounter>(static_cast<IInterface*>(controller.Get()));
  {
    Ref<ICounter> counter = part.get();
    // The reference to the part was counted on the controller, which goes from 1 to 2.
    EXPECT_EQ(controllerObj->RefCount(), 2);
    EXPECT_EQ(counter->Next(), 43);
    Ref<IGreeter> greeter;
    // The controller is a TGreeter and would say yes, but a contained part does not pass the
    // question on as an aggregated one does.
    EXPECT_FALSE(Supports(counter, greeter));
    Ref<ICounter> again;
    EXPECT_TRUE(Supports(counter, again));
  }
  // The part still exists here, so a count of 1 shows that it holds no counted reference to its
  // controller.
  EXPECT_EQ(controllerObj->RefCount(), 1);
  part.reset();
}

// ---------------------------------------------------------------------------
// Ref

TEST_F(InterfacesTest, RefComparesByPointerAndTestsForNil) {
  TGreeter* a = NewObject<TGreeter>();
  TGreeter* b = NewObject<TGreeter>();
  Ref<IGreeter> ra = Ref<IGreeter>::From(a);
  Ref<IGreeter> ra2 = a;
  Ref<IGreeter> rb = b;
  Ref<IGreeter> nil;
  EXPECT_EQ(ra, ra2);
  EXPECT_NE(ra, rb);
  EXPECT_TRUE(nil == nullptr);
  EXPECT_FALSE(ra == nullptr);
  EXPECT_TRUE(ra == static_cast<IGreeter*>(a));
  EXPECT_EQ(std::hash<Ref<IGreeter>>()(ra), std::hash<Ref<IGreeter>>()(ra2));
  // Exchanges the pointers: rb now refers to a, and ra to b.
  ra.Swap(rb);
  EXPECT_EQ(rb, ra2);
  // Gives up the pointer without releasing it, so raw carries one count that somebody must take
  // over. Attach does so without adding another; the 2 below are ra2 and adopted.
  IGreeter* raw = rb.Detach();
  EXPECT_FALSE(rb);
  Ref<IGreeter> adopted = Ref<IGreeter>::Attach(raw);  // takes over the detached count
  EXPECT_EQ(a->RefCount(), 2);
}

// ---------------------------------------------------------------------------
// Delegates

namespace {

// Each method logs a prefix of its own, so the tests can see which one ran, on which object and
// with what number.
struct TListener {
  std::vector<String> Log;
  String Name;
  void OnEvent(int n) { Log.push_back(Name + u":" + ToString(std::to_string(n))); }
  void OnOther(int n) { Log.push_back(u"other" + ToString(std::to_string(n))); }
  int Twice(int n) const { return 2 * n; }
  virtual void Hook(int n) { Log.push_back(u"base" + ToString(std::to_string(n))); }
  virtual ~TListener() = default;
};

struct TDerivedListener : TListener {
  void Hook(int n) override { Log.push_back(u"derived" + ToString(std::to_string(n))); }
};

// Holds the sum of the arguments, not the number of calls, and outlives a test, so it is set to 0
// before use.
int gFreeCalls = 0;
void FreeHandler(int n) { gFreeCalls += n; }
void OtherFreeHandler(int) {}

}  // namespace

TEST(Delegates, CallTheBoundMethodOrFunction) {
  TListener a;
  a.Name = u"a";
  TDelegate<void(int)> d(&a, &TListener::OnEvent);
  d(3);
  EXPECT_EQ(a.Log, std::vector<String>{u"a:3"});
  // A const method can be bound too, and its result comes back through the delegate.
  TDelegate<int(int)> twice(&a, &TListener::Twice);
  EXPECT_EQ(twice(21), 42);
  TDerivedListener derived;
  TDelegate<void(int)> hook(&derived, &TListener::Hook);  // virtual: the override runs
  hook(1);
  EXPECT_EQ(derived.Log, std::vector<String>{u"derived1"});
  gFreeCalls = 0;
  auto f = MakeDelegate(&FreeHandler);
  f(5);
  EXPECT_EQ(gFreeCalls, 5);
  // Usable where a std::function event is asked for.
  std::function<void(int)> asFunction = d;
  asFunction(4);
  EXPECT_EQ(a.Log.back(), u"a:4");
}

TEST(Delegates, CompareByObjectAndMethod) {
  TListener a, b;
  TDerivedListener derived;
  using D = TDelegate<void(int)>;
  // Equality needs the same object and the same method, or the same function. Hook bound through a
  // derived and through a base pointer is equal because both reach one object.
  struct Case {
    const char* What;
    D Left, Right;
    bool Equal;
  } cases[] = {
      {"same object and method", D(&a, &TListener::OnEvent), MakeDelegate(&a, &TListener::OnEvent), true},
      {"other object", D(&a, &TListener::OnEvent), D(&b, &TListener::OnEvent), false},
      {"other method", D(&a, &TListener::OnEvent), D(&a, &TListener::OnOther), false},
      {"through a base pointer", D(&derived, &TListener::Hook),
       D(static_cast<TListener*>(&derived), &TListener::Hook), true},
      {"same function", MakeDelegate(&FreeHandler), D(&FreeHandler), true},
      {"other function", MakeDelegate(&FreeHandler), MakeDelegate(&OtherFreeHandler), false},
      {"method and function", D(&a, &TListener::OnEvent), MakeDelegate(&FreeHandler), false},
      {"both empty", D(), D(nullptr), true},
      {"empty and bound", D(), D(&a, &TListener::OnEvent), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Left == c.Right, c.Equal) << c.What;
  D bound(&a, &TListener::OnEvent);
  EXPECT_TRUE(bound);
  EXPECT_EQ(bound.Data(), &a);
  EXPECT_TRUE(D() == nullptr);
  TListener* nil = nullptr;
  EXPECT_FALSE(D(nil, &TListener::OnEvent));  // nil object binds to nothing
  // The same exception that an empty std::function throws, so callers can treat both alike.
  EXPECT_THROW(D()(1), std::bad_function_call);
}

TEST(Delegates, RemoveAHandlerFromAChainByIdentity) {
  TListener a, b;
  a.Name = u"a";
  b.Name = u"b";
  std::vector<TDelegate<void(int)>> chain{MakeDelegate(&a, &TListener::OnEvent),
                                          MakeDelegate(&b, &TListener::OnEvent),
                                          MakeDelegate(&a, &TListener::OnOther)};
  // A newly made delegate finds the stored one because they compare by object and method; two
  // std::function objects cannot be compared with each other.
  auto it = std::find(chain.begin(), chain.end(), MakeDelegate(&a, &TListener::OnEvent));
  // An ASSERT, because erasing at end() would be undefined behaviour.
  ASSERT_NE(it, chain.end());
  chain.erase(it);
  // Object a still hears the event through OnOther, so one handler was removed and not all of a's.
  for (auto& d : chain) d(1);
  EXPECT_EQ(a.Log, std::vector<String>{u"other1"});
  EXPECT_EQ(b.Log, std::vector<String>{u"b:1"});
}

TEST(CreateGUIDTest, GivesDistinctVersionFourGUIDs) {
  TGUID a, b;
  ASSERT_EQ(CreateGUID(a), S_OK);
  ASSERT_EQ(CreateGUID(b), S_OK);
  EXPECT_NE(a, b);
  // The top four bits of D3 hold the version. The top two bits of D4[0] are 10, the standard
  // variant, so that byte lies between 80 and BF.
  EXPECT_EQ(a.D3 >> 12, 4);
  EXPECT_EQ(a.D4[0] & 0xC0, 0x80);
}
