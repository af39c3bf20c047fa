// Published properties, methods and fields: the property routines, the
// object model's properties and methods, and what objects answer by name.

#include <gtest/gtest.h>

#include "MessageOf.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/Variants.h"

namespace widgets {
enum TShade : uint8_t { shLight, shMedium, shDark };
// The names stand in ordinal order from 0, so shDark is both the text and the ordinal 2 in the
// tests below.
QM_ENUM_INFO(TShade, "TShade", {"shLight", "shMedium", "shDark"})
enum TEdge : uint8_t { edLeft, edTop, edRight, edBottom, EnumCount };
QM_ENUM_INFO(TEdge, "TEdge", {"edLeft", "edTop", "edRight", "edBottom"})
using TEdges = TSet<TEdge>;
QM_SET_INFO(TEdges, "TEdges")

using TNotify = TDelegate<void(TObject*)>;

// Offers properties of many kinds, backed by public fields, so that a test can write by name and
// then look at the field itself, or the other way round.
class TWidget : public TPersistent {
  QM_CLASS(TWidget, TPersistent)
 public:
  Integer FWidth = 10;
  TShade FShade = shMedium;
  TEdges FEdges;
  double FRatio = 0;
  TWidget* FBuddy = nullptr;
  TNotify FOnClick;
  Variant FTag;
  Int64 FBig = 0;
  double FStamp = 0;
  Integer FCoords[2] = {};
  // Counts setter calls, which shows whether a write by name went through SetCaption or around it.
  int CaptionWrites = 0;

  String Caption() const { return FCaption; }
  void SetCaption(const String& v) {
    FCaption = v;
    ++CaptionWrites;
  }
  bool IsCaptionStored() const { return !FCaption.empty(); }
  // There is no range check: i must be 0 or 1, which are the two indexes the registrations of Left
  // and Top supply.
  Integer Coord(Integer i) const { return FCoords[i]; }
  void SetCoord(Integer i, Integer v) { FCoords[i] = v; }
  Integer Area() const { return FWidth * 2; }

 private:
  String FCaption;
};
// The order of these calls is the order in which GetPropList returns the properties, and the tests
// compare it name by name. The first accessor reads and the second writes; Area has no second one
// and is therefore read-only.
QM_CLASS_INFO(TWidget, "Widgets") {
  d.Property(u"Width", &TWidget::FWidth, &TWidget::FWidth).Default(10);
  d.Property(u"Shade", &TWidget::FShade, &TWidget::FShade).Default(shMedium);
  d.Property(u"Edges", &TWidget::FEdges, &TWidget::FEdges).Default(TEdges{edLeft});
  d.Property(u"Ratio", &TWidget::FRatio, &TWidget::FRatio).Stored(false);
  // Stored takes a constant, as for Ratio, or a method that is asked for the object at hand, as
  // here.
  d.Property(u"Caption", &TWidget::Caption, &TWidget::SetCaption).Stored(&TWidget::IsCaptionStored);
  d.Property(u"Buddy", &TWidget::FBuddy, &TWidget::FBuddy);
  d.Property(u"OnClick", &TWidget::FOnClick, &TWidget::FOnClick);
  d.Property(u"Tag", &TWidget::FTag, &TWidget::FTag);
  d.Property(u"Big", &TWidget::FBig, &TWidget::FBig);
  // The field is a plain double, so the property type is given explicitly; otherwise the type
  // information could not name TDateTime.
  d.Property<alias::TDateTime>(u"Stamp", &TWidget::FStamp, &TWidget::FStamp);
  // Left and Top share one pair of accessors. The index is passed as the first argument, ahead of
  // the value when writing.
  d.Property(u"Left", &TWidget::Coord, &TWidget::SetCoord).Index(0);
  d.Property(u"Top", &TWidget::Coord, &TWidget::SetCoord).Index(1);
  d.Property(u"Area", &TWidget::Area);
}

// Adds one property of its own, so the tests can tell inherited entries from own ones and try
// Depth on objects that lack it.
class TPanel : public TWidget {
  QM_CLASS(TPanel, TWidget)
 public:
  Integer FDepth = 0;
};
QM_CLASS_INFO(TPanel, "Widgets") { d.Property(u"Depth", &TPanel::FDepth, &TPanel::FDepth); }

// A form with a component field and an event handler, as a form file binds
// them.
class TForm1 : public TPersistent {
  QM_CLASS(TForm1, TPersistent)
 public:
  TWidget* Button1 = nullptr;
  // Registered as mvPublic, so FieldAddress does not find it, unlike Button1.
  Integer Hidden = 0;
  int Clicks = 0;
  TObject* LastSender = nullptr;
  // Set only in AfterConstruction, so it shows that an instance made through RTTI also went
  // through that hook.
  bool Constructed = false;

