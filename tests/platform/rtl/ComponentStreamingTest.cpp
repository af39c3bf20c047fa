// Components read from and written to the form format through their
// published properties.

#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variants.h"

namespace forms {

// The form text carries these values by name, as in "Kind = kdFancy", so the name list must stay
// in step with the enumerators. A name outside it, such as kdNone, has to be refused on reading.
// kdPlain is 0 and is also the published default of Kind.
enum TKind : uint8_t { kdPlain, kdFancy, kdOdd };
QM_ENUM_INFO(TKind, "TKind", {"kdPlain", "kdFancy", "kdOdd"})
enum TFlag : uint8_t { flA, flB, flC, EnumCount };
// EnumCount has the value 3, the number of real flags, and gets no name here because it is not a
// flag a form could list.
QM_ENUM_INFO(TFlag, "TFlag", {"flA", "flB", "flC"})
using TFlags = TSet<TFlag>;
QM_SET_INFO(TFlags, "TFlags")

using TNotify = TDelegate<void(TObject*)>;

// The log is built on the first call and shared by the whole program run. TBox::Loaded and
// TSheet::Loaded append to it, so the fixture has to clear it before a test can rely on its
// contents.
std::vector<String>& LoadedLog() {
  static std::vector<String> log;
  return log;
}

// A nested persistent, written as "Options.Depth".
class TOptions : public TPersistent {
  QM_CLASS(TOptions, TPersistent)
 public:
  // The initial value and the Default(1) given below must agree. The writer leaves a default value
  // out, and the reader then relies on a fresh object already holding it. If they differed, an
  // omitted Depth would read back as another number.
  Integer FDepth = 1;
  String FLabel;
};
QM_CLASS_INFO(TOptions, "Forms") {
  d.Property(u"Depth", &TOptions::FDepth, &TOptions::FDepth).Default(1);
  d.Property(u"Label", &TOptions::FLabel, &TOptions::FLabel);
}

class TItem : public TCollectionItem {
  QM_CLASS(TItem, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  String FText;
  Integer FWidth = 0;
  // A reference, not owned. The form may name a component that is only read further down, so the
  // pointer stays null until the reader has that component and sets it.
  TComponent* FLink = nullptr;
};
QM_CLASS_INFO(TItem, "Forms") {
  d.Property(u"Text", &TItem::FText, &TItem::FText);
  // The second item of SheetText has no Width line and must be written back without one, which
  // needs 0 to be both the initial value and the default.
  d.Property(u"Width", &TItem::FWidth, &TItem::FWidth).Default(0);
  d.Property(u"Link", &TItem::FLink, &TItem::FLink);
}

class TItems : public TCollection {
  QM_CLASS(TItems, TCollection)
 public:
  // The item class handed over here is what the reader makes for an "item" entry. The tests cast
  // items to TItem without a check on the strength of it.
  TItems() : TCollection(TItem::StaticClass()) {}
};
QM_CLASS_IMPL(TItems)

class TBox;

// A component that can hold boxes, as a form holds its controls.
class TBoxHolder : public TComponent {
  QM_CLASS(TBoxHolder, TComponent)
 public:
  using TComponent::TComponent;
  // The owner frees the boxes after this holder's part is gone: let go first.
  ~TBoxHolder() override;
  // Child boxes in their order, not owned. TBox::SetParentComponent takes a box out of its old
  // holder before adding it to the new one, so a box stands in one list at most. The order
  // matters: it is the order GetChildren reports, and the places in brackets in the form text
  // refer to it.
  std::vector<TBox*> Boxes;
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

 protected:
  void SetChildOrder(TComponent* child, int order) override;
};
QM_CLASS_IMPL(TBoxHolder)

class TBox : public TBoxHolder {
  QM_CLASS(TBox, TBoxHolder)
 public:
  explicit TBox(TComponent* owner) : TBoxHolder(owner) {}
  ~TBox() override {
    // Without this the holder would keep a pointer to a freed box. When the holder goes first, its
    // destructor has already cleared FParent and there is no list left to touch.
    if (FParent) std::erase(FParent->Boxes, this);
  }
  // Clears the box's side only and leaves the holder's list alone, because the holder's destructor
  // calls it while walking that list.
  void ForgetParent() { FParent = nullptr; }
  String FCaption;
  Integer FSize = 0;
  TKind FKind = kdPlain;
  TFlags FFlags;
  double FRatio = 0;
  Int64 FBig = 0;
  TBox* FBuddy = nullptr;
  TNotify FOnPing;
  // Unlike FOnPing this is a plain std::function, so it can also hold a lambda, which has no
  // method name to write.
  std::function<void(TObject*)> FOnNudge;  // an event as the class library declares one
  TBytes FSecret;  // kept in a binary property of its own
  Variant FValue;
  Char FMark = 0;
  String FStamp;             // shown, never set from outside
  TBox* FPartner = nullptr;  // likewise
  String Stamp() const { return FStamp; }
  TBox* Partner() const { return FPartner; }
  char FAnsiMark = 0;

  bool HasParent() override { return true; }
  TComponent* GetParentComponent() override { return FParent; }
  void SetParentComponent(TComponent* value) override {
    // Leaving the old list comes first, so a box given the same parent again moves to the end of
    // the list instead of standing in it twice. A null value, or a component that is no
    // TBoxHolder, leaves the box without a parent.
    if (FParent) std::erase(FParent->Boxes, this);
    FParent = dynamic_cast<TBoxHolder*>(value);
    if (FParent) FParent->Boxes.push_back(this);
  }
  void Loaded() override {
    inherited::Loaded();
    // The name is logged so that a test can check both that Loaded ran once for a component and in
    // which order the components were told.
    LoadedLog().push_back(Name());
  }

 protected:
  void DefineProperties(TFiler* filer) override {
    inherited::DefineProperties(filer);
    // The last argument decides whether the property is written: an empty FSecret leaves no line.
    // It does not look at an ancestor, so an unchanged Secret still turns up in a text that
    // otherwise holds differences only.
    filer->DefineBinaryProperty(
        u"Secret",
        [this](TStream* s) {
          // The stream holds just this property's bytes, so its size gives the length. The buffer
          // must be sized before the read fills it. For "{010203}" the size is 3 and FSecret
          // becomes 1, 2, 3. An empty stream leaves it empty and skips the read.
          FSecret.resize(static_cast<size_t>(s->Size()));
          if (!FSecret.empty()) s->ReadBuffer(FSecret.data(), static_cast<Integer>(FSecret.size()));
        },
        [this](TStream* s) { s->WriteBuffer(FSecret.data(), static_cast<Integer>(FSecret.size())); },
        !FSecret.empty());
  }

