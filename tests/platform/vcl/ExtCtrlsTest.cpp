// Panels, bevels, splitters, images, paint boxes and timers on the headless
// display: bevel and caption pixels, alignment inside bevels, a splitter
// dragged to its limits, image geometry by pixels, timers on the test clock
// and controls freed from inside their own events.

#include <gtest/gtest.h>

#include <string>

#include "ControlFormFixture.h"
#include "SquareImages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/PngImage.h"
#include "platform/win/Gdi.h"

namespace {

// Runs panels, bevels, splitters, images, paint boxes and timers on real forms and checks what
// they show or report. A test makes a form and its controls through the fixture, changes
// properties or sends input, lets Pump handle the waiting messages, and then reads back pixels,
// bounds and event counts. Splitter tests share a second fixture whose Build method lays out three
// controls and counts OnMoved in a field that the tests reset themselves. Timer tests replace
// waiting with steps of a test clock, and pump after a step so that due handlers can run. Many
// tests loop over a table of cases, where a failed ASSERT leaves the whole test and skips the
// remaining cases.
class TExtCtrlsTest : public TControlFormTest {};

TEST_F(TExtCtrlsTest, PanelBevelsPaintTheirRingsInTheSystemColours) {
  const COLORREF hi = Rgb(clBtnHighlight), sh = Rgb(clBtnShadow), face = Rgb(clBtnFace);
  // Coordinates are the panel's own, so the last column is 99 and the last row is 49.
  struct Probe {
    int x, y;
    COLORREF color;
  };
  // Rings are counted from the edge inwards, the outer one first. With a raised outer and a
  // lowered inner bevel of width 2, pixels 0 and 1 are highlight, 2 and 3 are shadow, and the face
  // starts at 4. From the far corner, 98 is still outer, 96 is inner and 95 is face. bvSpace takes
  // its width without a colour of its own, so a raised inner bevel then starts at 1.
  struct Case {
    TPanelBevel outer, inner;
    int width;
    std::vector<Probe> probes;
  };
  // The panel is 100 by 50.
  const Case cases[] = {
      {bvRaised, bvNone, 1, {{0, 0, hi}, {0, 48, hi}, {99, 0, sh}, {99, 49, sh}, {50, 49, sh}, {1, 1, face}}},
      {bvLowered, bvNone, 1, {{0, 0, sh}, {50, 0, sh}, {99, 49, hi}, {1, 1, face}}},
      {bvRaised, bvLowered, 2, {{0, 0, hi}, {1, 1, hi}, {2, 2, sh}, {3, 3, sh}, {4, 4, face}, {98, 48, sh},
                                {96, 46, hi}, {95, 45, face}}},
      {bvNone, bvNone, 1, {{0, 0, face}, {99, 49, face}}},
      {bvSpace, bvRaised, 1, {{0, 0, face}, {1, 1, hi}, {98, 48, sh}, {99, 49, face}}},
  };
  TForm* f = NewForm();
  // A form's own colour is the panel's face colour by default. White behind the panel keeps a
  // panel that painted nothing from passing the face probes.
  f->SetColor(clWhite);
  for (const Case& c : cases) {
    TPanel* p = Add<TPanel>(f);
    p->SetBounds(10, 10, 100, 50);
    p->SetBevelOuter(c.outer);
    p->SetBevelInner(c.inner);
    p->SetBevelWidth(c.width);
    p->Repaint();
    Pump();
    for (const Probe& pr : c.probes)
      EXPECT_EQ(Pixel(p, pr.x, pr.y), pr.color) << c.outer << "/" << c.inner << " at " << pr.x << "," << pr.y;
    // Cases share one form and the same bounds, so the old panel has to go before the next one is
    // probed.
    FreeObject(p);
  }
}

TEST_F(TExtCtrlsTest, ChildrenAlignInsideBevelsBorderAndBevelKind) {
  TForm* f = NewForm();
  TPanel* p = Add<TPanel>(f);
  p->SetBounds(0, 0, 120, 80);
  TPanel* child = Add<TPanel>(p);
  child->SetAlign(alClient);
  // Two kinds of inset are told apart here. BevelKind takes its edge out of the client area: 120
  // becomes 118 for bkFlat and 116 for bkTile. Bevels and BorderWidth leave the client width alone
  // and only shrink the room for aligned children. Two bevels of 1 and a border of 3 give an inset
  // of 5, hence 5 to 115 across and 5 to 75 down. With bkTile and one bevel of 1, the child spans
  // 1 to 115 of the 116.
  struct Case {
    TPanelBevel outer, inner;
    int bevelWidth, borderWidth;
    TBevelKind kind;
    int clientWidth;  // of the panel
    TRect child;
  };
  for (const Case& c : {
           Case{bvRaised, bvNone, 1, 0, bkNone, 120, Rect(1, 1, 119, 79)},
           Case{bvRaised, bvLowered, 2, 0, bkNone, 120, Rect(4, 4, 116, 76)},
           Case{bvRaised, bvLowered, 1, 3, bkNone, 120, Rect(5, 5, 115, 75)},
           Case{bvNone, bvNone, 1, 0, bkFlat, 118, Rect(0, 0, 118, 78)},
           Case{bvRaised, bvNone, 1, 0, bkTile, 116, Rect(1, 1, 115, 75)},
       }) {
    p->SetBevelOuter(c.outer);
    p->SetBevelInner(c.inner);
    p->SetBevelWidth(c.bevelWidth);
    p->SetBorderWidth(c.borderWidth);
    p->SetBevelKind(c.kind);
    // Nothing is pumped in this test, so the children are aligned directly before their bounds are
    // read.
    p->Realign();
    EXPECT_EQ(p->ClientWidth(), c.clientWidth) << c.kind;
    EXPECT_EQ(child->BoundsRect(), c.child) << c.outer << "/" << c.inner << "/" << c.borderWidth << "/" << c.kind;
  }
}

TEST_F(TExtCtrlsTest, PanelCaptionStandsWhereAlignmentPutsIt) {
  TForm* f = NewForm();
  TPanel* p = Add<TPanel>(f);
  p->SetBounds(0, 0, 240, 40);
  p->SetCaption(u"Click Scan");
  // Red is used for the caption alone, so any red pixel found later belongs to the text.
  p->Font()->SetColor(clRed);
  const COLORREF red = RGB(255, 0, 0);
  struct Case {
    TAlignment alignment;
    bool left, middle, right;  // red in the left, middle and right thirds
  };
  for (Case c : {Case{taLeftJustify, true, false, false}, Case{taCenter, false, true, false},
                 Case{taRightJustify, false, false, true}}) {
    p->SetAlignment(c.alignment);
    p->Repaint();
    Pump();
    EXPECT_EQ(CountColor(p, Rect(0, 0, 80, 40), red) > 0, c.left) << c.alignment;
    // The strips leave gaps at 80 to 95 and 145 to 160. A centred caption lies around 120, so it
    // stays out of both outer strips as long as it is at most 80 pixels wide.
    EXPECT_EQ(CountColor(p, Rect(95, 0, 145, 40), red) > 0, c.middle) << c.alignment;
    EXPECT_EQ(CountColor(p, Rect(160, 0, 240, 40), red) > 0, c.right) << c.alignment;
  }
  // Without ShowCaption the panel is all face inside its ring.
  p->SetShowCaption(false);
  p->Repaint();
  Pump();
  EXPECT_EQ(CountColor(p, Rect(0, 0, 240, 40), red), 0);
}

TEST_F(TExtCtrlsTest, BevelShapesDrawTheirLines) {
  const COLORREF hi = Rgb(clBtnHighlight), sh = Rgb(clBtnShadow);
  TForm* f = NewForm();
  // Black differs from both line colours, and it is what must remain visible where bsSpacer draws
  // nothing.
  f->SetColor(clBlack);
  TBevel* b = Add<TBevel>(f);
  b->SetBounds(20, 20, 40, 30);
  // The bevel is 40 by 30, so its far corner is 39, 29. Lowered lines are a pair, shadow first and
  // highlight next to it: bsTopLine has shadow in row 0 and highlight in row 1, and bsBottomLine
  // ends with highlight in row 29. bsFrame does the same with two rings, at 0 and at 1.
  struct Case {
    TBevelShape shape;
    TBevelStyle style;
    int x, y;
    COLORREF color;
  };
  for (Case c : {Case{bsBox, bsLowered, 0, 0, sh}, Case{bsBox, bsLowered, 39, 29, hi}, Case{bsBox, bsRaised, 0, 0, hi},
                 Case{bsTopLine, bsLowered, 10, 0, sh}, Case{bsTopLine, bsLowered, 10, 1, hi},
                 Case{bsBottomLine, bsLowered, 10, 29, hi}, Case{bsLeftLine, bsRaised, 0, 10, hi},
                 Case{bsRightLine, bsRaised, 39, 10, sh}, Case{bsFrame, bsLowered, 0, 0, sh},
                 Case{bsFrame, bsLowered, 1, 1, hi}, Case{bsSpacer, bsLowered, 0, 0, RGB(0, 0, 0)}}) {
    b->SetShape(c.shape);
    b->SetStyle(c.style);
    // The form is repainted rather than the bevel, so that the background covers the lines of the
    // previous shape before the new ones are drawn.
    f->Repaint();
    Pump();
    EXPECT_EQ(Pixel(b, c.x, c.y), c.color) << c.shape << "/" << c.style << " at " << c.x << "," << c.y;
  }
}

// ---------------------------------------------------------------------------
// Splitter

class TSplitterTest : public TExtCtrlsTest {
 protected:
  // A form of 300 by 200: a panel on the left, the splitter against it and
  // a panel filling the rest.
  void Build(TAlign side = alLeft) {
    // Each call makes a new form and points the fields at its controls, so a test may build again
    // for the next case. For alLeft the panel ends at 100, the splitter takes 100 to 103 and the
    // rest runs from 103 to 300.
    Form = NewForm(300, 200);
    Side = Add<TPanel>(Form);
    Side->SetAlign(side);
    if (side == alLeft)
      Side->SetWidth(100);
    else
      Side->SetHeight(50);
    Splitter = Add<TSplitter>(Form);
    Splitter->SetAlign(side);
    // Placed past the panel, the splitter aligns on its far side.
    if (side == alLeft)
      Splitter->SetLeft(150);
    else
      Splitter->SetBounds(0, 10, 300, 3);
    Rest = Add<TPanel>(Form);
    Rest->SetAlign(alClient);
    Splitter->OnMoved = [this](TObject*) { ++Moved; };
    Pump();
  }
  // These pointers are not cleared when a control is freed. A test that frees one must not use its
  // field again before the next Build.
  TForm* Form = nullptr;
  TPanel* Side = nullptr;
  TSplitter* Splitter = nullptr;
  TPanel* Rest = nullptr;
  // Build leaves this count as it is, so a test that builds in a loop sets it to 0 first.
  int Moved = 0;
};

TEST_F(TSplitterTest, DraggingResizesTheNeighbourWithinItsLimits) {
  // Drags start at x 101, one pixel into the splitter, so the wanted width is 100 + toX - 101.
  // Going to 151 gives 150. Going to 5 asks for 4, which is raised to the minimum of 30, to the
  // neighbour's own 60 if that is larger, or snapped to 0 with AutoSnap. Going to 299 asks for
  // 298, but the rest keeps 30 and the splitter 3, which leaves 267.
  struct Case {
    const char* name;
    bool autoSnap;
    int minWidth;  // the neighbour's constraint
    int toX;
    int width;
    int moved;
  };
  for (Case c : {
           Case{"a plain drag", false, 0, 151, 150, 1},
           Case{"below MinSize", false, 0, 5, 30, 1},
           Case{"below MinSize with AutoSnap", true, 0, 5, 0, 1},
           Case{"below the neighbour's constraint", false, 60, 5, 60, 1},
           Case{"past the room the rest needs", false, 0, 299, 267, 1},
           Case{"no move at all", false, 0, 101, 100, 0},
       }) {
    Moved = 0;
    Build();
    // The widths in the table are worked out from this starting place, so a different layout stops
    // the test here instead of giving misleading widths.
    ASSERT_EQ(Splitter->BoundsRect(), Rect(100, 0, 103, 200));
    ASSERT_EQ(Splitter->FindControl(), Side);
    Splitter->SetAutoSnap(c.autoSnap);
    Side->Constraints()->SetMinWidth(c.minWidth);
    Drag(Form->Handle(), POINT{101, 50}, POINT{c.toX, 50});
    EXPECT_EQ(Side->Width(), c.width) << c.name;
    EXPECT_EQ(Moved, c.moved) << c.name;
    EXPECT_FALSE(Splitter->Sizing()) << c.name;
    // The splitter follows its neighbour, and the rest fills what is left.
    EXPECT_EQ(Splitter->Left(), c.width) << c.name;
    EXPECT_EQ(Rest->Left(), c.width + 3) << c.name;
  }
}

TEST_F(TSplitterTest, EachSideResizesItsNeighbourTowardsTheRestWithinTheLimits) {
  // The neighbour starts at 80, so a delta of 30 gives 110, and -70 asks for 10 but stops at 30.
  // The upper limit is the form's size less 3 for the splitter and 30 for the rest: 267 of 300
  // across, 167 of 200 down.
  struct Case {
    const char* name;
    TAlign side;
    int delta;     // pixels dragged towards the rest
    int expected;  // the neighbour's size after the drag
  };
  for (const Case& c : {
           Case{"left, wider", alLeft, 30, 110},
           Case{"left, stops at MinSize", alLeft, -70, 30},
           Case{"right, wider", alRight, 30, 110},
           Case{"right, stops at MinSize", alRight, -70, 30},
           Case{"right, stops where the rest needs room", alRight, 250, 267},
           Case{"top, taller", alTop, 30, 110},
           Case{"top, stops where the rest needs room", alTop, 150, 167},
           Case{"bottom, taller", alBottom, 30, 110},
           Case{"bottom, stops at MinSize", alBottom, -70, 30},
       }) {
    Moved = 0;
    Form = NewForm(300, 200);
    const bool across = c.side == alLeft || c.side == alRight;
    Side = Add<TPanel>(Form);
    Side->SetAlign(c.side);
    across ? Side->SetWidth(80) : Side->SetHeight(80);
    Splitter = Add<TSplitter>(Form);
    Splitter->SetAlign(c.side);
    // Placed on the rest's side of the panel, the splitter aligns against it.
    if (across)
      Splitter->SetBounds(150, 0, 3, 200);
    else
      Splitter->SetBounds(0, 100, 300, 3);
    Rest = Add<TPanel>(Form);
    Rest->SetAlign(alClient);
    Splitter->OnMoved = [this](TObject*) { ++Moved; };
    Pump();
    ASSERT_EQ(Splitter->FindControl(), Side) << c.name;
    // With AutoSnap on, the cases that stop at MinSize would close the neighbour to 0 instead.
    Splitter->SetAutoSnap(false);
    const TRect s = Splitter->BoundsRect();
    // The middle of the splitter is sure to hit it although it is only 3 pixels thick.
    const POINT from{(s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2};
    // Towards the rest means right or down for a left or top neighbour, and left or up for the
    // other two. On the right the splitter starts at 217, so a delta of 250 takes the mouse from
    // 218 to -32, outside the form, and the drag must still count.
    const int sign = c.side == alLeft || c.side == alTop ? 1 : -1;
    const POINT to = across ? POINT{from.x + sign * c.delta, from.y} : POINT{from.x, from.y + sign * c.delta};
    Drag(Form->Handle(), from, to);
    EXPECT_EQ(across ? Side->Width() : Side->Height(), c.expected) << c.name;
    EXPECT_EQ(Moved, 1) << c.name;
    // The splitter stays against its neighbour and the rest fills the room.
    const TRect n = Side->BoundsRect(), after = Splitter->BoundsRect();
    switch (c.side) {
      case alLeft: EXPECT_EQ(after.Left, n.Right) << c.name; break;
      case alRight: EXPECT_EQ(after.Right, n.Left) << c.name; break;
      case alTop: EXPECT_EQ(after.Top, n.Bottom) << c.name; break;
      default: EXPECT_EQ(after.Bottom, n.Top) << c.name; break;
    }
    // Whatever the neighbour and the splitter do not take belongs to the rest: with the neighbour
    // at 110 across, 300 - 110 - 3 = 187.
    EXPECT_EQ(across ? Rest->Width() : Rest->Height(), (across ? 300 : 200) - c.expected - 3) << c.name;
  }
}

TEST_F(TSplitterTest, OnCanResizeChangesOrRefusesTheNewSize) {
  struct Case {
    const char* name;
    // Both parameters are references: the handler may replace the size or clear the flag to refuse
    // it. The drag asks for 100 + 60 = 160, and integer division makes that 160 / 50 * 50 = 150.
    std::function<void(Integer&, bool&)> handler;
    int width;
    int moved;
  };
  for (const Case& c : {
           Case{"refused", [](Integer&, bool& accept) { accept = false; }, 100, 0},
           Case{"rounded to fifties", [](Integer& size, bool&) { size = size / 50 * 50; }, 150, 1},
       }) {
    Moved = 0;
    Build();
    std::vector<int> asked;
    Splitter->OnCanResize = [&](TObject*, Integer& size, bool& accept) {
      // Recorded before the handler runs, so the list holds the sizes the splitter asked for and
      // not the handler's answers. The event may come more than once in a drag, which is why only
      // the last entry is compared.
      asked.push_back(size);
      c.handler(size, accept);
    };
    Drag(Form->Handle(), POINT{101, 50}, POINT{161, 50});
    EXPECT_EQ(Side->Width(), c.width) << c.name;
    EXPECT_EQ(Moved, c.moved) << c.name;
    ASSERT_FALSE(asked.empty()) << c.name;
    EXPECT_EQ(asked.back(), 160) << c.name;
  }
}

TEST_F(TSplitterTest, ABottomSplitterWithUpdateStyleResizesDuringTheDrag) {
  Build(alBottom);
  ASSERT_EQ(Side->BoundsRect(), Rect(0, 150, 300, 200));
  ASSERT_EQ(Splitter->BoundsRect(), Rect(0, 147, 300, 150));
  // Build sets no cursor, so this one follows from the alignment.
  EXPECT_EQ(Splitter->Cursor(), crVSplit);
  Splitter->SetResizeStyle(rsUpdate);
  TestMouseDown(Form->Handle(), 50, 148);
  Pump();
  // The splitter was pressed at 148, so 128 is 20 pixels up and the panel grows from 50 to 70. The
  // move to 118 then makes it 80, with its top at 120.
  TestMouseMove(Form->Handle(), 50, 128);
  Pump();
  // Already while the button is down.
  EXPECT_EQ(Side->Height(), 70);
  EXPECT_EQ(Moved, 1);
  TestMouseMove(Form->Handle(), 50, 118);
  Pump();
  TestMouseUp(Form->Handle(), 50, 118);
  Pump();
  EXPECT_EQ(Side->BoundsRect(), Rect(0, 120, 300, 200));
  EXPECT_EQ(Splitter->Top(), 117);
  // One OnMoved for each of the two moves. The release happens where the last move ended and adds
  // no third.
  EXPECT_EQ(Moved, 2);
}

TEST_F(TSplitterTest, ThePatternLineShowsOverChildrenAndGoesWithTheDrag) {
  Build();
  const COLORREF face = Rgb(clBtnFace);
  TestMouseDown(Form->Handle(), 101, 50);
  Pump();
  TestMouseMove(Form->Handle(), 161, 50);
  Pump();
  // The line stands at 160 across the panel on the right: some of its
  // pixels are inverted there.
  int inverted = 0;
  for (int y = 40; y < 60; ++y)
    for (int x = 160; x < 163; ++x) inverted += TestReadPixel(Form->Handle(), x, y) != face;
  EXPECT_GT(inverted, 0);
  // Until the button is released only the line moves, and the panel keeps its width.
  EXPECT_EQ(Side->Width(), 100);
  TestMouseUp(Form->Handle(), 161, 50);
  Pump();
  EXPECT_EQ(Side->Width(), 160);
  // Nothing of the line stays where it was drawn last.
  int left = 0;
  for (int y = 40; y < 60; ++y)
    for (int x = 164; x < 170; ++x) left += TestReadPixel(Form->Handle(), x, y) != face;
  EXPECT_EQ(left, 0);
}

TEST_F(TSplitterTest, EscapeEndsTheDragWithoutAChange) {
  // rsUpdate is not among these styles, since it resizes the neighbour while the button is still
  // down.
  for (TResizeStyle style : {rsPattern, rsLine, rsNone}) {
    Moved = 0;
    Build();
    Splitter->SetResizeStyle(style);
    // With KeyPreview the form sees keys ahead of the focused control, so an Escape that the drag
    // failed to keep for itself would be counted.
    Form->SetKeyPreview(true);
    int escapes = 0;
    Form->OnKeyDown = [&](TObject*, Word& key, TShiftState) { escapes += key == VK_ESCAPE; };
    const COLORREF face = Rgb(clBtnFace);
    TestMouseDown(Form->Handle(), 101, 50);
    Pump();
    TestMouseMove(Form->Handle(), 161, 50);
    Pump();
    TestPressKey(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(Splitter->Sizing()) << int(style);
    EXPECT_EQ(escapes, 0) << "the drag's key, no one else's";
    // The line went with the drag, and the rest of it changes nothing.
    int inverted = 0;
    for (int y = 40; y < 60; ++y)
      for (int x = 160; x < 163; ++x) inverted += TestReadPixel(Form->Handle(), x, y) != face;
    EXPECT_EQ(inverted, 0) << int(style);
    // These events belong to a drag that is already over. If they were still followed, the width
    // would become 180 and OnMoved would fire.
    TestMouseMove(Form->Handle(), 181, 50);
    Pump();
    TestMouseUp(Form->Handle(), 181, 50);
    Pump();
    EXPECT_EQ(Side->Width(), 100) << int(style);
    EXPECT_EQ(Moved, 0) << int(style);
    // Outside a drag, Escape is the form's again, and the next drag works.
    TestPressKey(VK_ESCAPE);
    Pump();
    EXPECT_EQ(escapes, 1) << int(style);
    // The cancelled drag left the splitter at 100, so 40 pixels from there give 140.
    Drag(Form->Handle(), POINT{101, 50}, POINT{141, 50});
    EXPECT_EQ(Side->Width(), 140) << int(style);
  }
}

TEST_F(TSplitterTest, ASplitterFreedFromOnMovedOrLosingItsNeighbourDoesNoHarm) {
  Build();
  // This replaces the handler set by Build, so it has to count for itself. The splitter must not
  // touch its own members once the handler has returned.
  Splitter->OnMoved = [this](TObject* sender) {
    ++Moved;
    FreeObject(sender);
  };
  Drag(Form->Handle(), POINT{101, 50}, POINT{140, 50});
  EXPECT_EQ(Moved, 1);
  EXPECT_EQ(Side->Width(), 139);
  // The side panel and the rest remain, so the splitter has left the form's list of controls.
  EXPECT_EQ(Form->ControlCount(), 2);

  // The neighbour goes in the middle of a drag: the drag just ends.
  Build();
  TestMouseDown(Form->Handle(), 101, 50);
  Pump();
  // The splitter found this panel when the button went down, so the move and the release that
  // follow must not reach it through a stale pointer.
  FreeObject(Side);
  TestMouseMove(Form->Handle(), 150, 50);
  Pump();
  TestMouseUp(Form->Handle(), 150, 50);
  Pump();
  EXPECT_FALSE(Splitter->Sizing());
}

// ---------------------------------------------------------------------------
// Image and paint box

TEST_F(TExtCtrlsTest, ImageGeometryFollowsStretchCenterAndProportional) {
  // Proportional sizes use the smaller of the two scales. A 40 by 20 picture could grow 2.5 times
  // across and 3 times down, so it becomes 100 by 50, and centring puts it at (60 - 50) / 2 = 5.
  // Without Stretch, Proportional only shrinks: 200 by 50 becomes 100 by 25, while 40 by 20 stays.
  // A picture of 120 by 100 is limited by its height, 60 / 100, and becomes 72 by 60.
  struct Case {
    const char* name;
    int pw, ph;
    bool stretch, center, proportional;
    TRect dest;
  };
  // The image is 100 by 60.
  for (Case c : {
           Case{"as it is", 40, 20, false, false, false, Rect(0, 0, 40, 20)},
           Case{"centred", 40, 20, false, true, false, Rect(30, 20, 70, 40)},
           Case{"stretched", 40, 20, true, false, false, Rect(0, 0, 100, 60)},
           Case{"stretched in proportion", 40, 20, true, false, true, Rect(0, 0, 100, 50)},
           Case{"stretched in proportion, centred", 40, 20, true, true, true, Rect(0, 5, 100, 55)},
           Case{"proportional, small enough", 40, 20, false, false, true, Rect(0, 0, 40, 20)},
           Case{"proportional, too wide", 200, 50, false, false, true, Rect(0, 0, 100, 25)},
           Case{"proportional, too tall, centred", 20, 120, false, true, true, Rect(45, 0, 55, 60)},
           Case{"stretched in proportion, wide but not as wide as the box", 120, 100, true, false, true,
                Rect(0, 0, 72, 60)},
       }) {
    TForm* f = NewForm();
    f->SetColor(clWhite);
    TImage* img = Add<TImage>(f);
    img->SetBounds(10, 10, 100, 60);
    TOwned<TBitmap> bmp = MakeOwned<TBitmap>();
    bmp->SetSize(c.pw, c.ph);
    bmp->Canvas()->Brush()->SetColor(clRed);
    bmp->Canvas()->FillRect(Rect(0, 0, c.pw, c.ph));
    img->Picture()->SetGraphic(bmp.get());
    img->SetStretch(c.stretch);
    img->SetCenter(c.center);
    img->SetProportional(c.proportional);
    Pump();
    EXPECT_EQ(img->DestRect(), c.dest) << c.name;
    const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255);
    const TRect& d = c.dest;
    EXPECT_EQ(Pixel(img, d.Left, d.Top), red) << c.name;
    // Right and Bottom lie just outside the rectangle, so the last painted pixel is one less in
    // each direction.
    EXPECT_EQ(Pixel(img, d.Right - 1, d.Bottom - 1), red) << c.name;
    // The pixel beyond an edge is probed only where the rectangle ends inside the 100 by 60
    // control. Elsewhere it would belong to the form.
    if (d.Right < 100) {
      EXPECT_EQ(Pixel(img, d.Right, d.Top), white) << c.name;
    }
    if (d.Bottom < 60) {
      EXPECT_EQ(Pixel(img, d.Left, d.Bottom), white) << c.name;
    }
    if (d.Left > 0) {
      EXPECT_EQ(Pixel(img, d.Left - 1, d.Top), white) << c.name;
    }
    if (d.Top > 0) {
      EXPECT_EQ(Pixel(img, d.Left, d.Top - 1), white) << c.name;
    }
  }
}

TEST_F(TExtCtrlsTest, ATransparentImageShowsItsParentThroughTheTransparentColour) {
  TForm* f = NewForm();
  // Blue occurs nowhere in the picture, so a blue pixel can only come from the parent.
  f->SetColor(clBlue);
  TImage* img = Add<TImage>(f);
  img->SetBounds(0, 0, 30, 30);
  TOwned<TBitmap> bmp = MakeOwned<TBitmap>();
  bmp->SetSize(30, 30);
  // The bottom-left pixel's white is the transparent colour.
  bmp->Canvas()->Brush()->SetColor(clWhite);
  bmp->Canvas()->FillRect(Rect(0, 0, 30, 30));
  bmp->Canvas()->Brush()->SetColor(clRed);
  bmp->Canvas()->FillRect(Rect(10, 10, 20, 20));
  img->Picture()->SetGraphic(bmp.get());
  Pump();
  EXPECT_EQ(Pixel(img, 2, 2), RGB(255, 255, 255));
  // Only Pump follows, so changing the property must itself ask for a new paint.
  img->SetTransparent(true);
  Pump();
  EXPECT_EQ(Pixel(img, 2, 2), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(img, 15, 15), RGB(255, 0, 0));
}

TEST_F(TExtCtrlsTest, IconsAndAlphaPicturesShowTheParentThroughTheirOwnMask) {
  TForm* f = NewForm();
  f->SetColor(clBlue);
  TImage* img = Add<TImage>(f);
  img->SetBounds(0, 0, 16, 16);
  TOwned<TBitmap> red = MakeOwned<TBitmap>();
  red->SetSize(16, 16);
  red->Canvas()->Brush()->SetColor(clRed);
  red->Canvas()->FillRect(Rect(0, 0, 16, 16));
  TOwned<TIcon> icon = MakeOwned<TIcon>();
  // The checks below rely on this icon being lime at 8, 8 and masked out at 1, 1.
  SquareList(f, {clLime})->GetIcon(0, icon.get());
  // A picture with no opaque pixel at all.
  TOwned<TPngImage> clear = MakeOwned<TPngImage>();
  clear->SetSize(16, 16);
  struct Case {
    const char* name;
    TGraphic* graphic;
    COLORREF middle;
  };
  for (const Case& c : {Case{"icon", icon.get(), RGB(0, 255, 0)}, Case{"PNG", clear.get(), RGB(0, 0, 255)}}) {
    // Red first, so that a parent left unpainted shows as red.
    img->Picture()->SetGraphic(red.get());
    Pump();
    ASSERT_EQ(Pixel(img, 1, 1), RGB(255, 0, 0)) << c.name;
    // Transparent is off, yet these draw through their own mask or alpha.
    img->Picture()->SetGraphic(c.graphic);
    Pump();
    EXPECT_EQ(Pixel(img, 1, 1), RGB(0, 0, 255)) << c.name;
    EXPECT_EQ(Pixel(img, 8, 8), c.middle) << c.name;
    // This is the graphic's own flag, which holds although the image's Transparent property was
    // never set.
    EXPECT_TRUE(img->Picture()->Graphic()->Transparent()) << c.name;
  }
}

TEST_F(TExtCtrlsTest, DrawingOnAnImageDrawsOnItsBitmapWhichAnEmptyImageMakes) {
  TForm* f = NewForm();
  f->SetColor(clWhite);
  TImage* img = Add<TImage>(f);
  img->SetBounds(10, 10, 40, 30);
  // The first use of Canvas on an empty image makes a bitmap of the control's size, here 40 by 30.
  // The next call must return the same canvas, or the red brush set here would be lost before the
  // fill.
  img->Canvas()->Brush()->SetColor(clRed);
  img->Canvas()->FillRect(Rect(0, 0, 10, 10));
  auto* bitmap = dynamic_cast<TBitmap*>(img->Picture()->Graphic());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->Width(), 40);
  EXPECT_EQ(bitmap->Height(), 30);
  // What was drawn stays through the next paint.
  f->Repaint();
  Pump();
  EXPECT_EQ(Pixel(img, 5, 5), RGB(255, 0, 0));
  EXPECT_NE(Pixel(img, 15, 15), RGB(255, 0, 0));
  // A picture of another kind cannot be drawn on, and stays as it was.
  TOwned<TIcon> icon = MakeOwned<TIcon>();
  SquareList(f, {clLime})->GetIcon(0, icon.get());
  img->Picture()->SetGraphic(icon.get());
  try {
    // Asking for the canvas is enough to raise the error, so the line after it is reached only
    // when none came.
    img->Canvas();
    ADD_FAILURE() << "no error for an icon";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"Can only modify an image if it contains a bitmap");
  }
  EXPECT_TRUE(dynamic_cast<TIcon*>(img->Picture()->Graphic()));
}