  void Button1Click(TObject* sender) {
    ++Clicks;
    LastSender = sender;
  }
  // Takes an Integer instead of a sender, which makes it the method that does not fit an OnClick
  // event.
  void Other(Integer) {}
  Integer Answer() const { return 42; }
  String Join(const String& a, Integer b) { return a + IntToStr(b); }
  static Integer Twice(Integer v) { return 2 * v; }
  void AfterConstruction() override {
    inherited::AfterConstruction();
    Constructed = true;
  }
};
// Visibility decides what is found by name: MethodAddress finds Button1Click, registered without a
// visibility argument, but not Answer, registered as mvPublic. Answer can still be invoked through
// TRttiMethod.
QM_CLASS_INFO(TForm1, "Unit1") {
  QM_FIELDS(mvPublished, Button1);
  QM_FIELDS(mvPublic, Hidden);
  d.Method(u"Button1Click", &TForm1::Button1Click);
  d.Method(u"Other", &TForm1::Other);
  d.Method(u"Answer", &TForm1::Answer, mvPublic);
  d.Method(u"Join", &TForm1::Join, mvPublic);
  d.Method(u"Twice", &TForm1::Twice);
  d.Constructor();
}
// Describes no members of its own, so what the tests find by name on a TForm2 comes from its
// ancestors.
class TForm2 : public TForm1 {
  QM_CLASS(TForm2, TForm1)
};
QM_CLASS_IMPL(TForm2)

// Events as the class library declares them: std::function members.
class TEventWidget : public TPersistent {
  QM_CLASS(TEventWidget, TPersistent)
 public:
  // A std::function cannot be compared with another one, so the bound method can be recovered only
  // if the function holds a delegate type that can be.
  std::function<void(TObject*)> OnClick;
  std::function<void(Integer)> OnCount;
};
QM_CLASS_INFO(TEventWidget, "Widgets") {
  d.Property(u"OnClick", &TEventWidget::OnClick, &TEventWidget::OnClick);
  d.Property(u"OnCount", &TEventWidget::OnCount, &TEventWidget::OnCount);
}
}  // namespace widgets

using namespace widgets;

TEST(Published, PropertyListInheritedFirstWithDefaultsAndStored) {
  TPropList list = GetPropList(TypeInfo<TPanel>());
  std::vector<String> names;
  for (PPropInfo p : list) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<String>{u"Width", u"Shade", u"Edges", u"Ratio", u"Caption", u"Buddy", u"OnClick",
                                        u"Tag", u"Big", u"Stamp", u"Left", u"Top", u"Area", u"Depth"}));
  // NameIndex counts through the whole list, inherited entries included, so Depth has 13 here.
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->NameIndex, static_cast<int16_t>(i));
  // Property names are looked up without regard to case.
  EXPECT_EQ(GetPropInfo(TPanel::StaticClass(), u"shade")->Default, shMedium);
  // edLeft has ordinal 0, so the set {edLeft} is the bit pattern 1.
  EXPECT_EQ(GetPropInfo(TPanel::StaticClass(), u"Edges")->Default, 1) << "the set's bits";
  EXPECT_EQ(GetPropInfo(TPanel::StaticClass(), u"Caption")->Default, NoDefault);
  EXPECT_EQ(GetPropInfo(TPanel::StaticClass(), u"Left")->Index, 0);
  EXPECT_EQ(GetPropInfo(TPanel::StaticClass(), u"Top")->Index, 1);
  EXPECT_EQ(GetPropInfo(TPanel::StaticClass(), u"Ratio")->GetAccess, paField);
  EXPECT_EQ(GetPropInfo(TPanel::StaticClass(), u"Caption")->SetAccess, paMethod);
  // TWidget registers 13 properties; the list for TPanel has 14 because of Depth.
  EXPECT_EQ(GetPropList(TypeInfo<TWidget>()).size(), 13u) << "the parent knows nothing of its descendant";

  auto* panel = NewObject<TPanel>();
  EXPECT_TRUE(IsPublishedProp(panel, u"Depth"));
  EXPECT_FALSE(IsPublishedProp(TWidget::StaticClass(), u"Depth"));
  EXPECT_FALSE(IsPublishedProp(panel, u"FWidth"));
  EXPECT_FALSE(IsStoredProp(panel, u"Ratio")) << "stored False";
  // A new panel's Width is 10, the same as its declared default, and still counts as stored:
  // IsStoredProp does not compare the value with the default.
  EXPECT_TRUE(IsStoredProp(panel, u"Width"));
  EXPECT_FALSE(IsStoredProp(panel, u"Caption")) << "the stored method, empty caption";
  SetStrProp(panel, u"Caption", u"Go");
  EXPECT_TRUE(IsStoredProp(panel, u"Caption"));

  struct Kind {
    const char16_t* Name;
    TTypeKind Kind;
  } kinds[] = {{u"Width", tkInteger}, {u"Shade", tkEnumeration}, {u"Edges", tkSet},    {u"Ratio", tkFloat},
               {u"Caption", tkUString}, {u"Buddy", tkClass},    {u"OnClick", tkMethod}, {u"Tag", tkVariant},
               {u"Big", tkInt64},       {u"Stamp", tkFloat}};
  // The name is converted to UTF-8 so that a failure prints readable text.
  for (const Kind& k : kinds) EXPECT_TRUE(PropIsType(panel, k.Name, k.Kind)) << UTF8Encode(k.Name);
  // Stamp and Ratio are both tkFloat; the type's name is what tells a date from a plain number.
  EXPECT_EQ(PropType(panel, u"Stamp")->Name, u"TDateTime");
  FreeObject(panel);
}