 private:
  // The counterpart of the holder's Boxes: while it is set, this box is in that list. Change both
  // together.
  TBoxHolder* FParent = nullptr;
};
// The tests compare whole form texts, and the lines in SheetText follow the order of these calls,
// with the separately defined Secret after them. Moving a call here means moving its line there.
QM_CLASS_INFO(TBox, "Forms") {
  d.Property(u"Caption", &TBox::FCaption, &TBox::FCaption);
  d.Property(u"Size", &TBox::FSize, &TBox::FSize).Default(0);
  d.Property(u"Kind", &TBox::FKind, &TBox::FKind).Default(kdPlain);
  d.Property(u"Flags", &TBox::FFlags, &TBox::FFlags).Default(TFlags{});
  // Ratio and Big declare no default, yet the empty Box3 of SheetText must be written back without
  // them, so a zero has to stay out for them as well.
  d.Property(u"Ratio", &TBox::FRatio, &TBox::FRatio);
  d.Property(u"Big", &TBox::FBig, &TBox::FBig);
  d.Property(u"Buddy", &TBox::FBuddy, &TBox::FBuddy);
  d.Property(u"OnPing", &TBox::FOnPing, &TBox::FOnPing);
  d.Property(u"OnNudge", &TBox::FOnNudge, &TBox::FOnNudge);
  d.Property(u"Value", &TBox::FValue, &TBox::FValue);
  d.Property(u"Mark", &TBox::FMark, &TBox::FMark).Default(0);
  d.Property(u"AnsiMark", &TBox::FAnsiMark, &TBox::FAnsiMark).Default(0);
  // Stamp and Partner are given a getter and no setter. A form could not set them when read, so
  // the writer is expected to leave them out even when they hold something.
  d.Property(u"Stamp", &TBox::Stamp);
  d.Property(u"Partner", &TBox::Partner);
}

TBoxHolder::~TBoxHolder() {
  // Boxes is destroyed right after this body. A box freed later would otherwise erase itself from
  // a list that no longer exists.
  for (TBox* b : Boxes) b->ForgetParent();
}

void TBoxHolder::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // The loop runs over a copy, so proc may reorder, move or free boxes in Boxes without upsetting
  // the iteration itself. Boxes with another owner than root are passed over, as they belong to
  // some other component's data.
  for (TBox* b : std::vector<TBox*>(Boxes))
    if (b->Owner() == root) proc(b);
  TComponent::GetChildren(proc, root);
}

void TBoxHolder::SetChildOrder(TComponent* child, int order) {
  auto it = std::find(Boxes.begin(), Boxes.end(), child);
  // A child that is not in this list is no box of this holder and has no place to change here.
  if (it == Boxes.end()) return;
  TBox* box = *it;
  Boxes.erase(it);
  // The limit is the size after the erase. With three boxes, order 5 is clamped to 2, which is the
  // end again; a negative order becomes 0. Moving Box3 to 0 in {Box1, Box3} leaves {Box1}, then
  // gives {Box3, Box1}.
  Boxes.insert(Boxes.begin() + std::clamp(order, 0, static_cast<int>(Boxes.size())), box);
}

class TSheet : public TBoxHolder {
  QM_CLASS(TSheet, TBoxHolder)
 public:
  // The sheet makes its three part objects itself and frees them in its destructor. Their
  // properties have getters only, so reading a form fills these objects in place and never swaps
  // them for others.
  explicit TSheet(TComponent* owner)
      : TBoxHolder(owner), FItems(NewObject<TItems>()), FOptions(NewObject<TOptions>()), FLines(NewObject<TStringList>()) {}
  ~TSheet() override {
    FreeObject(FItems);
    FreeObject(FOptions);
    FreeObject(FLines);
  }
  String FTitle;
  TItems* FItems;
  TOptions* FOptions;
  TStringList* FLines;
  // Pings and LastPinger show from outside that an event really reached this sheet, and with which
  // sender.
  int Pings = 0;
  TObject* LastPinger = nullptr;

  void BoxPing(TObject* sender) {
    ++Pings;
    LastPinger = sender;
  }
  // Its parameter does not match the events of TBox. It is published so that a form can name a
  // method that exists but does not fit, which must give a different error from an unknown method.
  void BoxCount(Integer) {}
  void Loaded() override {
    inherited::Loaded();
    LoadedLog().push_back(Name());
  }
  TItems* Items() const { return FItems; }
  TOptions* Options() const { return FOptions; }
  TStringList* Lines() const { return FLines; }
  TBox* Box3 = nullptr;    // set by name when the form is read
  TItems* Box2 = nullptr;  // a field of another class than the component of its name
  TItems* Spare = nullptr;  // published, but no box fits it
};
QM_CLASS_INFO(TSheet, "Forms") {
  // Visibility decides what the reader may fill. Box3 is published and receives the component of
  // that name. Box2 is public only, so it stays null although a component Box2 is read and its
  // type would not fit. Spare is published with a type that cannot hold a box, so a form with a
  // box of that name must fail.
  QM_FIELDS(mvPublished, Box3, Spare);
  QM_FIELDS(mvPublic, Box2);
  d.Property(u"Title", &TSheet::FTitle, &TSheet::FTitle);
  d.Property(u"Items", &TSheet::Items);
  d.Property(u"Options", &TSheet::Options);
  d.Property(u"Lines", &TSheet::Lines);
  // Handler names in a form are looked up among the methods registered here, and the writer turns
  // a bound handler back into such a name.
  d.Method(u"BoxPing", &TSheet::BoxPing);
  d.Method(u"BoxCount", &TSheet::BoxCount);
}

// A form that inherits another's form data and adds its own.
class TSheet2 : public TSheet {
  QM_CLASS(TSheet2, TSheet)
 public:
  using TSheet::TSheet;
};
// Nothing new is published. The derived form still sets Title and inherits Box1, so what TSheet
// publishes must also be found for this class.
QM_CLASS_INFO(TSheet2, "Forms") {}

}  // namespace forms

namespace {

using namespace forms;

// This text is laid out exactly as the writer produces it, because it is compared with written
// output character by character. Buddy names Box3 before that box appears, which makes it a
// forward reference, and Big is too large for 32 bits. Box3 is left bare so that unwanted default
// values would show. Several tests count on these names, values and line lengths, so a change here
// reaches far.
const std::string SheetText =
    "object Sheet1: TSheet\r\n"
    "  Title = 'Main'\r\n"
    "  Items = <\r\n"
    "    item\r\n"
    "      Text = 'first'\r\n"
    "      Width = 40\r\n"
    "    end\r\n"
    "    item\r\n"
    "      Text = 'second'\r\n"
    "    end>\r\n"
    "  Options.Depth = 3\r\n"
    "  Options.Label = 'deep'\r\n"
    "  object Box1: TBox\r\n"
    "    Caption = 'outer'\r\n"
    "    Size = 7\r\n"
    "    Kind = kdFancy\r\n"
    "    Flags = [flA, flC]\r\n"
    "    Ratio = 0.250000000000000000\r\n"
    "    Big = 5000000000\r\n"
    "    Buddy = Box3\r\n"
    "    OnPing = BoxPing\r\n"
    "    Secret = {010203}\r\n"
    "    object Box2: TBox\r\n"
    "      Caption = 'inner'\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Box3: TBox\r\n"
    "  end\r\n"
    "end\r\n";

TOwned<TMemoryStream> StreamOf(const std::string& bytes) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  // Empty input is passed over, which leaves an empty stream for the truncation test's first cut.
  // Writing leaves the position at the end, so it is set back to 0 or the reader would find
  // nothing.
  if (!bytes.empty()) s->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  s->SetPosition(0);
  return s;
}

