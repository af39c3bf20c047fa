// The search box read from its form text and used through real input: its
// layout, its buttons' pictures and clicks, the keys it swallows, its look
// while focused, and the state images under the mouse.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/rtl/CodePages.h"
#include "platform/vcl/ControlFormFixture.h"
#include "ui/SearchBox.h"

using namespace ui;

namespace {

class SearchBoxTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewForm(460, 60);
    Form->SetColor(clWhite);
    Box = NewObject<TSearchBox>(Form);
    Box->SetParent(Form);
    Box->SetLeft(20);
    Box->SetTop(20);
    Box->SetVisibleSearchItems({vsiClear, vsiSearch});
    Box->OnSearchClick = [this](TObject*) { ++Searches; };
    Box->OnClearClick = [this](TObject*) { ++Clears; };
    Pump();
  }
  // Whether a pixel is the colour, give or take the smoothing of the
  // glyphs' edges.
  static bool Near(COLORREF c, COLORREF want) {
    auto part = [](COLORREF v, int shift) { return static_cast<int>((v >> shift) & 0xFF); };
    for (int shift : {0, 8, 16})
      if (std::abs(part(c, shift) - part(want, shift)) > 12) return false;
    return true;
  }
  // A point of the form over a control of the frame's panel.
  POINT On(TControl* c, int x, int y) {
    const TPoint p = c->ClientToScreen(Point(x, y));
    const TPoint f = Form->ScreenToClient(p);
    return POINT{f.X, f.Y};
  }
  void ClickOn(TControl* c, int x, int y) {
    const POINT p = On(c, x, y);
    TestClick(Form->Handle(), p.x, p.y);
    Pump();
  }
  void Type(const String& text) {
    Box->edtSearch->SetFocus();
    Pump();
    TestTypeText(text);
    Pump();
  }
  // A full-coverage pixel of each glyph and of the frame.
  COLORREF SearchGlyph() { return Pixel(Box->imgSearch, 10, 13); }
  COLORREF ClearGlyph() { return Pixel(Box->imgClear, 7, 10); }
  COLORREF LeftFrame() { return Pixel(Box->imgLeft, 0, 10); }
  void SavePng(const char* name) {
    const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(TestSaveWindowPng(Form->Handle(), UTF8ToString((dir / name).string())));
  }

  static constexpr COLORREF kGlyph = RGB(90, 90, 90), kDisabled = RGB(200, 200, 200), kHot = RGB(0x3D, 0x7B, 0xAD),
                            kFrame = RGB(0xAB, 0xAD, 0xB3);
  TForm* Form = nullptr;
  TSearchBox* Box = nullptr;
  int Searches = 0, Clears = 0;
};

TEST_F(SearchBoxTest, TheFormTextLaysOutTheBoxAndHiddenItemsGiveTheEditTheirRoom) {
  EXPECT_EQ(Box->Width(), 409);
  EXPECT_EQ(Box->Height(), 23);
  EXPECT_TRUE(Box->AutoEvents());
  EXPECT_EQ(Box->TextHint(), u"Search");
  EXPECT_EQ(Box->imgClear->Left(), 389);
  EXPECT_EQ(Box->imgSearch->Left(), 374);
  EXPECT_EQ(Box->edtSearch->Left(), 9);
  EXPECT_EQ(Box->edtSearch->Width(), 364);
  EXPECT_FALSE(Box->imgDropDown->Visible());
  EXPECT_FALSE(Box->lblCaptionRight->Visible());
  EXPECT_EQ(Box->imgBody->Left(), 14);
  EXPECT_EQ(Box->imgBody->Width(), 409 - 14 - 13);
  // Everything shown: the drop-down and the caption stand left of search,
  // the edit ends where the caption begins.
  Box->SetVisibleSearchItems({vsiClear, vsiDropDown, vsiSearch, vsiCaptionRight});
  EXPECT_EQ(Box->imgDropDown->Left(), 374 - 17);
  EXPECT_EQ(Box->lblCaptionRight->Left(), 374 - 17 - Box->lblCaptionRight->Width());
  EXPECT_EQ(Box->edtSearch->Width(), Box->lblCaptionRight->Left() - 14 + 4);
  // A wider box moves the buttons with its right edge.
  Box->SetVisibleSearchItems({vsiClear, vsiSearch});
  Box->SetWidth(500);
  Pump();
  EXPECT_EQ(Box->imgClear->Left(), 500 - 13 - 17 + 10);
  EXPECT_EQ(Box->edtSearch->Width(), 500 - 13 - 17 + 10 - 15 - 14 + 4);
}

TEST_F(SearchBoxTest, EmptyTheButtonsLookDisabledAndIgnoreClicksAndTypingEnablesThem) {
  EXPECT_TRUE(Near(SearchGlyph(), kDisabled));
  EXPECT_TRUE(Near(ClearGlyph(), kDisabled));
  ClickOn(Box->imgSearch, 7, 11);
  ClickOn(Box->imgClear, 8, 11);
  EXPECT_EQ(Searches + Clears, 0);
  SavePng("search_box_empty.png");

  int changes = 0;
  Box->OnEditChange = [&](TObject* sender) {
    EXPECT_EQ(sender, Box);
    ++changes;
  };
  Type(u"unit");
  EXPECT_EQ(Box->Text(), u"unit");
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(Box->imgSearch->State(), isNormal);
  EXPECT_EQ(Box->imgClear->Cursor(), crHandPoint);
  SavePng("search_box_typed.png");
  ClickOn(Box->imgSearch, 7, 11);
  EXPECT_EQ(Searches, 1);
  EXPECT_EQ(Box->Text(), u"unit");
  // Clear empties the edit, which disables both again.
  ClickOn(Box->imgClear, 8, 11);
  EXPECT_EQ(Clears, 1);
  EXPECT_EQ(Box->Text(), u"");
  EXPECT_EQ(Box->imgSearch->State(), isDisabled);
  EXPECT_EQ(Box->imgClear->Cursor(), crDefault);
}