TEST(Published, RoutinesReadAndWriteEveryKind) {
  auto* w = NewObject<TPanel>();
  auto* buddy = NewObject<TWidget>();
  SetOrdProp(w, u"Width", 33);
  EXPECT_EQ(w->FWidth, 33);
  EXPECT_EQ(GetOrdProp(w, u"Width"), 33);
  // Element names are accepted in any case, but reading gives back the declared spelling.
  SetEnumProp(w, u"Shade", u"shdark");
  EXPECT_EQ(w->FShade, shDark);
  EXPECT_EQ(GetEnumProp(w, u"Shade"), u"shDark");
  EXPECT_EQ(GetOrdProp(w, u"Shade"), 2);
  SetSetProp(w, u"Edges", u"[edTop, edBottom]");
  EXPECT_EQ(w->FEdges, (TEdges{edTop, edBottom}));
  // The space after the comma was accepted on input and is not written on output. The last
  // argument asks for the brackets.
  EXPECT_EQ(GetSetProp(w, u"Edges", true), u"[edTop,edBottom]");
  // edTop is ordinal 1 and edBottom ordinal 3, so bits 1 and 3 are set, which is 10.
  EXPECT_EQ(GetOrdProp(w, u"Edges"), 0b1010);
  SetFloatProp(w, u"Ratio", 0.25);
  // 0.25 is exact in binary, so comparing a double with a long double needs no tolerance.
  EXPECT_EQ(GetFloatProp(w, u"Ratio"), 0.25L);
  SetStrProp(w, u"Caption", u"OK");
  EXPECT_EQ(w->Caption(), u"OK");
  EXPECT_EQ(w->CaptionWrites, 1) << "through the setter";
  EXPECT_EQ(GetStrProp(w, u"Caption"), u"OK");
  SetObjectProp(w, u"Buddy", buddy);
  EXPECT_EQ(GetObjectProp(w, u"Buddy"), buddy);
  // Asking for a class the object does not have gives null, not an exception; the buddy is a
  // TWidget and no TPanel.
  EXPECT_EQ(GetObjectProp(w, u"Buddy", TPanel::StaticClass()), nullptr) << "not of the asked class";
  SetVariantProp(w, u"Tag", Variant(u"t"));
  EXPECT_EQ(GetVariantProp(w, u"Tag"), Variant(u"t"));
  // The value needs more than 32 bits, so a routine that cut it to an Integer would fail here.
  SetInt64Prop(w, u"Big", Int64{1} << 50);
  EXPECT_EQ(GetInt64Prop(w, u"Big"), Int64{1} << 50);
  SetOrdProp(w, u"Top", 7);
  EXPECT_EQ(w->FCoords[1], 7) << "the index reaches the accessor";
  EXPECT_EQ(GetOrdProp(w, u"Left"), 0);
  // Area is FWidth * 2, so this depends on the 33 written above.
  EXPECT_EQ(GetOrdProp(w, u"Area"), 66);

  // Method properties hold the delegate's identity.
  auto* form = NewObject<TForm1>();
  TNotify handler(form, &TForm1::Button1Click);
  SetMethodProp(w, u"OnClick", handler.Method());
  EXPECT_EQ(w->FOnClick, handler);
  EXPECT_EQ(GetMethodProp(w, u"OnClick"), handler.Method());
  // The handler refers to form, so form has to be alive for this call; it is freed afterwards.
  w->FOnClick(w);
  EXPECT_EQ(form->Clicks, 1);
  FreeObject(form);
  // FBuddy is a plain pointer and neither widget class declares a destructor that frees it, so the
  // buddy needs its own release.
  FreeObject(buddy);
  FreeObject(w);
}