std::string TextOf(TComponent* root, TComponent* ancestor = nullptr) {
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  TOwned<TWriter> writer = MakeOwned<TWriter>(binary.get());
  // Without an ancestor the component is written in full; with one, what equals the ancestor is
  // left out.
  writer->WriteDescendent(root, ancestor);
  // The writer is destroyed before the stream is read, so that nothing it may still be holding
  // back is missing from the bytes.
  writer.reset();
  binary->SetPosition(0);
  TOwned<TMemoryStream> text = MakeOwned<TMemoryStream>();
  ObjectBinaryToText(binary.get(), text.get());
  return std::string(static_cast<const char*>(text->Memory()), text->Size());
}

// A sheet read from its form text.
TOwned<TSheet> ReadSheet(const std::string& text) {
  // The data may be form text or the binary form: the variant test passes the output of both
  // TextOf and BinaryOf through here.
  TOwned<TMemoryStream> in = StreamOf(text);
  // The caller owns the sheet. The result is null if the root is of another class, which is why
  // many callers assert on it before use.
  return TOwned<TSheet>(dynamic_cast<TSheet*>(ReadComponentFromStream(in.get(), nullptr)));
}

// Reads form data over what `root` holds, as an inherited form reads its
// own data after its ancestor's.
void ReadOver(TComponent* root, const std::string& data) {
  TOwned<TMemoryStream> in = StreamOf(data);
  // The returned component is ignored, since the data goes into root, which the caller already
  // holds and keeps owning. If the data is damaged, the exception passes through to the caller.
  ReadComponentFromStream(in.get(), root);
}

// The same steps as TextOf without the conversion to text, so a value can be checked without the
// text form having a part in it.
std::string BinaryOf(TComponent* root, TComponent* ancestor = nullptr) {
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  TOwned<TWriter> writer = MakeOwned<TWriter>(binary.get());
  writer->WriteDescendent(root, ancestor);
  writer.reset();
  return std::string(static_cast<const char*>(binary->Memory()), binary->Size());
}

class ComponentStreaming : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reader finds component classes by the name in the form, so those used in object lines
    // must be registered. Items need no entry because their collection makes them. This runs
    // before each test, so registering the same class again has to be accepted.
    RegisterClasses({TSheet::StaticClass(), TSheet2::StaticClass(), TBox::StaticClass()});
    LoadedLog().clear();
  }
};

TEST_F(ComponentStreaming, AFormTextBuildsTheComponentsItNames) {
  TOwned<TMemoryStream> in = StreamOf(SheetText);
  TOwned<TSheet> sheet(dynamic_cast<TSheet*>(ReadComponentFromStream(in.get(), nullptr)));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->Name(), u"Sheet1");
  EXPECT_EQ(sheet->FTitle, u"Main");
  ASSERT_EQ(sheet->Items()->Count(), 2);
  EXPECT_EQ(static_cast<TItem*>(sheet->Items()->Items(0))->FWidth, 40);
  EXPECT_EQ(static_cast<TItem*>(sheet->Items()->Items(1))->FText, u"second");
  EXPECT_EQ(sheet->Options()->FDepth, 3);
  EXPECT_EQ(sheet->Options()->FLabel, u"deep");

  auto* box1 = dynamic_cast<TBox*>(sheet->FindComponent(u"Box1"));
  auto* box2 = dynamic_cast<TBox*>(sheet->FindComponent(u"Box2"));
  auto* box3 = dynamic_cast<TBox*>(sheet->FindComponent(u"Box3"));
  ASSERT_TRUE(box1 && box2 && box3);
  EXPECT_EQ(box2->Owner(), sheet.get()) << "the root owns every component read";
  EXPECT_EQ(box2->GetParentComponent(), box1);
  EXPECT_EQ(box1->FKind, kdFancy);
  EXPECT_EQ(box1->FFlags, (TFlags{flA, flC}));
  // 0.25 has an exact binary form, so an exact comparison is sound here.
  EXPECT_EQ(box1->FRatio, 0.25);
  EXPECT_EQ(box1->FBig, 5000000000LL);
  EXPECT_EQ(box1->FSecret, (TBytes{1, 2, 3}));
  EXPECT_EQ(box1->FBuddy, box3) << "a name used before its component is read is set afterwards";
  EXPECT_EQ(sheet->Box3, box3) << "the form's published field of that name";
  EXPECT_EQ(sheet->Box2, nullptr) << "a field that is not published is left alone";
  ASSERT_TRUE(static_cast<bool>(box1->FOnPing));
  // Calling the event shows that the name was bound to this very sheet, which a mere check for a
  // set handler would not.
  box1->FOnPing(box1);
  EXPECT_EQ(sheet->Pings, 1);
  EXPECT_EQ(sheet->LastPinger, box1);
  // The root comes first, then the boxes in the order of the text, with the nested Box2 ahead of
  // Box3.
  EXPECT_EQ(LoadedLog(), (std::vector<String>{u"Sheet1", u"Box1", u"Box2", u"Box3"}));
  EXPECT_FALSE(sheet->ComponentState().Contains(csLoading));
  EXPECT_FALSE(box2->ComponentState().Contains(csReading));
}

TEST_F(ComponentStreaming, WritingGivesTheTextBackWithoutDefaults) {
  std::string text = SheetText;
  TOwned<TMemoryStream> in = StreamOf(text);
  TOwned<TSheet> sheet(dynamic_cast<TSheet*>(ReadComponentFromStream(in.get(), nullptr)));
  EXPECT_EQ(TextOf(sheet.get()), text);
  // Defaults stay out: a fresh box writes only its class and name.
  TBox* plain = NewObject<TBox>(sheet.get());
  // The owner passed at creation, the name and the parent are set separately. The name gives the
  // box its heading in the text, and the parent puts it into Boxes, where GetChildren finds it.
  plain->SetName(u"Box4");
  plain->SetParentComponent(sheet.get());
  // The "end" directly after the heading is the point: any default value written would stand
  // between the two.
  EXPECT_NE(TextOf(sheet.get()).find("  object Box4: TBox\r\n  end\r\n"), std::string::npos);
}

TEST_F(ComponentStreaming, AnAncestorLeavesOnlyWhatDiffers) {
  TOwned<TMemoryStream> a = StreamOf(SheetText), b = StreamOf(SheetText);
  TOwned<TSheet> ancestor(dynamic_cast<TSheet*>(ReadComponentFromStream(a.get(), nullptr)));
  TOwned<TSheet> sheet(dynamic_cast<TSheet*>(ReadComponentFromStream(b.get(), nullptr)));
  dynamic_cast<TBox*>(sheet->FindComponent(u"Box2"))->FCaption = u"changed";
  std::string text = TextOf(sheet.get(), ancestor.get());
  // The second item has no width in SheetText, so 5 makes the two collections differ.
  static_cast<TItem*>(sheet->Items()->Items(1))->FWidth = 5;
  EXPECT_NE(TextOf(sheet.get(), ancestor.get()).find("      Width = 5\r\n"), std::string::npos)
      << "a collection that differs is written whole";
  // Back at 0 the collections are equal again, so Items must be missing from the text compared
  // below.
  static_cast<TItem*>(sheet->Items()->Items(1))->FWidth = 0;
  text = TextOf(sheet.get(), ancestor.get());
  // Box1 and Box3 keep their headings although their published values are unchanged. Secret is
  // repeated because DefineProperties writes it whenever it is not empty.
  EXPECT_EQ(text,
            "object Sheet1: TSheet\r\n"
            "  inherited Box1: TBox\r\n"
            "    Secret = {010203}\r\n"
            "    inherited Box2: TBox\r\n"
            "      Caption = 'changed'\r\n"
            "    end\r\n"
            "  end\r\n"
            "  inherited Box3: TBox\r\n"
            "  end\r\n"
            "end\r\n");
}

