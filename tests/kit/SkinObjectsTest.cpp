// The skin object model: what a change tells up the tree, how lookups
// order the lists, and the element's own rules (text colours, alternate
// drawings, assignment).
#include <gtest/gtest.h>

#include <vector>

#include "kit/skins/Skins.h"
#include "platform/rtl/Exceptions.h"

using namespace kit;

namespace {

// A group inside a group list, as a skin holds them, with every
// notification that reaches the top recorded.
struct GroupTree {
  TOwned<TqmSkinControlGroups> groups = MakeOwned<TqmSkinControlGroups>();
  std::vector<TqmSkinChanges> seen;
  TqmSkinControlGroup* group;

  // The handler is set after the group is added, so that addition is not recorded. It captures
  // this, so a GroupTree must stay where it was built: a copy or a move would leave the handler
  // writing to the old object.
  GroupTree() {
    group = groups->Add(u"Button");
    groups->OnChange = [this](TObject*, TqmSkinChanges changes) { seen.push_back(changes); };
  }
};

TEST(SkinObjects, AnEqualColourTellsNothingAndANewOneTellsContentToTheTop) {
  GroupTree tree;
  TqmSkinElement* element = tree.group->AddElement(u"Face");
  // Adding an element notifies too, so the record is cleared before the part under test.
  tree.seen.clear();
  // clDefault is the colour a new element already has, so this write changes nothing.
  element->SetColor(clDefault);
  EXPECT_TRUE(tree.seen.empty());
  EXPECT_FALSE(element->Modified());
  element->SetColor(clRed);
  ASSERT_EQ(tree.seen.size(), 1u);
  EXPECT_EQ(tree.seen[0], (TqmSkinChanges{scContent}));
  EXPECT_TRUE(element->Modified());
  EXPECT_TRUE(tree.group->Modified());
}

TEST(SkinObjects, ChangesInsideAGroupUpdateArriveAsOneNotification) {
  GroupTree tree;
  TqmSkinElement* a = tree.group->AddElement(u"A");
  TqmSkinElement* b = tree.group->AddElement(u"B");
  tree.seen.clear();
  // While the group is locked, changes of its elements are gathered as a set. The renames give
  // scStruct and the colour gives scContent, so three changes end as one call carrying both flags.
  tree.group->BeginUpdate();
  a->SetName(u"A2");
  b->SetName(u"B2");
  a->SetColor(clBlue);
  EXPECT_TRUE(tree.seen.empty());
  tree.group->EndUpdate();
  ASSERT_EQ(tree.seen.size(), 1u);
  EXPECT_EQ(tree.seen[0], (TqmSkinChanges{scStruct, scContent}));
}

TEST(SkinObjects, AnEmptyUpdateMarksModifiedButCallsNoHandler) {
  GroupTree tree;
  tree.seen.clear();
  // Building the tree may already have marked the group, so the flag is cleared to show that
  // EndUpdate alone sets it.
  tree.group->SetModified(false);
  tree.group->BeginUpdate();
  tree.group->EndUpdate();
  EXPECT_TRUE(tree.group->Modified());
  EXPECT_TRUE(tree.seen.empty());
}

TEST(SkinObjects, CancelUpdateDropsWhatWasGathered) {
  GroupTree tree;
  TqmSkinElement* e = tree.group->AddElement(u"E");
  tree.seen.clear();
  e->BeginUpdate();
  e->SetAlpha(10);
  // After the cancel the next change must come through at once and alone. No call would mean that
  // the element was still locked, and two would mean that the alpha change had been kept.
  e->CancelUpdate();
  e->SetTextColor(clRed);
  ASSERT_EQ(tree.seen.size(), 1u);
  EXPECT_EQ(tree.seen[0], (TqmSkinChanges{scContent}));
}

TEST(SkinObjects, ALookupSortsTheListInPlaceAndIsCaseSensitive) {
  TqmSkinControlGroup group;
  for (const char16_t* name : {u"Gamma", u"Alpha", u"Beta"}) group.AddElement(name);
  // The lookup reorders the list itself, so positions taken before it may name other elements
  // afterwards, while element pointers stay valid.
  TqmSkinElement* beta = group.GetElementByName(u"Beta");
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(beta->Name(), u"Beta");
  EXPECT_EQ(group.Elements(0)->Name(), u"Alpha");
  EXPECT_EQ(group.Elements(1)->Name(), u"Beta");
  EXPECT_EQ(group.Elements(2)->Name(), u"Gamma");
  EXPECT_EQ(group.GetElementByName(u"BETA"), nullptr);
  // A rename makes the next lookup sort again.
  group.Elements(0)->SetName(u"Zeta");
  // Alpha, at position 0, is now Zeta, and the old order no longer holds. The lookup has to sort
  // before it searches, which moves the element to position 2.
  EXPECT_NE(group.GetElementByName(u"Zeta"), nullptr);
  EXPECT_EQ(group.Elements(2)->Name(), u"Zeta");
}

TEST(SkinObjects, RemovingAndDeletingFreeTheElementAndTellTheStructure) {
  GroupTree tree;
  tree.group->AddElement(u"A");
  tree.group->AddElement(u"B");
  tree.group->AddElement(u"C");
  tree.seen.clear();
  tree.group->RemoveElementByName(u"B");
  // An unknown name is passed over without an error or a notification, so only the two real
  // removals are recorded.
  tree.group->RemoveElementByName(u"Missing");
  // With B gone the list is A, C, so position 0 is A.
  tree.group->Delete(0);
  ASSERT_EQ(tree.group->Count(), 1);
  EXPECT_EQ(tree.group->Elements(0)->Name(), u"C");
  EXPECT_EQ(tree.seen, (std::vector<TqmSkinChanges>{{scStruct}, {scStruct}}));
}

// The property name is TextColor plus a suffix for the state, with no suffix for normal. The
// default state, and a property holding clDefault, fall back to the element's own text colour.
TEST(SkinObjects, TheTextColourOfAStateComesFromItsColourProperty) {
  TqmSkinControlGroup group;
  TqmSkinElement* e = group.AddElement(u"Label");
  e->SetTextColor(clBlack);
  e->AddPropertyColor(u"TextColor", clGreen);
  e->AddPropertyColor(u"TextColorHot", clRed);
  e->AddPropertyColor(u"TextColorPressed", clDefault);
  e->AddPropertyInteger(u"TextColorDisabled", 5);
  EXPECT_EQ(e->GetTextColor(wkbsDefault), clBlack);
  EXPECT_EQ(e->GetTextColor(wkbsNormal), clGreen);
  EXPECT_EQ(e->GetTextColor(wkbsHot), clRed);
  // Pressed holds clDefault and so gives the element's black, not the green of the normal state.
  EXPECT_EQ(e->GetTextColor(wkbsPressed), clBlack);
  // A property of that name but another class raises, whereas AlternateImage answers such a case
  // with null.
  EXPECT_THROW(e->GetTextColor(wkbsDisabled), EInvalidCast);
}

TEST(SkinObjects, AlternateDrawingsAreNamedByIndexAndStateAndFoundAfterTheyAreAdded) {
  TqmSkinControlGroup group;
  TqmSkinElement* e = group.AddElement(u"Button");
  EXPECT_EQ(e->AlternateImage(2, esCheckPressed), nullptr);
  TqmSkinAlternateImageAttributes* a = e->AddAlternateImageAttributes(esCheckPressed, 2);
  // Names count from 1 while the index counts from 0, so index 2 becomes 3.
  EXPECT_EQ(a->Name(), u"AlternateImage3CheckPressed");
  EXPECT_EQ(qmSkinAlternateImageName(esHot, 0), u"AlternateImage1Hot");
  EXPECT_EQ(e->AlternateImage(2, esCheckPressed), a);
  EXPECT_EQ(e->AlternateImage(1, esCheckPressed), nullptr);
  // A property of another class under that name is no drawing.
  e->AddPropertyInteger(u"AlternateImage1Hot", 1);
  EXPECT_EQ(e->AlternateImage(0, esHot), nullptr);
  e->DeleteProperty(a);
  EXPECT_EQ(e->AlternateImage(2, esCheckPressed), nullptr);
}

TEST(SkinObjects, AnAssignedGroupCopiesItsElementsAndComparesEqual) {
  TqmSkinControlGroup source(nullptr, u"Edit");
  TqmSkinElement* e = source.AddElement(u"Frame");
  e->SetColor(clRed);
  e->SetAlpha(100);
  e->Borders()->Left()->SetColor(clBlue);
  e->ContentOffset()->SetRect(Rect(1, 2, 3, 4));
  e->AddPropertyInteger(u"Radius", 4);
  source.AddPropertyBool(u"Flat", true);

  TqmSkinControlGroup copy;
  copy.Assign(&source);
  ASSERT_EQ(copy.Count(), 1);
  TqmSkinElement* c = copy.Elements(0);
  EXPECT_TRUE(c->Compare(e));
  // The copied element belongs to the copy, not to the group it was copied from.
  EXPECT_EQ(c->Group(), &copy);
  EXPECT_EQ(copy.PropertyCount(), 1);
  // Changing a nested border of the copy must leave the source as it was, so the two elements now
  // differ.
  c->Borders()->Left()->SetThin(2);
  EXPECT_FALSE(c->Compare(e));
  EXPECT_THROW(copy.Assign(e->Borders()), EConvertError);
}

TEST(SkinObjects, AnElementsPathAndImageFileNamesComeFromItsGroup) {
  TqmSkinControlGroup group(nullptr, u"Button");
  TqmSkinElement* e = group.AddElement(u"Face");
  EXPECT_EQ(e->Path(), u"Button\\");
  EXPECT_EQ(e->ElementImageFileName(e->Image()), u"Face_Image.png");
  EXPECT_EQ(e->ElementImageFileName(e->Glyph()), u"Face_Glyph.png");
  TqmSkinElement loose;
  EXPECT_EQ(loose.Path(), u"");
  // The constructor takes an owner of another class without complaint; the type is checked only
  // when Group() is called.
  TqmSkinElement misplaced(e->Borders(), u"X");
  EXPECT_THROW(misplaced.Group(), EInvalidCast);
}

TEST(SkinObjects, ElementAlphaUseFollowsItsColourAndImage) {
  TqmSkinElement e;
  // A new element's colour is clDefault, which cannot be counted on to cover the background, so
  // alpha is reported even at full opacity.
  EXPECT_TRUE(e.IsAlphaUsed()) << "no real colour";
  e.SetColor(clWhite);
  EXPECT_FALSE(e.IsAlphaUsed());
  // 254 is the highest value below full opacity, so it marks the edge of the rule.
  e.SetAlpha(254);
  EXPECT_TRUE(e.IsAlphaUsed());
}

}  // namespace