TEST(Published, RoutinesRefuseWhatIsNotThere) {
  auto* w = NewObject<TWidget>();
  try {
    GetOrdProp(w, u"Nope");
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), u"Unknown property: 'Nope'");
  }
  EXPECT_THROW(SetEnumProp(w, u"Shade", u"shPurple"), EPropertyConvertError);
  EXPECT_EQ(w->FShade, shMedium) << "unchanged";
  // One unknown element refuses the text, even though edLeft before it is valid.
  EXPECT_THROW(SetSetProp(w, u"Edges", u"[edLeft,edNowhere]"), EPropertyConvertError);
  EXPECT_THROW(GetStrProp(w, u"Width"), EPropertyConvertError);
  EXPECT_THROW(GetOrdProp(w, u"Caption"), EPropertyConvertError);
  // An Int64 property is not converted to a floating-point value on reading; the property's kind
  // has to fit the routine.
  EXPECT_THROW(GetFloatProp(w, u"Big"), EPropertyConvertError);
  EXPECT_THROW(SetOrdProp(w, u"Area", 1), EPropertyError) << "read-only";
  auto* form = NewObject<TForm1>();
  EXPECT_THROW(SetObjectProp(w, u"Buddy", form), EInvalidCast) << "not a TWidget";
  EXPECT_EQ(w->FBuddy, nullptr);
  // A property of another class is never used on this object.
  PPropInfo depth = GetPropInfo(TPanel::StaticClass(), u"Depth");
  // A PPropInfo skips the lookup by name, so the routine itself must compare classes. FDepth
  // belongs to the TPanel part of an object, which a plain TWidget does not have.
  EXPECT_THROW(GetOrdProp(w, depth), EInvalidCast);
  EXPECT_THROW(SetOrdProp(form, GetPropInfo(w, u"Width"), 1), EInvalidCast);
  FreeObject(form);
  FreeObject(w);
}