TEST_F(ComponentStreaming, ADesignPlaceIsKeptAsLeftAndTopEachWhenItDiffers) {
  TOwned<TMemoryStream> a = StreamOf(SheetText), b = StreamOf(SheetText);
  TOwned<TSheet> ancestor(dynamic_cast<TSheet*>(ReadComponentFromStream(a.get(), nullptr)));
  TOwned<TSheet> sheet(dynamic_cast<TSheet*>(ReadComponentFromStream(b.get(), nullptr)));
  TComponent* box = sheet->FindComponent(u"Box3");
  // The left place sits in the low 16 bits and the top in the high 16. 65535 is the largest value
  // the low half can hold, so it must come back as 65535 and not as -1, nor spill into the top of
  // 30.
  box->SetDesignInfo((30 << 16) | 65535);
  const std::string text = TextOf(sheet.get());
  EXPECT_NE(text.find("  object Box3: TBox\r\n    Left = 65535\r\n    Top = 30\r\n  end"), std::string::npos) << text;
  TOwned<TMemoryStream> again = StreamOf(text);
  TOwned<TSheet> read(dynamic_cast<TSheet*>(ReadComponentFromStream(again.get(), nullptr)));
  EXPECT_EQ(read->FindComponent(u"Box3")->DesignInfo(), (30 << 16) | 65535);
  // Beside an ancestor at the same top only the left is written.
  ancestor->FindComponent(u"Box3")->SetDesignInfo(30 << 16);
  // The ancestor's box now holds left 0 and top 30, and the sheet's holds left 65535 and top 30.
  const std::string inherited = TextOf(sheet.get(), ancestor.get());
  EXPECT_NE(inherited.find("Left = 65535"), std::string::npos) << inherited;
  EXPECT_EQ(inherited.find("Top ="), std::string::npos) << inherited;
}

TEST_F(ComponentStreaming, ChildrenOutOfTheAncestorsOrderCarryTheirPlace) {
  TOwned<TSheet> ancestor = ReadSheet(SheetText);
  TOwned<TSheet> sheet = ReadSheet(SheetText);
  ASSERT_TRUE(ancestor && sheet);
  // Box3 before Box1 now, and a new box before both.
  std::swap(sheet->Boxes[0], sheet->Boxes[1]);
  TBox* box5 = NewObject<TBox>(sheet.get());
  box5->SetName(u"Box5");
  box5->SetParentComponent(sheet.get());
  // The new box was appended, so the list is {Box3, Box1, Box5}. The rotation brings its last
  // element to the front and gives {Box5, Box3, Box1}.
  std::rotate(sheet->Boxes.begin(), sheet->Boxes.end() - 1, sheet->Boxes.end());
  std::string text = TextOf(sheet.get(), ancestor.get());
  EXPECT_NE(text.find("  object Box5: TBox [0]\r\n  end\r\n  inherited Box3: TBox [1]\r\n  end\r\n"
                      "  inherited Box1: TBox [2]\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    inherited Box2: TBox\r\n"), std::string::npos) << "in its ancestor's place: " << text;

  // Read over the ancestor's data, the boxes take the places written.
  TOwned<TSheet> again = ReadSheet(SheetText);
  ReadOver(again.get(), text);
  std::vector<String> order;
  for (TBox* b : again->Boxes) order.push_back(b->Name());
  EXPECT_EQ(order, (std::vector<String>{u"Box5", u"Box3", u"Box1"}));
  // Writing the result once more must give the same text, which shows that reading restored the
  // order completely and changed nothing else.
  EXPECT_EQ(TextOf(again.get(), ancestor.get()), text);

  // The place read wins over the place in the text.
  TOwned<TSheet> third = ReadSheet(SheetText);
  ReadOver(third.get(),
           "object Sheet1: TSheet\r\n  inherited Box3: TBox [0]\r\n  end\r\n"
           "  object Box6: TBox [1]\r\n  end\r\nend\r\n");
  order.clear();
  for (TBox* b : third->Boxes) order.push_back(b->Name());
  // The list starts as {Box1, Box3}. Box3 at place 0 makes it {Box3, Box1}; Box6 is added and goes
  // to place 1, which pushes Box1 to the end.
  EXPECT_EQ(order, (std::vector<String>{u"Box3", u"Box6", u"Box1"}));
}