TEST_F(TExtCtrlsTest, APaintBoxPaintsThroughOnPaintWithItsColourAndFont) {
  TForm* f = NewForm();
  TPaintBox* box = Add<TPaintBox>(f);
  box->SetBounds(20, 30, 50, 40);
  box->SetColor(clLime);
  box->Font()->SetColor(clRed);
  int paints = 0;
  // Neither expected colour is clNone, so these values cannot pass unless the handler ran and
  // replaced them.
  TColor brush = clNone, font = clNone;
  box->OnPaint = [&](TObject* sender) {
    ++paints;
    TCanvas* c = static_cast<TPaintBox*>(sender)->Canvas();
    brush = c->Brush()->Color();
    font = c->Font()->Color();
    // The handler picks no colour, so this fills with the brush the box prepared from its own
    // Color.
    c->FillRect(Rect(0, 0, 10, 10));
  };
  box->Repaint();
  Pump();
  // The form's own painting may call the handler as well, so the exact number is left open.
  EXPECT_GT(paints, 0);
  EXPECT_EQ(brush, clLime);
  EXPECT_EQ(font, clRed);
  EXPECT_EQ(Pixel(box, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(box, 9, 9), RGB(0, 255, 0));
  // The box paints on its parent, only in its own bounds.
  EXPECT_EQ(TestReadPixel(f->Handle(), 19, 30), Rgb(clBtnFace));
}

// ---------------------------------------------------------------------------
// Timer

TEST_F(TExtCtrlsTest, ATimerFiresOnTheClockUntilDisabledOrFreed) {
  TTestClock clock;
  // With no owner, nothing else frees this timer, and the test does so itself near the end.
  TTimer* t = NewObject<TTimer>(static_cast<TComponent*>(nullptr));
  int fired = 0;
  t->OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, t);
    ++fired;
  };
  // Made enabled, it runs at its default second.
  clock.Advance(1000);
  Pump();
  EXPECT_EQ(fired, 1);
  fired = 0;
  // A new interval starts counting afresh: nothing fires at once, and the first tick comes a full
  // 100 later.
  t->SetInterval(100);
  Pump();
  EXPECT_EQ(fired, 0);
  for (int i = 1; i <= 3; ++i) {
    clock.Advance(100);
    Pump();
    EXPECT_EQ(fired, i);
  }
  // Not yet due.
  clock.Advance(50);
  Pump();
  EXPECT_EQ(fired, 3);
  // Switched off halfway through an interval. The next 500 would otherwise have brought five
  // ticks.
  t->SetEnabled(false);
  clock.Advance(500);
  Pump();
  EXPECT_EQ(fired, 3);
  t->SetEnabled(true);
  // Enabling starts a whole new interval, so 100 brings exactly one tick and the 50 that passed
  // before the stop do not add another.
  clock.Advance(100);
  Pump();
  EXPECT_EQ(fired, 4);
  // Interval 0 stops it as well.
  t->SetInterval(0);
  clock.Advance(500);
  Pump();
  EXPECT_EQ(fired, 4);
  // The timer is set going again so that it is running when freed. The 500 that follow would show
  // a tick still reaching the dead timer.
  t->SetInterval(100);
  FreeObject(t);
  clock.Advance(500);
  Pump();
  EXPECT_EQ(fired, 4);
}