TEST_F(SearchBoxTest, WithoutAutoEventsTypingLeavesTheButtonsAndClearLeavesTheText) {
  Box->SetAutoEvents(false);
  Type(u"ab");
  EXPECT_EQ(Box->imgClear->State(), isDisabled);
  EXPECT_TRUE(Near(ClearGlyph(), kDisabled));
  // The application enables the button itself; the click is reported and
  // the text stays.
  Box->imgClear->SetState(isNormal);
  ClickOn(Box->imgClear, 8, 11);
  EXPECT_EQ(Clears, 1);
  EXPECT_EQ(Box->Text(), u"ab");
}

TEST_F(SearchBoxTest, ReturnReachesBothKeyHandlersAndMakesNoSound) {
  std::vector<Word> downs;
  std::vector<Char> presses;
  Box->OnEditKeyDown = [&](TObject* sender, Word& key, TShiftState) {
    EXPECT_EQ(sender, Box);
    downs.push_back(key);
  };
  Box->OnEditKeyPress = [&](TObject* sender, Char& key) {
    EXPECT_EQ(sender, Box);
    presses.push_back(key);
  };
  Type(u"x");
  ClearSoundLog();
  downs.clear();
  presses.clear();
  TestPressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(downs, std::vector<Word>{VK_RETURN});
  EXPECT_EQ(presses, std::vector<Char>{u'\r'});
  EXPECT_TRUE(SoundLog().empty());
  EXPECT_EQ(Box->Text(), u"x");
}

TEST_F(SearchBoxTest, FocusTurnsTheFrameHotAndSelectsTheTextAndLeavingTurnsItBack) {
  TEdit* other = Add<TEdit>(Form);
  other->SetBounds(0, 0, 10, 10);
  Box->SetText(u"needle");
  EXPECT_TRUE(Near(LeftFrame(), kFrame));
  Box->edtSearch->SetFocus();
  Pump();
  EXPECT_EQ(Box->imgLeft->State(), isHot);
  EXPECT_EQ(Box->imgRight->State(), isHot);
  EXPECT_EQ(Box->imgBody->State(), isHot);
  EXPECT_TRUE(Near(LeftFrame(), kHot));
  EXPECT_TRUE(Near(Pixel(Box->imgBody, 100, 0), kHot));
  EXPECT_EQ(Box->edtSearch->SelStart(), 0);
  EXPECT_EQ(Box->edtSearch->SelLength(), 6);
  SavePng("search_box_focused.png");
  other->SetFocus();
  Pump();
  EXPECT_EQ(Box->imgLeft->State(), isNormal);
  EXPECT_TRUE(Near(LeftFrame(), kFrame));
}

TEST_F(SearchBoxTest, AStateImageTurnsHotUnderTheMouseAndBackWhenItLeaves) {
  Type(u"abc");
  ASSERT_EQ(Box->imgClear->State(), isNormal);
  const POINT over = On(Box->imgClear, 8, 11);
  TestMouseMove(Form->Handle(), over.x, over.y);
  Pump();
  EXPECT_EQ(Box->imgClear->State(), isHot);
  EXPECT_TRUE(Near(ClearGlyph(), kHot));
  SavePng("search_box_clear_hot.png");
  TestMouseMove(Form->Handle(), 2, 2);
  Pump();
  EXPECT_EQ(Box->imgClear->State(), isNormal);
  EXPECT_TRUE(Near(ClearGlyph(), kGlyph));
  // A disabled one stays as it is under the mouse.
  Box->SetText(u"");
  const POINT search = On(Box->imgSearch, 7, 11);
  TestMouseMove(Form->Handle(), search.x, search.y);
  Pump();
  EXPECT_EQ(Box->imgSearch->State(), isDisabled);
}

TEST_F(SearchBoxTest, TheDefaultStateBringsBackTheFirstPictureAndAFreedMenuIsForgotten) {
  TOwned<TStateImage> image = MakeOwned<TStateImage>(static_cast<TComponent*>(nullptr));
  EXPECT_TRUE(image->Transparent());
  EXPECT_EQ(image->State(), isDefault);
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>(3, 2);
  image->Picture()->Assign(bitmap.get());
  TOwned<TPicture> hot = MakeOwned<TPicture>();
  TOwned<TBitmap> big = MakeOwned<TBitmap>(5, 5);
  hot->Assign(big.get());
  image->SetPictureHot(hot.get());
  image->SetState(isHot);
  EXPECT_EQ(image->Picture()->Width(), 5);
  image->SetState(isNormal);
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  image->SetState(isDefault);
  EXPECT_EQ(image->Picture()->Width(), 3);
  // With AutoState the enabled state picks the picture.
  image->SetAutoState(true);
  image->SetEnabled(false);
  EXPECT_EQ(image->State(), isDisabled);
  image->SetEnabled(true);
  EXPECT_EQ(image->State(), isNormal);

  TPopupMenu* menu = NewObject<TPopupMenu>(static_cast<TComponent*>(nullptr));
  Box->SetDropDownMenu(menu);
  FreeObject(menu);
  EXPECT_EQ(Box->DropDownMenu(), nullptr);
}

}  // namespace