TEST_F(ComponentStreaming, ErrorsNameTheComponentAndPropertyAndLeaveNothing) {
  // A row holds a damaged form and the whole message expected for it. The path in the message
  // starts at the component whose property was being read, so a property of the root begins with S
  // and one of the box with B. A null message means that just the failure is checked.
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"object S: TSheet\r\n  object B: TNoSuchBox\r\n  end\r\nend\r\n", "Class TNoSuchBox not found"},
      // Registered, but no component: nothing is made of it (nor leaked).
      {"object S: TSheet\r\n  object B: TPersistent\r\n  end\r\nend\r\n", "Class TPersistent not found"},
      {"object S: TPersistent\r\nend\r\n", "Class TPersistent not found"},
      {"object S: TSheet\r\n  object B: TBox\r\n    Colour = 1\r\n  end\r\nend\r\n",
       "Error reading B.Colour: Property Colour does not exist"},
      {"object S: TSheet\r\n  object B: TBox\r\n    Size = 'big'\r\n  end\r\nend\r\n",
       "Error reading B.Size: Invalid property value"},
      {"object S: TSheet\r\n  object B: TBox\r\n    Kind = kdNone\r\n  end\r\nend\r\n",
       "Error reading B.Kind: Invalid property element: kdNone"},
      // A collection under a name the box does not know is passed over whole,
      // so that the message names the property and not what follows it.
      {"object S: TSheet\r\n  object B: TBox\r\n    Columns = <\r\n      item\r\n        Width = 10\r\n"
       "        Caption = 'c'\r\n      end>\r\n  end\r\nend\r\n",
       "Error reading B.Columns: Property Columns does not exist"},
      {"object S: TSheet\r\n  object B: TBox\r\n    Value = (\r\n      1)\r\n  end\r\nend\r\n",
       "Error reading B.Value: Invalid property value"},
      {"object S: TSheet\r\n  object B: TBox\r\n    Buddy = <\r\n      item\r\n      end>\r\n  end\r\nend\r\n",
       "Error reading B.Buddy: Invalid property value"},
      {"object S: TSheet\r\n  object B: TBox\r\n    Mark = 'ab'\r\n  end\r\nend\r\n",
       "Error reading B.Mark: Invalid property value"},
      {"object S: TSheet\r\n  Options.Nothing.Depth = 1\r\nend\r\n",
       "Error reading S.Options.Nothing.Depth: Property Nothing does not exist"},
      {"object S: TSheet\r\n  Title.Depth = 1\r\nend\r\n", "Error reading S.Title.Depth: Invalid property path"},
      {"object S: TSheet\r\n  object B: TBox\r\n    OnPing = NoSuchMethod\r\n  end\r\nend\r\n", nullptr},
      {"object S: TSheet\r\n  object B: TBox\r\n    OnNudge = NoSuchMethod\r\n  end\r\nend\r\n",
       "Error reading B.OnNudge: Unknown method: 'NoSuchMethod'"},
      {"object S: TSheet\r\n  object B: TBox\r\n    OnNudge = BoxCount\r\n  end\r\nend\r\n",
       "Error reading B.OnNudge: The method BoxCount does not fit the property OnNudge"},
      // A form whose field of a component's name cannot hold it does not fit
      // its class.
      {"object S: TSheet\r\n  object Spare: TBox\r\n  end\r\nend\r\n", "Error reading S.Spare: Invalid property value"},
      // The root is no box: a reference of the wrong class is refused, not stored.
      {"object S: TSheet\r\n  object B: TBox\r\n    Buddy = S\r\n  end\r\nend\r\n",
       "Error reading B.Buddy: An object of class TSheet is no TBox"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TOwned<TMemoryStream> in = StreamOf(c.text);
    try {
      ReadComponentFromStream(in.get(), nullptr);
      // FAIL returns from the test at once, so the rows after a form that was wrongly accepted are
      // not tried.
      FAIL() << "read a damaged form";
    } catch (const Exception& e) {
      if (c.message) {
        EXPECT_EQ(UTF8Encode(e.Message()), c.message);
      }
    }
  }
  // A form handed in keeps what was read before the error; the reader's own
  // components go with the form, and nothing leaks (the sanitizer checks).
  TOwned<TSheet> sheet(NewObject<TSheet>(nullptr));
  TOwned<TMemoryStream> in = StreamOf("object S: TSheet\r\n  Title = 'x'\r\n  object B: TBox\r\n    Size = 'big'\r\n  end\r\nend\r\n");
  // Title comes before the box in the text, so it has been stored by the time Size fails, while
  // the half-read box B must be gone.
  EXPECT_THROW(ReadComponentFromStream(in.get(), sheet.get()), EReadError);
  EXPECT_EQ(sheet->FTitle, u"x");
  EXPECT_EQ(sheet->FindComponent(u"B"), nullptr);
  EXPECT_FALSE(sheet->ComponentState().Contains(csLoading));
  // Nor does its field of a component the reader freed again point to it.
  in = StreamOf("object S: TSheet\r\n  object Box1: TBox\r\n    object Box3: TBox\r\n      Size = 'big'\r\n"
                "    end\r\n  end\r\nend\r\n");
  EXPECT_THROW(ReadComponentFromStream(in.get(), sheet.get()), EReadError);
  EXPECT_EQ(sheet->FindComponent(u"Box3"), nullptr);
  // Box3 is nested in Box1 and fails on its own property, so the reader has to give up both boxes,
  // and the published field must not keep the address of the inner one.
  EXPECT_EQ(sheet->Box3, nullptr);
}

// A collection that a damaged form names twice is read again from empty:
// the references its first items were waiting for go with those items
// instead of being set into them once they are freed.
TEST_F(ComponentStreaming, ACollectionReadTwiceSetsOnlyTheReferencesOfItsLastItems) {
  TOwned<TSheet> sheet = ReadSheet(
      "object Sheet1: TSheet\r\n"
      "  Items = <\r\n"
      "    item\r\n"
      "      Link = Box3\r\n"
      "    end>\r\n"
      "  Items = <\r\n"
      "    item\r\n"
      "      Text = 'again'\r\n"
      "    end\r\n"
      "    item\r\n"
      "      Link = Box3\r\n"
      "    end>\r\n"
      "  object Box3: TBox\r\n"
      "  end\r\n"
      "end\r\n");
  // Two items means that the second list replaced the first; adding to it would have given three.
  ASSERT_EQ(sheet->Items()->Count(), 2);
  auto* first = dynamic_cast<TItem*>(sheet->Items()->Items(0));
  auto* second = dynamic_cast<TItem*>(sheet->Items()->Items(1));
  EXPECT_EQ(first->FText, u"again");
  // This item takes the place of the one that asked for Box3 in the first list. A leftover request
  // would show here as a link the text never gave it.
  EXPECT_EQ(first->FLink, nullptr);
  EXPECT_EQ(second->FLink, sheet->FindComponent(u"Box3"));
}

TEST_F(ComponentStreaming, TheFormsFieldFollowsAComponentFreedOrRenamedAfterReading) {
  TOwned<TSheet> sheet = ReadSheet(SheetText);
  ASSERT_TRUE(sheet);
  TComponent* box1 = sheet->FindComponent(u"Box1");
  TComponent* box3 = sheet->FindComponent(u"Box3");
  ASSERT_EQ(sheet->Box3, box3);
  FreeObject(box3);
  EXPECT_EQ(sheet->Box3, nullptr) << "no pointer to the freed box";
  // The name is free because the old Box3 is gone. The field follows the name, so it must pick up
  // a component that already existed under another one.
  box1->SetName(u"Box3");
  EXPECT_EQ(sheet->Box3, box1) << "the field of its new name";
  box1->SetName(u"Box1");
  EXPECT_EQ(sheet->Box3, nullptr);
  // A form read again over the same sheet fills the field once more.
  ReadOver(sheet.get(), "object Sheet1: TSheet\r\n  object Box3: TBox\r\n  end\r\nend\r\n");
  EXPECT_EQ(sheet->Box3, sheet->FindComponent(u"Box3"));
  // The check before this would also pass if both sides were null, so the field is tested for
  // being set at all.
  EXPECT_NE(sheet->Box3, nullptr);
}

TEST_F(ComponentStreaming, EventsBindByNameAndAreWrittenByTheirMethodsName) {
  const std::string text =
      "object Sheet1: TSheet\r\n"
      "  object Box1: TBox\r\n"
      "    OnNudge = BoxPing\r\n"
      "  end\r\n"
      "  object Box2: TBox\r\n"
      "  end\r\n"
      "end\r\n";
  TOwned<TMemoryStream> in = StreamOf(text);
  TOwned<TSheet> sheet(dynamic_cast<TSheet*>(ReadComponentFromStream(in.get(), nullptr)));
  ASSERT_TRUE(sheet);
  auto* box1 = dynamic_cast<TBox*>(sheet->FindComponent(u"Box1"));
  auto* box2 = dynamic_cast<TBox*>(sheet->FindComponent(u"Box2"));
  ASSERT_TRUE(box1 && box2);
  ASSERT_TRUE(static_cast<bool>(box1->FOnNudge));
  box1->FOnNudge(box1);
  EXPECT_EQ(sheet->Pings, 1);
  EXPECT_EQ(sheet->LastPinger, box1);
  EXPECT_EQ(TextOf(sheet.get()), text);

  // A handler set in code as a delegate of the root's method is written by
  // name; a lambda has no name and is left out.
  box2->FOnNudge = MakeDelegate(sheet.get(), &TSheet::BoxPing);
  box1->FOnNudge = [](TObject*) {};
  EXPECT_EQ(TextOf(sheet.get()),
            "object Sheet1: TSheet\r\n"
            "  object Box1: TBox\r\n"
            "  end\r\n"
            "  object Box2: TBox\r\n"
            "    OnNudge = BoxPing\r\n"
            "  end\r\n"
            "end\r\n");

  // Against an ancestor, a handler taken away is written as nil.
  TOwned<TMemoryStream> again = StreamOf(text);
  TOwned<TSheet> ancestor(dynamic_cast<TSheet*>(ReadComponentFromStream(again.get(), nullptr)));
  box1->FOnNudge = nullptr;
  // Box2 has no handler in the ancestor either, so Box1 is the one box for which nil has to be
  // written.
  box2->FOnNudge = nullptr;
  std::string diff = TextOf(sheet.get(), ancestor.get());
  EXPECT_NE(diff.find("  inherited Box1: TBox\r\n    OnNudge = nil\r\n"), std::string::npos) << diff;
}