// What the person whose form file names a wrong property or value reads:
// each refusal names the property, the value or the classes it is about.
TEST(Published, RefusalsNameWhatTheyRefuse) {
  auto* w = NewObject<TWidget>();
  auto* form = NewObject<TForm1>();
  PPropInfo depth = GetPropInfo(TPanel::StaticClass(), u"Depth");
  // The lambdas capture w, form and depth by reference and run only in the loop below, so the
  // objects are freed after it.
  struct {
    std::function<void()> Call;
    const char16_t* Message;
  } cases[] = {
      {[] { GetOrdProp(nullptr, u"Width"); }, u"The object whose property Width is asked for is nil"},
      {[&] { GetOrdProp(nullptr, depth); }, u"The object whose property Depth is asked for is nil"},
      {[&] { GetOrdProp(w, depth); }, u"An object of class TWidget has no property Depth"},
      {[&] { GetStrProp(w, u"Width"); }, u"Invalid property type: Integer"},
      {[&] { SetEnumProp(w, u"Shade", u"shPurple"); }, u"Invalid property element: shPurple"},
      {[&] { SetSetProp(w, u"Edges", u"[edLeft,edNowhere]"); }, u"Invalid property element: edNowhere"},
      {[&] { SetOrdProp(w, u"Area", 1); }, u"Property is read-only"},
      {[&] { SetObjectProp(w, u"Buddy", form); }, u"An object of class TForm1 is no TWidget"},
      {[&] { SetPropValue(w, u"Width", Variant(u"wide")); }, u"Invalid property value for Width: wide"},
      {[&] { SetMethodProp(w, u"OnClick", form, u"Other"); }, u"The method Other does not fit the property OnClick"},
      {[&] { SetMethodProp(w, u"OnClick", form, u"Nothing"); }, u"Unknown method: 'Nothing'"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf<Exception>(c.Call), c.Message);
  FreeObject(form);
  FreeObject(w);
}

TEST(Published, PropValuesAsVariants) {
  auto* w = NewObject<TWidget>();
  // The variant is converted to the property's type: a name to an enumeration element, digits to
  // an Integer, and the number 5 to the caption "5".
  SetPropValue(w, u"Shade", Variant(u"shLight"));
  SetPropValue(w, u"Width", Variant(u"12"));
  SetPropValue(w, u"Edges", Variant(u"[edRight]"));
  SetPropValue(w, u"Caption", Variant(5));
  SetPropValue(w, u"Ratio", Variant(1.5));
  EXPECT_EQ(w->FShade, shLight);
  EXPECT_EQ(w->FWidth, 12);
  EXPECT_EQ(w->FEdges, (TEdges{edRight}));
  EXPECT_EQ(w->Caption(), u"5");
  EXPECT_EQ(GetPropValue(w, u"Shade"), Variant(u"shLight"));
  // False asks for the ordinal instead of the name, and shLight is 0.
  EXPECT_EQ(GetPropValue(w, u"Shade", false), Variant(0));
  // Without a request for brackets the set reads as a bare list, although it was written with
  // them.
  EXPECT_EQ(GetPropValue(w, u"Edges"), Variant(u"edRight"));
  EXPECT_EQ(GetPropValue(w, u"Ratio"), Variant(1.5));
  EXPECT_EQ(GetPropValue(w, u"Width"), Variant(12));
  EXPECT_THROW(SetPropValue(w, u"Width", Variant(u"wide")), EPropertyConvertError);
  EXPECT_EQ(w->FWidth, 12);
  // An object property has no variant form, so the read is refused.
  EXPECT_THROW(GetPropValue(w, u"Buddy"), EPropertyConvertError);
  FreeObject(w);
}

TEST(Published, ModelPropertiesReadAndWrite) {
  TRttiContext ctx;
  TRttiType* t = ctx.GetType(TypeInfo<TPanel>());
  const auto& props = t->GetProperties();
  ASSERT_EQ(props.size(), 14u);
  EXPECT_EQ(props.front()->Name(), u"Width");
  EXPECT_EQ(props.back()->Name(), u"Depth");
  // Parent is the class that declares the property, not TPanel, whose type was asked.
  EXPECT_EQ(props.front()->Parent()->Name(), u"TWidget");
  TRttiProperty* caption = t->GetProperty(u"Caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->PropertyType()->Handle(), TypeInfo<String>());
  EXPECT_FALSE(t->GetProperty(u"Area")->IsWritable());

  auto* p = NewObject<TPanel>();
  caption->SetValue(p, TValue::From<String>(u"hi"));
  EXPECT_EQ(caption->GetValue(p).AsString(), u"hi");
  t->GetProperty(u"Shade")->SetValue(p, TValue::From<TShade>(shDark));
  EXPECT_EQ(t->GetProperty(u"Shade")->GetValue(p).ToString(), u"shDark");
  // A Byte widens to the Integer property, but the string "3" below is refused. TValue does not
  // parse text, whereas SetPropValue accepts "12" for Width.
  t->GetProperty(u"Depth")->SetValue(p, TValue::From<Byte>(3));
  EXPECT_EQ(p->FDepth, 3);
  EXPECT_THROW(t->GetProperty(u"Depth")->SetValue(p, TValue::From<String>(u"3")), EInvalidCast);
  EXPECT_THROW(t->GetProperty(u"Area")->SetValue(p, TValue::From<Integer>(1)), EPropertyError);
  EXPECT_FALSE(t->GetProperty(u"Ratio")->IsStored(p));
  FreeObject(p);
}

TEST(Published, FormBindsHandlersAndFieldsByName) {
  auto* form = NewObject<TForm1>();
  auto* button = NewObject<TWidget>();

  // Method names ignore case too; the MethodName call below returns the registered spelling.
  TMethod m = form->MethodAddress(u"button1click");
  ASSERT_FALSE(m.IsNull());
  // A TMethod pairs the code with the object it runs on, so FromMethod needs nothing more to make
  // it callable.
  EXPECT_EQ(m.Data, form);
  TNotify::FromMethod(m)(button);
  EXPECT_EQ(form->Clicks, 1);
  EXPECT_EQ(form->LastSender, button);
  EXPECT_EQ(form->MethodName(m), u"Button1Click");
  EXPECT_TRUE(form->MethodAddress(u"Answer").IsNull()) << "public, not published";
  EXPECT_TRUE(form->MethodAddress(u"Missing").IsNull());
  EXPECT_EQ(form->MethodName(TMethod()), u"");

  // OnClick = Button1Click
  SetMethodProp(button, u"OnClick", form, u"Button1Click");
  button->FOnClick(button);
  EXPECT_EQ(form->Clicks, 2);
  EXPECT_THROW(SetMethodProp(button, u"OnClick", form, u"Other"), EInvalidCast) << "another signature";
  EXPECT_THROW(SetMethodProp(button, u"OnClick", form, u"Nothing"), EPropertyError);
  // MethodDelegate checks the requested signature against the registered one, so a wrong template
  // argument raises instead of calling with the wrong parameter.
  EXPECT_THROW(MethodDelegate<void(Integer)>(form, u"Button1Click"), EInvalidCast);
  MethodDelegate<void(TObject*)>(form, u"Button1Click")(nullptr);
  EXPECT_EQ(form->Clicks, 3);

  // Button1 := the component the form file names.
  void* field = form->FieldAddress(u"Button1");
  // FieldAddress gives the address of the field inside this very instance. It comes back as void*,
  // so the cast below relies on the caller knowing that the field is a TWidget*.
  ASSERT_EQ(field, &form->Button1);
  *static_cast<TWidget**>(field) = button;
  EXPECT_EQ(form->Button1, button);
  EXPECT_EQ(form->FieldAddress(u"Hidden"), nullptr) << "public, not published";
  // A descendant form inherits the table.
  auto* form2 = NewObject<TForm2>();
  // The table entry comes from TForm1, but the address lies in form2.
  EXPECT_EQ(form2->FieldAddress(u"Button1"), &form2->Button1);
  EXPECT_FALSE(form2->MethodAddress(u"Button1Click").IsNull());
  FreeObject(form2);
  FreeObject(button);
  FreeObject(form);
}

TEST(Published, MethodsInvokeThroughValues) {
  TRttiContext ctx;
  TRttiType* t = ctx.GetType(TForm2::StaticClass());
  // The class's own methods first (none), then TForm1's, then TObject's.
  const auto& methods = t->GetMethods();
  // TForm1 alone describes five methods and a constructor. The assertion also keeps methods[0] and
  // back() valid.
  ASSERT_GE(methods.size(), 6u);
  EXPECT_EQ(methods[0]->Name(), u"Button1Click");
  EXPECT_EQ(methods.back()->Name(), u"Create");
  EXPECT_EQ(methods.back()->Parent()->Name(), u"TObject");

  // The constructor makes an instance of the class it is invoked for.
  TRttiMethod* create = t->GetMethod(u"Create");
  ASSERT_NE(create, nullptr);
  EXPECT_TRUE(create->IsConstructor());
  EXPECT_TRUE(create->GetParameters().empty());
  // Both TForm1 and TObject describe a Create; the lookup by name gives the one nearest to the
  // class asked.
  EXPECT_EQ(create->Parent()->Name(), u"TForm1");
  TValue made = create->Invoke(TForm2::StaticClass(), {});
  // The class passed to Invoke decides what is made, so a constructor declared by TForm1 yields a
  // TForm2. This instance serves the calls below and is freed at the end of the test.
  auto* form = dynamic_cast<TForm2*>(made.AsObject());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Constructed) << "through the factory";
  EXPECT_EQ(made.TypeInfo(), TypeInfo<TForm2>());
  // The class can also be passed wrapped in a TValue.
  TValue madeByValue = create->Invoke(TValue::From<TClass>(TForm2::StaticClass()), {});
  EXPECT_EQ(madeByValue.AsObject()->ClassType(), TForm2::StaticClass());
  FreeObject(madeByValue.AsObject());
  EXPECT_THROW(create->Invoke(TPersistent::StaticClass(), {}), EInvalidCast) << "not a TForm1";
  // TObject's own constructor serves classes that describe none.
  TValue plain = ctx.GetType(TPanel::StaticClass())->GetMethod(u"Create")->Invoke(TPanel::StaticClass(), {});
  EXPECT_EQ(plain.AsObject()->ClassType(), TPanel::StaticClass());
  FreeObject(plain.AsObject());

  EXPECT_EQ(t->GetMethod(u"Answer")->Invoke(form, {}).AsInteger(), 42);
  TRttiMethod* join = t->GetMethod(u"Join");
  ASSERT_EQ(join->GetParameters().size(), 2u);
  EXPECT_EQ(join->GetParameters()[1]->ParamType()->Handle(), TypeInfo<Integer>());
  EXPECT_EQ(join->ReturnType()->Handle(), TypeInfo<String>());
  // The Byte 7 widens to the Integer parameter, so Join returns "n" followed by "7".
  EXPECT_EQ(join->Invoke(form, {TValue::From<String>(u"n"), TValue::From<Byte>(7)}).AsString(), u"n7");
  EXPECT_THROW(join->Invoke(form, {TValue::From<String>(u"n")}), EInvocationError);
  // The reverse does not hold: an Integer is not turned into text for the String parameter.
  EXPECT_THROW(join->Invoke(form, {TValue::From<Integer>(1), TValue::From<Integer>(7)}), EInvalidCast);
  EXPECT_THROW(join->Invoke(static_cast<TObject*>(nullptr), {}), EInvocationError);
  // What the person debugging a bound call reads.
  EXPECT_EQ(MessageOf<EInvocationError>([&] { join->Invoke(form, {TValue::From<String>(u"n")}); }),
            u"Parameter count mismatch calling Join: 1 given, 2 expected");
  // The argument list is empty as well, yet the message is about the instance, so that check comes
  // before the count.
  EXPECT_EQ(MessageOf<EInvocationError>([&] { join->Invoke(static_cast<TObject*>(nullptr), {}); }),
            u"The method Join needs an instance");
  auto* stranger = NewObject<TPersistent>();
  EXPECT_THROW(t->GetMethod(u"Answer")->Invoke(stranger, {}), EInvalidCast);
  FreeObject(stranger);
  EXPECT_TRUE(t->GetMethod(u"Twice")->IsStatic());
  // A static method needs no instance, so a null class reference is accepted.
  EXPECT_EQ(t->GetMethod(u"Twice")->Invoke(TClass(nullptr), {TValue::From<Integer>(21)}).AsInteger(), 42);
  // A method without a result returns an empty value. The form itself is passed as the sender,
  // since a TForm2 fits a TObject* parameter.
  EXPECT_TRUE(t->GetMethod(u"Button1Click")->Invoke(form, {TValue::From(form)}).IsEmpty());
  EXPECT_EQ(form->Clicks, 1);
  FreeObject(form);
}

namespace widgets {
// The virtual base lets IShape and ISolid share a single IInterface part in TCube.
struct IShape : virtual IInterface {
  QM_IID(IShape, "{6B1D2E7A-3C4F-4A5B-9C8D-1E2F3A4B5C6D}")
  virtual Integer Corners() = 0;
};
struct ISolid : virtual IInterface {
  QM_IID(ISolid, "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}")
};
class TSquare : public TInterfacedObject, public virtual IShape {
  QM_CLASS(TSquare, TInterfacedObject)
  QM_INTERFACES(IShape)
 public:
  Integer Corners() override { return 4; }
};
QM_CLASS_IMPL(TSquare)
class TCube : public TSquare, public virtual ISolid {
  QM_CLASS(TCube, TSquare)
  QM_INTERFACES(ISolid)
};
QM_CLASS_IMPL(TCube)
}  // namespace widgets

TEST(Published, InterfaceTablesOfClassesAndTheirAncestors) {
  const TInterfaceEntry* shape = GetInterfaceEntry(TCube::StaticClass(), IShape::IID);
  ASSERT_NE(shape, nullptr) << "inherited from TSquare";
  EXPECT_EQ(String(shape->Name), u"IShape");
  EXPECT_FALSE(shape->Delegated);
  EXPECT_NE(GetInterfaceEntry(TCube::StaticClass(), ISolid::IID), nullptr);
  // The search goes from a class up to its ancestors, so TSquare does not see what TCube adds.
  EXPECT_EQ(GetInterfaceEntry(TSquare::StaticClass(), ISolid::IID), nullptr);
  EXPECT_NE(GetInterfaceEntry(TCube::StaticClass(), IInterface::IID), nullptr) << "TInterfacedObject's";

  Ref<IShape> held = NewObject<TCube>();
  // A plain pointer that adds no reference; it is valid as long as held keeps the cube alive.
  auto* cube = dynamic_cast<TCube*>(held.Get());
  EXPECT_EQ(cube->GetInterfaceEntry(ISolid::IID), GetInterfaceEntry(TCube::StaticClass(), ISolid::IID));
  EXPECT_EQ(cube->RefCount(), 1) << "looking entries up counts nothing";
  EXPECT_TRUE(Supports(static_cast<TObject*>(cube), ISolid::IID));
  EXPECT_TRUE(Supports(static_cast<TObject*>(cube), IShape::IID));

  // Interfaces have type information with their GUID.
  const TInterfaceTypeInfo* info = GetTypeData<TInterfaceTypeInfo>(TypeInfo<IShape>());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(*info->Guid, IShape::IID);
  EXPECT_EQ(info->Name, u"IShape");
  EXPECT_EQ(info->Parent(), TypeInfo<IInterface>());
  TRttiContext ctx;
  // The handle is that of the reference type Ref<IShape>, yet the model answers with the interface
  // type and its GUID.
  auto* it = dynamic_cast<TRttiInterfaceType*>(ctx.GetType(TypeInfo<Ref<IShape>>()));
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->GUID(), IShape::IID);
  EXPECT_EQ(it->BaseType()->Name(), u"IInterface");
}

