#pragma once
// Draws a link label's node tree through a text handler: the font style and
// colour of every run follow from the style, colour and link nodes above it.
// A full pass draws the whole caption; a node pass draws one link again in
// the colour of its state, from the word measurements of the last pass.

#include "support/LinkLabelTextHandler.h"

namespace support {

struct IRenderer : virtual IInterface {
  virtual TColor GetLinkColor() = 0;
  virtual void SetLinkColor(TColor value) = 0;
  virtual TColor GetLinkColorClicked() = 0;
  virtual void SetLinkColorClicked(TColor value) = 0;
  virtual TColor GetLinkColorHot() = 0;
  virtual void SetLinkColorHot(TColor value) = 0;
  virtual TFontStyles GetLinkStyle() = 0;
  virtual void SetLinkStyle(TFontStyles value) = 0;
  // The root starts at rect's top left; afterwards the root knows the
  // rectangles of its links.
  virtual void RenderTree(TCanvas* canvas, const TRect& rect, TNodeTree* tree) = 0;
  virtual void RenderNode(TCanvas* canvas, const TRect& rect, TAreaNode* node) = 0;
  // The height of the text of the last pass.
  virtual Integer GetTextHeight() = 0;
};

class TDefaultRenderer : public TInterfacedObject, public virtual IStartingPosObserver, public virtual IRenderer {
  QM_CLASS(TDefaultRenderer, TInterfacedObject)
 public:
  TColor GetLinkColor() override { return FLinkColor; }
  void SetLinkColor(TColor value) override { FLinkColor = value; }
  TColor GetLinkColorClicked() override { return FLinkColorClicked; }
  void SetLinkColorClicked(TColor value) override { FLinkColorClicked = value; }
  TColor GetLinkColorHot() override { return FLinkColorHot; }
  void SetLinkColorHot(TColor value) override { FLinkColorHot = value; }
  TFontStyles GetLinkStyle() override { return FLinkStyle; }
  void SetLinkStyle(TFontStyles value) override { FLinkStyle = value; }

  void RenderTree(TCanvas* canvas, const TRect& rect, TNodeTree* tree) override;
  void RenderNode(TCanvas* canvas, const TRect& rect, TAreaNode* node) override;
  Integer GetTextHeight() override { return FTextHeight; }
  void StartingPosUpdated(Integer x, Integer y, TAreaNode* node) override;

 protected:
  virtual void DoRenderNode(TAreaNode* node, TFontStyles styles, TColor color);
  // The link markers of a link node's colour become the link colours.
  virtual TColor TranslateColor(TColor color);

 private:
  TColor FLinkColor = 0;
  TColor FLinkColorClicked = 0;
  TColor FLinkColorHot = 0;
  TFontStyles FLinkStyle;
  Ref<ITextHandler> FTextHandler;  // only during a pass
  Integer FTextHeight = 0;
};

}  // namespace support