TEST_F(ComponentStreaming, HandlersTheRootLacksAreAskedOfOnFindMethod) {
  TOwned<TMemoryStream> text = StreamOf(
      "object Sheet1: TSheet\r\n"
      "  object Box1: TBox\r\n"
      "    OnNudge = Elsewhere\r\n"
      "    OnPing = BoxPing\r\n"
      "  end\r\n"
      "  object Box2: TBox\r\n"
      "    OnNudge = Missing\r\n"
      "  end\r\n"
      "end\r\n");
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  // TReader is used directly below and is given the binary form, so the text is converted once and
  // both reads share the result.
  ObjectTextToBinary(text.get(), binary.get());
  // A second sheet with the same method: its own Pings count tells whether the event was bound to
  // it or to the sheet being read.
  TOwned<TSheet> other(NewObject<TSheet>(nullptr));
  std::vector<String> asked;
  auto read = [&](bool letMissingPass) {
    // The previous read leaves the position further on, so the stream is rewound for the next one.
    binary->SetPosition(0);
    TOwned<TSheet> sheet(NewObject<TSheet>(nullptr));
    TOwned<TReader> reader = MakeOwned<TReader>(binary.get());
    // The handler must be in place before the root is read. The error flag arrives set: leaving it
    // alone makes the read fail, and clearing it accepts whatever is in address. "Missing" with
    // the flag cleared but no address is thus let pass with the event unset.
    reader->OnFindMethod = [&](TReader*, const String& name, TMethod& address, bool& error) {
      asked.push_back(name);
      if (name == u"Elsewhere") {
        address = other->MethodAddress(u"BoxPing");
        error = false;
      }
      if (name == u"Missing" && letMissingPass) error = false;
    };
    reader->ReadRootComponent(sheet.get());
    return sheet;
  };
  TOwned<TSheet> sheet = read(true);
  // The list is checked before the second read, which would add its own names to it.
  EXPECT_EQ(asked, (std::vector<String>{u"Elsewhere", u"Missing"})) << "the root's own BoxPing is not asked for";
  auto* box1 = dynamic_cast<TBox*>(sheet->FindComponent(u"Box1"));
  auto* box2 = dynamic_cast<TBox*>(sheet->FindComponent(u"Box2"));
  ASSERT_TRUE(box1 && box2);
  ASSERT_TRUE(static_cast<bool>(box1->FOnNudge));
  box1->FOnNudge(box1);
  EXPECT_EQ(other->Pings, 1) << "bound to the method the handler gave";
  box1->FOnPing(box1);
  EXPECT_EQ(sheet->Pings, 1);
  EXPECT_FALSE(static_cast<bool>(box2->FOnNudge)) << "let pass, the event stays unset";
  try {
    read(false);
    ADD_FAILURE() << "a missing method was let pass";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Error reading Box2.OnNudge: Unknown method: 'Missing'");
  }
}

TEST_F(ComponentStreaming, TruncatedBinaryFormsRaiseReadErrors) {
  TOwned<TMemoryStream> text = StreamOf(SheetText), binary = MakeOwned<TMemoryStream>();
  ObjectTextToBinary(text.get(), binary.get());
  std::string bytes(static_cast<const char*>(binary->Memory()), binary->Size());
  // The cuts are 0, 7, 14 and so on, always short of the full length, so no pass sees a complete
  // form. The first pass tries an empty stream.
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    SCOPED_TRACE(cut);
    TOwned<TMemoryStream> in = StreamOf(bytes.substr(0, cut));
    EXPECT_THROW(ReadComponentFromStream(in.get(), nullptr), Exception);
  }
}

TEST_F(ComponentStreaming, InheritedFormsReadTheAncestorsDataFirst) {
  // The texts are static, so the memory passed to RegisterResource as pointer and size stays valid
  // after this test has ended.
  static const std::string base = SheetText;
  static const std::string derived =
      "inherited Sheet1: TSheet2\r\n"
      "  Title = 'Derived'\r\n"
      "  inherited Box1: TBox\r\n"
      "    Size = 9\r\n"
      "  end\r\n"
      "  object Box5: TBox\r\n"
      "    Caption = 'added'\r\n"
      "  end\r\n"
      "end\r\n";
  RegisterResource(u"RCDATA", u"TSheet", base.data(), base.size());
  RegisterResource(u"RCDATA", u"TSheet2", derived.data(), derived.size());
  TOwned<TSheet2> sheet(NewObject<TSheet2>(nullptr));
  // The resources are found by class name. The ancestor's data is read first and the derived data
  // over it, going no further up than the class given as the second argument.
  ASSERT_TRUE(InitInheritedComponent(sheet.get(), TComponent::StaticClass()));
  EXPECT_EQ(sheet->FTitle, u"Derived");
  auto* box1 = dynamic_cast<TBox*>(sheet->FindComponent(u"Box1"));
  ASSERT_TRUE(box1);
  EXPECT_EQ(box1->FSize, 9);
  // The derived data gives Size but no Caption for Box1, so this value can only have come from the
  // base form.
  EXPECT_EQ(box1->FCaption, u"outer");
  ASSERT_TRUE(sheet->FindComponent(u"Box5"));
  // Box1, Box2 and Box3 come from the base form and Box5 from the derived one. Were "inherited
  // Box1" read as a new box, the count would be 5.
  EXPECT_EQ(sheet->ComponentCount(), 4);
  // A resource that does not exist is reported by the return value and not by an exception.
  EXPECT_FALSE(ReadComponentRes(u"TNoForm", sheet.get()));
}

TEST_F(ComponentStreaming, ASecondFormOfOneClassUnderOneOwnerTakesTheNextFreeName) {
  // The common owner is what makes the names clash, and it also frees the sheets that are left at
  // the end.
  TOwned<TComponent> application = MakeOwned<TComponent>(nullptr);
  std::vector<TSheet*> sheets;
  for (int i = 0; i < 3; ++i) {
    sheets.push_back(NewObject<TSheet>(application.get()));
    ReadOver(sheets.back(), SheetText);
  }
  EXPECT_EQ(sheets[0]->Name(), u"Sheet1");
  // The text calls the root Sheet1 in all three reads. With that name taken under the owner, the
  // reader adds a suffix instead of failing.
  EXPECT_EQ(sheets[1]->Name(), u"Sheet1_1");
  EXPECT_EQ(sheets[2]->Name(), u"Sheet1_2");
  EXPECT_EQ(sheets[2]->FTitle, u"Main");
  // The first gone, its name is free again.
  FreeObject(sheets[0]);
  TSheet* fourth = NewObject<TSheet>(application.get());
  ReadOver(fourth, SheetText);
  // Sheet1_1 and Sheet1_2 are still there, so the plain name is chosen because it is free and not
  // because the count starts over.
  EXPECT_EQ(fourth->Name(), u"Sheet1");
}