TEST_F(TExtCtrlsTest, ATimerFreeingItselfOrFailingInOnTimerDoesNoHarm) {
  TTestClock clock;
  TForm* f = NewForm();
  // Owned by the form, freed by its own handler: the form must not free it again.
  TTimer* self = NewObject<TTimer>(f);
  self->SetInterval(10);
  int selfFired = 0;
  self->OnTimer = [&](TObject* sender) {
    // Counted first, because freeing the timer also destroys the handler that is running, and
    // nothing captured by it may be used afterwards.
    ++selfFired;
    FreeObject(sender);
  };
  TTimer* failing = NewObject<TTimer>(f);
  failing->SetInterval(10);
  int failed = 0;
  failing->OnTimer = [&](TObject*) {
    ++failed;
    // The exception leaves the handler, and the code that called it has to catch it, show it and
    // keep the timer enabled.
    throw Exception(u"The timer's handler failed");
  };
  // Both timers are due in the first round. In the other two only the failing one is left, which
  // gives one call against three.
  for (int i = 0; i < 3; ++i) {
    clock.Advance(10);
    Pump();
  }
  EXPECT_EQ(selfFired, 1);
  // Only the failing timer is left, so the freed one took itself off its owner's list.
  EXPECT_EQ(f->ComponentCount(), 1);
  // The failure is shown each time and the timer goes on.
  EXPECT_EQ(failed, 3);
  // Stops the test before an entry that may not exist is read.
  ASSERT_EQ(Boxes.size(), 3u);
  // The handler's message has no full stop at its end, and the box adds one.
  EXPECT_EQ(Boxes[0], u"The timer's handler failed.");
}

}  // namespace
