#include <gtest/gtest.h>

#include <cstring>

#include "RecordingContext.h"
#include "platform/rtl/Rtti.h"
#include "typesupport/Exceptions.h"
#include "typesupport/Serialization.h"

namespace typesupport {
namespace {

using testing::TCount;
using testing::TRecordingContext;
using Calls = std::vector<std::string>;

class SerializationDataTest : public ::testing::Test {
 protected:
  Ref<TRecordingContext> Context = NewObject<TRecordingContext>();
  TRecordingContext& C = *Context.Get();
};

template <class F>
String NilArgument(F&& call) {
  try {
    call();
  } catch (const ENilArgumentException& e) {
    return e.Message();
  }
  return u"(nothing raised)";
}
String NilMessage(const char16_t* arg) {
  return String(u"Argument \"") + arg + u"\" is nil. Expected a normal non-disposed object!";
}

TEST_F(SerializationDataTest, RefusalsNameTheArgumentAndReachNoContext) {
  EXPECT_EQ(NilArgument([] { TSerializationData d(nullptr); }), NilMessage(u"AContext"));
  EXPECT_EQ(NilArgument([] { TDeserializationData d(nullptr); }), NilMessage(u"AContext"));
  EXPECT_EQ(NilArgument([] { TValueInfo::Create(String()); }), NilMessage(u"ALabel"));

  TSerializationData w(Context.Get());
  TDeserializationData r(Context.Get());
  EXPECT_EQ(NilArgument([&] { w.AddValue(u"", Integer(1)); }), NilMessage(u"ALabel"));
  EXPECT_EQ(NilArgument([&] { w.AddValue(u"", "ab", 2); }), NilMessage(u"ALabel"));
  EXPECT_EQ(NilArgument([&] { w.StartBlock(u""); }), NilMessage(u"ALabel"));
  // With two labels the element's is checked first.
  EXPECT_EQ(NilArgument([&] { w.StartListBlock(u"", u"", 1); }), NilMessage(u"ALabel"));
  EXPECT_EQ(NilArgument([&] { w.StartListBlock(u"list", u"", 1); }), NilMessage(u"ALabel"));
  EXPECT_EQ(NilArgument([&] { w.StartListBlock(u"", 1); }), NilMessage(u"ALabel"));
  String s = u"old";
  EXPECT_EQ(NilArgument([&] { r.GetValue(u"", s); }), NilMessage(u"ALabel"));
  EXPECT_EQ(s, u"");  // emptied before the label was refused
  EXPECT_EQ(NilArgument([&] { r.ExpectBlock(u""); }), NilMessage(u"ALabel"));
  EXPECT_EQ(NilArgument([&] { r.ExpectListBlock(u"l", u""); }), NilMessage(u"ALabel"));
  EXPECT_TRUE(C.Calls.empty());
  EXPECT_EQ(w.OpenBlocks(), 0u);
  EXPECT_EQ(r.OpenBlocks(), 0u);
}

TEST_F(SerializationDataTest, ValuesAndElementsReachTheContextUnderTheirInfos) {
  TSerializationData w(Context.Get());
  w.AddValue(u"b", Byte(200));
  w.AddValue(u"i", Integer(-7));
  w.AddValue(u"s", String(u"t\u00e9"));
  w.AddValue(u"a", AnsiString("x"));
  w.AddValue(u"f", true);
  w.AddValue(u"d", TDateTimeValue{2.5});
  w.AddValue(u"c", Comp{9});
  w.AddValue(u"raw", "\x01\xFF", 2);
  w.AddElement(Word(3));  // outside any block: the indexed info all the same
  w.AddElement("", 0);
  EXPECT_EQ(C.Calls, (Calls{"AddValue Byte [b] 200", "AddValue Integer [i] -7", "AddValue string [s] t\xC3\xA9",
                            "AddValue AnsiString [a] x", "AddValue Boolean [f] True", "AddValue TDateTime [d] 2.5",
                            "AddValue Comp [c] 9", "AddValue Binary [raw] 2 01FF", "AddValue Word [] 3",
                            "AddValue Binary [] 0 "}));
}

TEST_F(SerializationDataTest, ListBlocksGiveTheElementLabelOnlyToTheOpening) {
  TSerializationData w(Context.Get());
  w.StartListBlock(u"list", u"item", 2);
  w.AddElement(Integer(1));
  w.AddElement(Integer(2));
  w.StartListBlock(u"inner", 0);  // an element list opens a block like any other
  w.EndBlock();
  w.EndBlock();
  EXPECT_EQ(C.Calls, (Calls{"StartArrayType [list] [item] 2", "AddValue Integer [] 1", "AddValue Integer [] 2",
                            "StartArrayType [] [inner] 0", "EndComplexType", "EndComplexType"}));
  EXPECT_EQ(w.OpenBlocks(), 0u);
}

TEST_F(SerializationDataTest, SeventeenthBlockDoublesTheStackWhichNeverShrinks) {
  TSerializationData w(Context.Get());
  for (int i = 0; i < 16; ++i) w.StartBlock(u"b");
  EXPECT_EQ(w.StackCapacity(), 16u);
  w.StartBlock();
  EXPECT_EQ(w.StackCapacity(), 32u);
  EXPECT_EQ(w.OpenBlocks(), 17u);
  for (int i = 0; i < 17; ++i) w.EndBlock();
  EXPECT_EQ(w.StackCapacity(), 32u);
  EXPECT_EQ(C.Calls.front(), "StartRecordType [b]");
  EXPECT_EQ(C.Calls[16], "StartRecordType []");
  EXPECT_EQ(C.Calls.size(), 34u);
}

TEST_F(SerializationDataTest, EndBlockWithNothingOpenRaisesAndSendsNothing) {
  TSerializationData w(Context.Get());
  TDeserializationData r(Context.Get());
  for (int i = 0; i < 2; ++i) {
    try {
      w.EndBlock();
      FAIL();
    } catch (const EAssertionFailed& e) {
      EXPECT_EQ(e.Message().rfind(u"Assertion failure (Tarvix.Common.BigCardinal.Serialization, line ", 0), 0u);
    }
    EXPECT_THROW(r.EndBlock(), EAssertionFailed);
  }
  EXPECT_TRUE(C.Calls.empty());
  // A block opened after that closes normally: the state stayed as it was.
  w.StartBlock(u"x");
  w.EndBlock();
  EXPECT_THROW(w.EndBlock(), EAssertionFailed);
  EXPECT_EQ(C.Calls, (Calls{"StartRecordType [x]", "EndComplexType"}));
}

TEST_F(SerializationDataTest, FailingContextLeavesTheNestingAsItWas) {
  TSerializationData w(Context.Get());
  w.StartBlock(u"outer");
  C.FailOn = "StartRecordType [inner]";
  EXPECT_THROW(w.StartBlock(u"inner"), Exception);
  EXPECT_EQ(w.OpenBlocks(), 1u);
  C.FailOn = "EndComplexType";
  EXPECT_THROW(w.EndBlock(), Exception);
  EXPECT_EQ(w.OpenBlocks(), 1u);
}

TEST_F(SerializationDataTest, ReadsEmptyStringsFirstAndDeliverCounts) {
  TDeserializationData r(Context.Get());
  C.Answers = {String(u"abc"), TCount{3}, Integer(4), TCount{0}};
  String s = u"old";
  r.GetValue(u"s", s);
  EXPECT_EQ(s, u"abc");
  EXPECT_EQ(r.ExpectListBlock(u"list", u"item"), 3u);
  Integer i = 0;
  r.GetElement(i);
  EXPECT_EQ(i, 4);
  EXPECT_EQ(r.ExpectListBlock(u"e"), 0u);  // nothing stored, still a block to close
  r.EndBlock();
  r.EndBlock();
  AnsiString a = "old";
  C.FailOn = "GetValue AnsiString";
  EXPECT_THROW(r.GetElement(a), Exception);
  EXPECT_EQ(a, "");
  EXPECT_EQ(C.Calls, (Calls{"GetValue string [s]", "ExpectArrayType [list] [item]", "GetValue Integer []",
                            "ExpectArrayType [] [e]", "EndComplexType", "EndComplexType", "GetValue AnsiString []"}));
}

TEST_F(SerializationDataTest, SizedReadsCopyOnlyWhenTheStoredSizeMatches) {
  TDeserializationData r(Context.Get());
  Byte dest[4] = {9, 9, 9, 9};
  C.Answers = {TBytes{1, 2, 3}};
  try {
    r.GetValue(u"x", dest, 4);
    FAIL();
  } catch (const ESerializationValueException& e) {
    EXPECT_EQ(e.Message(),
              u"The expected size of \"x\" (type \"?\") entity differs from the size reported by the serializer!");
  }
  EXPECT_EQ(dest[0], 9);
  C.Answers = {TBytes{1, 2, 3}};
  try {
    r.GetElement(dest, 2);
    FAIL();
  } catch (const ESerializationValueException& e) {
    EXPECT_EQ(e.Message(),
              u"The expected size of \"\" (type \"?\") entity differs from the size reported by the serializer!");
  }
  C.Answers = {TBytes{1, 2, 3, 4}, TBytes{}};
  r.GetValue(u"x", dest, 4);
  EXPECT_EQ(std::memcmp(dest, "\x01\x02\x03\x04", 4), 0);
  r.GetElement(nullptr, 0);
}


struct TListItem {
  Integer A = 0;
};
QM_RECORD_INFO(TListItem, "Tests", A) {}

TEST_F(SerializationDataTest, InfosFromTheReflectionModelRefuseNilBeforeAnEmptyLabel) {
  TRttiContext rtti = TRttiContext::Create();
  const TRttiType* item = rtti.GetType(::TypeInfo<TListItem>());
  const TRttiField* field = item->GetField(u"A");
  EXPECT_EQ(NilArgument([] { TValueInfo::Create(static_cast<const TRttiType*>(nullptr)); }), NilMessage(u"AType"));
  EXPECT_EQ(NilArgument([] { TValueInfo::Create(static_cast<const TRttiField*>(nullptr)); }), NilMessage(u"AField"));
  EXPECT_EQ(NilArgument([] { TValueInfo::Create(static_cast<const TRttiField*>(nullptr), u""); }),
            NilMessage(u"AField"));
  EXPECT_EQ(NilArgument([&] { TValueInfo::Create(field, u""); }), NilMessage(u"ALabel"));
  EXPECT_EQ(TValueInfo::Create(item).Label(), u"TListItem");
  EXPECT_EQ(TValueInfo::Create(item).Object(), item);
  EXPECT_EQ(TValueInfo::Create(field).Label(), u"A");
  EXPECT_EQ(TValueInfo::Create(field, u"Other").Label(), u"Other");
  EXPECT_EQ(TValueInfo::Create(field, u"Other").Object(), field);
  EXPECT_EQ(TValueInfo::Indexed().Object(), nullptr);
}

TEST_F(SerializationDataTest, ListsOverATypeCheckTheTypeThenItsInformationThenTheLabel) {
  TRttiContext rtti = TRttiContext::Create();
  C.Types[::TypeInfo<TListItem>()] = rtti.GetType(::TypeInfo<TListItem>());
  TSerializationData w(Context.Get());
  TDeserializationData r(Context.Get());
  EXPECT_EQ(NilArgument([&] { w.StartListBlock(u"", nullptr, 1); }), NilMessage(u"AElementType"));
  EXPECT_EQ(NilArgument([&] { w.StartListBlock(nullptr, 1); }), NilMessage(u"AElementType"));
  EXPECT_EQ(NilArgument([&] { w.StartListBlock(u"", ::TypeInfo<Integer>(), 1); }), NilMessage(u"AType"));
  EXPECT_EQ(NilArgument([&] { w.StartListBlock(u"", ::TypeInfo<TListItem>(), 1); }), NilMessage(u"ALabel"));
  EXPECT_EQ(NilArgument([&] { r.ExpectListBlock(u"", nullptr); }), NilMessage(u"AElementType"));
  EXPECT_EQ(NilArgument([&] { r.ExpectListBlock(::TypeInfo<Integer>()); }), NilMessage(u"AType"));
  EXPECT_TRUE(C.Calls.empty());

  w.StartListBlock(u"items", ::TypeInfo<TListItem>(), 2);
  w.StartListBlock(::TypeInfo<TListItem>(), 0);
  w.EndBlock();
  w.EndBlock();
  C.Answers = {TCount{5}, TCount{1}};
  EXPECT_EQ(r.ExpectListBlock(u"items", ::TypeInfo<TListItem>()), 5u);
  EXPECT_EQ(r.ExpectListBlock(::TypeInfo<TListItem>()), 1u);
  EXPECT_EQ(C.Calls, (Calls{"StartArrayType [items] [TListItem] 2", "StartArrayType [] [TListItem] 0",
                            "EndComplexType", "EndComplexType", "ExpectArrayType [items] [TListItem]",
                            "ExpectArrayType [] [TListItem]"}));
}

}  // namespace
}  // namespace typesupport