TEST_F(ComponentStreaming, VariantPropertiesComeBackWithTheirTypeAndValue) {
  struct Case {
    const char* what;
    Variant value;
  } cases[] = {
      {"null", Null()},
      {"boolean", Variant(true)},
      {"integer", Variant(int32_t(-7))},
      {"64-bit integer", Variant(5000000000LL)},
      {"double", Variant(0.25)},
      {"single", Variant(1.5f)},
      {"currency", Variant(Currency::FromScaled(12345))},
      {"date", Variant::FromDateTime(45000.75)},
      {"string", Variant(String(u"caf\u00E9"))},
  };
  for (const Case& c : cases) {
    // Both forms are tried because the text has to spell out the type as well as the value, while
    // the binary form stores them directly.
    for (bool viaText : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (viaText ? " through the text form" : " in binary"));
      TOwned<TSheet> sheet(NewObject<TSheet>(nullptr));
      sheet->SetName(u"Sheet1");
      TBox* box = NewObject<TBox>(sheet.get());
      box->SetName(u"Box1");
      box->SetParentComponent(sheet.get());
      box->FValue = c.value;
      TOwned<TSheet> back = ReadSheet(viaText ? TextOf(sheet.get()) : BinaryOf(sheet.get()));
      ASSERT_TRUE(back);
      auto* read = dynamic_cast<TBox*>(back->FindComponent(u"Box1"));
      ASSERT_TRUE(read);
      // The types are compared apart from the values, since equal values alone would not show
      // that, say, a single had not come back as a double. The type names make a failure readable.
      EXPECT_EQ(VarTypeAsText(VarType(read->FValue)), VarTypeAsText(VarType(c.value)));
      EXPECT_TRUE(read->FValue == c.value) << UTF8Encode(VarToStr(read->FValue));
    }
  }
}