namespace widgets {
// Answers IShape through an inner object it holds.
class TFramed : public TInterfacedObject {
  QM_CLASS(TFramed, TInterfacedObject)
  QM_DELEGATED_INTERFACES(IShape)
 public:
  // The outer object holds a counted reference, so the inner square lives at least as long as the
  // frame unless FInner is changed.
  TFramed() : FInner(NewObject<TSquare>()) {}
  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    // TFramed does not derive from IShape, so the request goes to the inner square; other
    // interfaces are left to the base class.
    if (iid == IShape::IID) return FInner->QueryInterface(iid, obj);
    return inherited::QueryInterface(iid, obj);
  }

 private:
  Ref<IShape> FInner;
};
QM_CLASS_IMPL(TFramed)
}  // namespace widgets

TEST(Published, DelegatedInterfacesAreToldApart) {
  const TInterfaceEntry* e = GetInterfaceEntry(TFramed::StaticClass(), IShape::IID);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->Delegated);
  // The flag belongs to the single entry: IInterface, inherited from TInterfacedObject, is not
  // delegated in the same class.
  EXPECT_FALSE(GetInterfaceEntry(TFramed::StaticClass(), IInterface::IID)->Delegated);
  Ref<IInterface> framed = NewObject<TFramed>();
  Ref<IShape> shape;
  ASSERT_TRUE(Supports(framed, shape));
  // The 4 comes from the inner TSquare, reached through the QueryInterface of TFramed.
  EXPECT_EQ(shape->Corners(), 4);
}

