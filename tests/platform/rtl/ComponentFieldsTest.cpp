// An owner's published fields of its components' names follow the
// components: freed, renamed, moved to another owner or destroyed with the
// rest, a component leaves no field pointing at it.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/TypeInfo.h"

namespace {

class TPart : public TComponent {
  QM_CLASS(TPart, TComponent)
 public:
  using TComponent::TComponent;
};
QM_CLASS_IMPL(TPart)

class TGauge : public TComponent {
  QM_CLASS(TGauge, TComponent)
 public:
  using TComponent::TComponent;
};
QM_CLASS_IMPL(TGauge)

// A form-like owner: component fields of the part's class and of a broader
// one, one of a class the parts are not, one that is public only.
class TBoard : public TComponent {
  QM_CLASS(TBoard, TComponent)
 public:
  using TComponent::TComponent;
  TPart* Part1 = nullptr;
  TComponent* Part2 = nullptr;
  TGauge* Gauge1 = nullptr;
  TPart* Kept = nullptr;
};
QM_CLASS_INFO(TBoard, "Boards") {
  QM_FIELDS(mvPublished, Part1, Part2, Gauge1);
  QM_FIELDS(mvPublic, Kept);
}

// An owner without a description of its own inherits the fields.
class TSubBoard : public TBoard {
  QM_CLASS(TSubBoard, TBoard)
 public:
  using TBoard::TBoard;
};
QM_CLASS_IMPL(TSubBoard)

// Notes, for each notification about a part, whether its field holds it.
class TWatchingBoard : public TBoard {
  QM_CLASS(TWatchingBoard, TBoard)
 public:
  using TBoard::TBoard;
  void Notification(TComponent* component, TOperation operation) override {
    inherited::Notification(component, operation);
    if (component == Part1 || component->Name() == u"Part1")
      Seen.push_back(String(operation == opInsert ? u"insert" : u"remove") + (Part1 == component ? u" set" : u" nil"));
  }
  std::vector<String> Seen;
};
QM_CLASS_IMPL(TWatchingBoard)

TPart* MakePart(TComponent* owner, const char16_t* name) {
  TPart* p = NewObject<TPart>(owner);
  p->SetName(name);
  return p;
}

// What each field of a board holds, as the labels of known objects. Only
// addresses are compared, so a field left pointing at a freed part reads
// as that part's label instead of being followed.
String FieldsOf(const TBoard* board, const std::map<const TObject*, String>& labels) {
  auto label = [&](const TObject* obj) {
    if (!obj) return String(u"nil");
    auto it = labels.find(obj);
    return it == labels.end() ? String(u"?") : it->second;
  };
  return u"Part1=" + label(board->Part1) + u" Part2=" + label(board->Part2) + u" Gauge1=" + label(board->Gauge1) +
         u" Kept=" + label(board->Kept);
}

TEST(ComponentFields, FollowTheirComponent) {
  struct Case {
    const char* what;
    // Acts on part `a`, named Part1 and owned by `board`; `b` is another
    // part of the board, named Other; `other` is a second board.
    std::function<void(TBoard* board, TBoard* other, TPart*& a, TPart* b)> act;
    const char16_t* board;
    const char16_t* other;
  } cases[] = {
      {"the part is freed", [](TBoard*, TBoard*, TPart*& a, TPart*) { FreeObject(std::exchange(a, nullptr)); },
       u"Part1=nil Part2=nil Gauge1=nil Kept=nil", u"Part1=nil Part2=nil Gauge1=nil Kept=nil"},
      {"renamed to a field of a broader class", [](TBoard*, TBoard*, TPart*& a, TPart*) { a->SetName(u"Part2"); },
       u"Part1=nil Part2=a Gauge1=nil Kept=nil", u"Part1=nil Part2=nil Gauge1=nil Kept=nil"},
      {"renamed to the empty name", [](TBoard*, TBoard*, TPart*& a, TPart*) { a->SetName(u""); },
       u"Part1=nil Part2=nil Gauge1=nil Kept=nil", u"Part1=nil Part2=nil Gauge1=nil Kept=nil"},
      {"renamed in case only", [](TBoard*, TBoard*, TPart*& a, TPart*) { a->SetName(u"PART1"); },
       u"Part1=a Part2=nil Gauge1=nil Kept=nil", u"Part1=nil Part2=nil Gauge1=nil Kept=nil"},
      {"renamed to a field of a class it is not", [](TBoard*, TBoard*, TPart*& a, TPart*) { a->SetName(u"Gauge1"); },
       u"Part1=nil Part2=nil Gauge1=nil Kept=nil", u"Part1=nil Part2=nil Gauge1=nil Kept=nil"},
      {"renamed to a field that is not published", [](TBoard*, TBoard*, TPart*& a, TPart*) { a->SetName(u"Kept"); },
       u"Part1=nil Part2=nil Gauge1=nil Kept=nil", u"Part1=nil Part2=nil Gauge1=nil Kept=nil"},
      {"a refused rename keeps the field",
       [](TBoard*, TBoard*, TPart*& a, TPart*) { EXPECT_THROW(a->SetName(u"Other"), EComponentError); },
       u"Part1=a Part2=nil Gauge1=nil Kept=nil", u"Part1=nil Part2=nil Gauge1=nil Kept=nil"},
      {"inserted into another owner", [](TBoard*, TBoard* other, TPart*& a, TPart*) { other->InsertComponent(a); },
       u"Part1=nil Part2=nil Gauge1=nil Kept=nil", u"Part1=a Part2=nil Gauge1=nil Kept=nil"},
      {"removed without being freed", [](TBoard* board, TBoard* other, TPart*& a, TPart*) {
         board->RemoveComponent(a);
         other->InsertComponent(a);  // so that it is freed with the other board
       },
       u"Part1=nil Part2=nil Gauge1=nil Kept=nil", u"Part1=a Part2=nil Gauge1=nil Kept=nil"},
      {"the owner destroys its components",
       [](TBoard* board, TBoard*, TPart*& a, TPart*) {
         board->DestroyComponents();
         a = nullptr;
       },
       u"Part1=nil Part2=nil Gauge1=nil Kept=nil", u"Part1=nil Part2=nil Gauge1=nil Kept=nil"},
      {"the field was given another object", [](TBoard* board, TBoard*, TPart*& a, TPart* b) {
         board->Part1 = b;
         FreeObject(std::exchange(a, nullptr));
       },
       u"Part1=b Part2=nil Gauge1=nil Kept=nil", u"Part1=nil Part2=nil Gauge1=nil Kept=nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOwned<TBoard> board(NewObject<TBoard>(nullptr));
    TOwned<TBoard> other(NewObject<TBoard>(nullptr));
    TPart* a = MakePart(board.get(), u"Part1");
    TPart* b = MakePart(board.get(), u"Other");
    std::map<const TObject*, String> labels{{a, u"a"}, {b, u"b"}};
    ASSERT_EQ(FieldsOf(board.get(), labels), u"Part1=a Part2=nil Gauge1=nil Kept=nil") << "named into its field";
    c.act(board.get(), other.get(), a, b);
    EXPECT_EQ(UTF8Encode(FieldsOf(board.get(), labels)), UTF8Encode(c.board));
    EXPECT_EQ(UTF8Encode(FieldsOf(other.get(), labels)), UTF8Encode(c.other));
  }
}

TEST(ComponentFields, AreFilledWhenANamedComponentArrives) {
  // Made without an owner and named first, as code that builds a part
  // before handing it over does.
  TOwned<TSubBoard> board(NewObject<TSubBoard>(nullptr));
  TPart* loose = NewObject<TPart>(nullptr);
  loose->SetName(u"Part1");
  board->InsertComponent(loose);
  EXPECT_EQ(board->Part1, loose) << "a description inherited from the ancestor";
  // One whose name is taken is refused and fills nothing.
  TOwned<TPart> twin(NewObject<TPart>(nullptr));
  twin->SetName(u"part1");
  EXPECT_THROW(board->InsertComponent(twin.get()), EComponentError);
  EXPECT_EQ(board->Part1, loose);
  TGauge* gauge = NewObject<TGauge>(board.get());
  gauge->SetName(u"Part2");
  EXPECT_EQ(board->Part2, gauge) << "every component is a TComponent";
  // A gauge under a part's name is left out of the part's field.
  loose->SetName(u"Spare");
  TGauge* wrong = NewObject<TGauge>(board.get());
  wrong->SetName(u"Part1");
  EXPECT_EQ(board->Part1, nullptr);
}

TEST(ComponentFields, NotificationsOfTheOwnerSeeTheFieldSet) {
  // Handlers compare the component against their fields, on its removal
  // most of all.
  TOwned<TWatchingBoard> board(NewObject<TWatchingBoard>(nullptr));
  TPart* loose = NewObject<TPart>(nullptr);
  loose->SetName(u"Part1");
  board->InsertComponent(loose);
  FreeObject(loose);
  EXPECT_EQ(board->Seen, (std::vector<String>{u"insert set", u"remove set"}));
  EXPECT_EQ(board->Part1, nullptr);
}

TEST(ComponentFields, OwnersWithoutFieldsAndOwnersBeingFreedAreLeftAlone) {
  // No description at all: renaming and freeing neither raise nor touch
  // the owner.
  TOwned<TComponent> bare(NewObject<TComponent>(nullptr));
  TPart* p = MakePart(bare.get(), u"Part1");
  p->SetName(u"Part2");
  p->SetName(u"");
  FreeObject(p);
  EXPECT_EQ(bare->ComponentCount(), 0);

  // A board freed with its named parts: the parts leave while the board is
  // being destroyed, when its fields are no longer written (the sanitizer
  // build watches this run).
  TBoard* board = NewObject<TBoard>(nullptr);
  MakePart(board, u"Part1");
  NewObject<TGauge>(board)->SetName(u"Gauge1");
  FreeObject(board);
}

}  // namespace