TEST_F(ComponentStreaming, AVariantThatDiffersFromTheAncestorsIsWrittenSoThatItReadsBack) {
  const std::string base =
      "object Sheet1: TSheet\r\n"
      "  object Box1: TBox\r\n"
      "  end\r\n"
      "end\r\n";
  struct Case {
    const char* what;
    // The first is what the inherited form holds, the second what the descendant changed it to. An
    // empty variant must differ even from 0 and from an empty string, and a date from the same
    // plain number.
    Variant ancestor, value;
  } cases[] = {
      {"taken away", Variant(int32_t(5)), Variant()},
      {"taken away from zero", Variant(int32_t(0)), Variant()},
      {"taken away from an empty string", Variant(String()), Variant()},
      {"made null", Variant(int32_t(5)), Null()},
      {"a number for a word", Variant(String(u"abc")), Variant(int32_t(5))},
      {"a date for the same number", Variant(45000.0), Variant::FromDateTime(45000.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives a fresh sheet that already holds the ancestor's value. The derived sheet starts from
    // it too, so a difference that was not written would show as the old value.
    auto read = [&] {
      TOwned<TSheet> sheet = ReadSheet(base);
      dynamic_cast<TBox*>(sheet->FindComponent(u"Box1"))->FValue = c.ancestor;
      return sheet;
    };
    TOwned<TSheet> ancestor = read(), sheet = read();
    dynamic_cast<TBox*>(sheet->FindComponent(u"Box1"))->FValue = c.value;
    std::string diff;
    // A failed write ends the test here with the row named, before an empty diff could be read.
    ASSERT_NO_THROW(diff = BinaryOf(sheet.get(), ancestor.get()));
    TOwned<TSheet> derived = read();
    ReadOver(derived.get(), diff);
    const Variant& got = dynamic_cast<TBox*>(derived->FindComponent(u"Box1"))->FValue;
    EXPECT_EQ(VarTypeAsText(VarType(got)), VarTypeAsText(VarType(c.value)));
    // For an empty variant the type says everything, so there is no value left to compare.
    if (!VarIsEmpty(c.value)) {
      EXPECT_TRUE(got == c.value) << UTF8Encode(VarToStr(got));
    }
  }
  // The same value of the same type is left out.
  TOwned<TSheet> ancestor = ReadSheet(base), sheet = ReadSheet(base);
  dynamic_cast<TBox*>(ancestor->FindComponent(u"Box1"))->FValue = Variant(String(u"same"));
  dynamic_cast<TBox*>(sheet->FindComponent(u"Box1"))->FValue = Variant(String(u"same"));
  EXPECT_EQ(TextOf(sheet.get(), ancestor.get()),
            "object Sheet1: TSheet\r\n  inherited Box1: TBox\r\n  end\r\nend\r\n");
}

TEST_F(ComponentStreaming, LinesThatDifferFromTheAncestorsAreWrittenAlsoWhenNone) {
  const std::string base =
      "object Sheet1: TSheet\r\n"
      "  Lines.Strings = (\r\n"
      "    'one'\r\n"
      "    'two')\r\n"
      "end\r\n";
  TOwned<TSheet> ancestor = ReadSheet(base), sheet = ReadSheet(base);
  ASSERT_EQ(sheet->Lines()->Count(), 2);
  EXPECT_EQ(TextOf(sheet.get()), base);
  // Lines counts as one value: if the two lists are equal, no part of them is written.
  EXPECT_EQ(TextOf(sheet.get(), ancestor.get()), "object Sheet1: TSheet\r\nend\r\n") << "the same lines stay out";

  struct Case {
    const char* what;
    std::vector<String> lines;
    const char* written;
  } cases[] = {
      {"emptied", {}, "  Lines.Strings = ()\r\n"},
      {"changed", {u"one", u"three"}, "  Lines.Strings = (\r\n    'one'\r\n    'three')\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lines belongs to the sheet and has no setter, so its contents are changed in place, from
    // empty for each row.
    sheet->Lines()->Clear();
    for (const String& l : c.lines) sheet->Lines()->Add(l);
    std::string diff = TextOf(sheet.get(), ancestor.get());
    EXPECT_EQ(diff, "object Sheet1: TSheet\r\n" + std::string(c.written) + "end\r\n");
    TOwned<TSheet> derived = ReadSheet(base);
    ReadOver(derived.get(), diff);
    std::vector<String> got;
    for (Integer i = 0; i < derived->Lines()->Count(); ++i) got.push_back(derived->Lines()->Strings(i));
    // The lines read must replace the ancestor's. Added to them, the "changed" row would give one,
    // two, one, three.
    EXPECT_EQ(got, c.lines);
  }
}

TEST_F(ComponentStreaming, AReferenceToAComponentOfAnOwnedComponentReadsBack) {
  TOwned<TSheet> sheet(NewObject<TSheet>(nullptr));
  sheet->SetName(u"Sheet1");
  // Owner and parent are separate here: the owner decides the path by which a box is named, the
  // parent in whose Boxes it stands. A null parent leaves it in no list.
  auto add = [](TComponent* owner, TBoxHolder* parent, const char16_t* name) {
    TBox* box = NewObject<TBox>(owner);
    box->SetName(name);
    if (parent) box->SetParentComponent(parent);
    return box;
  };
  TBox* box1 = add(sheet.get(), sheet.get(), u"Box1");
  TBox* inner = add(box1, nullptr, u"Inner");  // as a frame owns its controls
  TBox* box2 = add(sheet.get(), sheet.get(), u"Box2");
  // Inner is owned by Box1 and not by the sheet, so its bare name would not be found from the
  // root. The reference has to carry the owner's name in front.
  box2->FBuddy = inner;
  std::string text = TextOf(sheet.get());
  ASSERT_NE(text.find("    Buddy = Box1.Inner\r\n"), std::string::npos) << text;

  struct Case {
    const char* reference;
    TBox* expected;
  } cases[] = {
      {"Box1.Inner", inner},
      {"box1.inner", inner},
      {"Box1", box1},
      {"Other.Box1", nullptr},  // another form's
      {"Box1.Nothing", nullptr},
      {"Box1.Inner.Deeper", nullptr},
  };
  // The names are matched without regard to case. A path that leads nowhere is not an error: the
  // read must succeed and leave the reference unset.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    // Cleared first, so that a pointer left by the row before cannot pass for the result of this
    // one.
    box2->FBuddy = nullptr;
    ReadOver(sheet.get(), std::string("object Sheet1: TSheet\r\n  inherited Box2: TBox\r\n    Buddy = ") + c.reference +
                              "\r\n  end\r\nend\r\n");
    EXPECT_EQ(box2->FBuddy, c.expected);
  }
}

TEST_F(ComponentStreaming, CharacterPropertiesReadAsNumbersOrAsStringsOfOne) {
  // 0 marks a refused value, which works because no row expects the character 0 as a result. The
  // last column follows the ANSI code page: U+2022 is 0x95 there and U+20AC is 0x80, while U+0416
  // has no place in it and so fits Mark but not AnsiMark.
  struct Case {
    const char* value;
    Char mark;         // what Mark reads as; 0 where it is refused
    uint8_t ansiMark;  // what AnsiMark reads as
  } cases[] = {
      {"42", u'*', '*'},
      {"'*'", u'*', '*'},
      {"#9", u'\t', '\t'},
      {"#8226", u'\u2022', 0x95},
      {"#1046", u'\u0416', 0},  // no character of the ANSI code page
      {"'\xE2\x82\xAC'", u'\u20AC', 0x80},
      {"'ab'", 0, 0},
      {"''", 0, 0},
  };
  for (const Case& c : cases) {
    for (const char* name : {"Mark", "AnsiMark"}) {
      bool ansi = std::string(name) == "AnsiMark";
      SCOPED_TRACE(std::string(name) + " = " + c.value);
      TOwned<TMemoryStream> in = StreamOf(std::string("object Sheet1: TSheet\r\n  object Box1: TBox\r\n    ") + name +
                                          " = " + c.value + "\r\n  end\r\nend\r\n");
      bool refused = ansi ? c.ansiMark == 0 : c.mark == 0;
      if (refused) {
        // The owner around the call frees the component should the value be accepted against
        // expectation.
        EXPECT_THROW(TOwned<TComponent>(ReadComponentFromStream(in.get(), nullptr)), EReadError);
        continue;
      }
      TOwned<TSheet> sheet(dynamic_cast<TSheet*>(ReadComponentFromStream(in.get(), nullptr)));
      ASSERT_TRUE(sheet);
      auto* box = dynamic_cast<TBox*>(sheet->FindComponent(u"Box1"));
      // The cast to uint8_t is needed because char may be signed: 0x95 would then be -107 and not
      // equal 149.
      if (ansi)
        EXPECT_EQ(static_cast<uint8_t>(box->FAnsiMark), c.ansiMark);
      else
        EXPECT_EQ(box->FMark, c.mark);
    }
  }
}

TEST_F(ComponentStreaming, AReferenceOrHandlerTakenAwayIsWrittenAsNilAndReadSo) {
  const std::string base =
      "object Sheet1: TSheet\r\n"
      "  object Box1: TBox\r\n"
      "    Buddy = Box2\r\n"
      "    OnPing = BoxPing\r\n"
      "    OnNudge = BoxPing\r\n"
      "  end\r\n"
      "  object Box2: TBox\r\n"
      "  end\r\n"
      "end\r\n";
  TOwned<TSheet> ancestor = ReadSheet(base), sheet = ReadSheet(base);
  auto* box1 = dynamic_cast<TBox*>(sheet->FindComponent(u"Box1"));
  box1->FBuddy = nullptr;
  box1->FOnPing = TNotify();
  box1->FOnNudge = nullptr;
  std::string diff = TextOf(sheet.get(), ancestor.get());
  // The three nil lines are needed because a missing line means "as in the ancestor". Box2 appears
  // with its bare heading, since nothing in it changed.
  EXPECT_EQ(diff,
            "object Sheet1: TSheet\r\n"
            "  inherited Box1: TBox\r\n"
            "    Buddy = nil\r\n"
            "    OnPing = nil\r\n"
            "    OnNudge = nil\r\n"
            "  end\r\n"
            "  inherited Box2: TBox\r\n"
            "  end\r\n"
            "end\r\n");
  TOwned<TSheet> derived = ReadSheet(base);
  auto* read1 = dynamic_cast<TBox*>(derived->FindComponent(u"Box1"));
  // If these were not set to begin with, the checks for null after the read would prove nothing.
  ASSERT_TRUE(read1->FBuddy && read1->FOnPing && read1->FOnNudge);
  ReadOver(derived.get(), diff);
  EXPECT_EQ(read1->FBuddy, nullptr);
  EXPECT_FALSE(static_cast<bool>(read1->FOnPing));
  EXPECT_FALSE(static_cast<bool>(read1->FOnNudge));
}

TEST_F(ComponentStreaming, ValuesNothingCouldSetAreNotWrittenSoTheFormReadsAgain) {
  TOwned<TSheet> sheet = ReadSheet(SheetText);
  auto* box1 = dynamic_cast<TBox*>(sheet->FindComponent(u"Box1"));
  auto* box3 = dynamic_cast<TBox*>(sheet->FindComponent(u"Box3"));
  // The fields are set directly, since the published Stamp and Partner have no way to be set.
  box1->FStamp = u"made by code";
  box1->FPartner = box3;
  std::string text = TextOf(sheet.get());
  EXPECT_EQ(text, SheetText) << "the read-only string and reference stay out";
  TOwned<TSheet> again = ReadSheet(text);
  EXPECT_TRUE(again);
  // Nor can a reference to a component without a name be written.
  box1->FBuddy = NewObject<TBox>(sheet.get());
  std::string expected = SheetText;
  // The line is 18 characters long: four spaces, the twelve of "Buddy = Box3" and the two of the
  // line end. Shorten or lengthen it in SheetText and this number has to follow.
  expected.erase(expected.find("    Buddy = Box3\r\n"), 18);
  EXPECT_EQ(TextOf(sheet.get()), expected);
}

}  // namespace