TEST(Published, EventsHoldTheDelegateOfTheMethodBoundToThem) {
  auto* form = NewObject<TForm1>();
  auto* w = NewObject<TEventWidget>();
  // A std::function property counts as tkMethod, just like the TNotify property of TWidget.
  EXPECT_TRUE(PropIsType(w, u"OnClick", tkMethod));
  EXPECT_TRUE(GetMethodProp(w, u"OnClick").IsNull()) << "no handler yet";

  // Bound by name, as a form text binds it: the event fires the method, and
  // its method is the one MethodAddress gives, known by name.
  SetMethodProp(w, u"OnClick", form, u"Button1Click");
  ASSERT_TRUE(static_cast<bool>(w->OnClick));
  w->OnClick(w);
  EXPECT_EQ(form->Clicks, 1);
  EXPECT_EQ(form->LastSender, w);
  TMethod bound = GetMethodProp(w, u"OnClick");
  EXPECT_EQ(bound, form->MethodAddress(u"Button1Click"));
  EXPECT_EQ(form->MethodName(bound), u"Button1Click");
  // target returns non-null only if the function holds exactly a TNotify, so this also fixes the
  // type that SetMethodProp stores.
  const auto* held = w->OnClick.target<TNotify>();
  ASSERT_NE(held, nullptr) << "the event holds a comparable delegate";
  EXPECT_EQ(*held, MakeDelegate(form, &TForm1::Button1Click));

  // Set from code as a delegate: the same identity.
  auto* other = NewObject<TForm1>();
  w->OnClick = MakeDelegate(other, &TForm1::Button1Click);
  // Same method on a different form: the delegates differ from bound only in the object part.
  EXPECT_EQ(GetMethodProp(w, u"OnClick"), MakeDelegate(other, &TForm1::Button1Click).Method());
  EXPECT_NE(GetMethodProp(w, u"OnClick"), bound) << "another object";

  // A lambda has no method to give, yet the event holds it; RTTI tells both.
  w->OnClick = [](TObject*) {};
  // A null method does not mean that the event is empty. IsEmpty on the property value tells a
  // lambda from no handler at all.
  EXPECT_TRUE(GetMethodProp(w, u"OnClick").IsNull());
  TRttiContext ctx;
  TRttiProperty* prop = ctx.GetType(w->ClassType())->GetProperty(u"OnClick");
  EXPECT_FALSE(prop->GetValue(w).IsEmpty());

  // A null method empties it; a method of another signature and an unknown
  // name are refused and leave the handler alone.
  SetMethodProp(w, u"OnClick", TMethod());
  EXPECT_FALSE(static_cast<bool>(w->OnClick));
  EXPECT_TRUE(prop->GetValue(w).IsEmpty());
  // bound was read before the handler was replaced and still refers to form, so it can be put
  // back; the next call brings Clicks from 1 to 2.
  SetMethodProp(w, u"OnClick", bound);
  w->OnClick(nullptr);
  EXPECT_EQ(form->Clicks, 2);
  EXPECT_THROW(SetMethodProp(w, u"OnClick", form, u"Other"), EInvalidCast);
  // The check works in both directions: a sender method does not fit OnCount, while Other, which
  // takes an Integer, is accepted below.
  EXPECT_THROW(SetMethodProp(w, u"OnCount", form, u"Button1Click"), EInvalidCast);
  EXPECT_THROW(SetMethodProp(w, u"OnClick", form, u"Nothing"), EPropertyError);
  EXPECT_EQ(GetMethodProp(w, u"OnClick"), bound);
  SetMethodProp(w, u"OnCount", form, u"Other");
  w->OnCount(3);
  FreeObject(other);
  // The events of w still refer to form, so w is released first.
  FreeObject(w);
  FreeObject(form);
}
