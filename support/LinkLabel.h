#pragma once
// A windowless label whose caption is markup: bold, italic, underline,
// colours, clickable links, line and paragraph breaks and place holders
// that the program fills in at run time. The caption is parsed into a node
// tree once per change and drawn into an off-screen bitmap; a link changing
// state (hot, clicked, normal) is drawn again alone, without a repaint.

#include <functional>
#include <memory>

#include "support/ExControls.h"
#include "support/LinkLabelParser.h"
#include "support/LinkLabelRenderer.h"

// Declared with the standard controls: tlTop, tlCenter, tlBottom.
enum TTextLayout : uint8_t;

namespace support {

QM_EXCEPTION(ELinkLabelError, EAuxException)

inline constexpr const char16_t* SNodeNotFound = u"Unable to locate specified node";
inline constexpr const char16_t* STagNotFound = u"TAuxCustomLinkLabel.UpdateDynamicTag: Tag not found";

// LinkNumber counts the caption's links from 0 in document order; LinkText
// is the link's text as shown, LinkParam what follows "LINK=" in its tag.
using TLinkClickEvent =
    std::function<void(TObject* Sender, Integer LinkNumber, const String& LinkText, const String& LinkParam)>;
// Source (out) is the markup to show in the Number-th place holder.
using TDynamicTagInitEvent = std::function<void(TObject* Sender, String& Source, Integer Number)>;

class TAuxCustomLinkLabel : public TAuxExGraphicControl, public virtual IDynamicNodeHandler {
  QM_CLASS(TAuxCustomLinkLabel, TAuxExGraphicControl)
 public:
  explicit TAuxCustomLinkLabel(TComponent* owner);
  ~TAuxCustomLinkLabel() override;

  // These hide TControl's caption: the caption is markup, kept here.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  // The caption as lines, joined with CR LF when set.
  TStrings* Text() const;
  void SetText(TStrings* value);
  String GetText() override { return FCaption; }

  bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
  void SetTransparent(bool value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout value);
  TCursor LinkCursor() const { return FLinkCursor; }
  void SetLinkCursor(TCursor value) { FLinkCursor = value; }
  TColor LinkColor() const { return FRenderer->GetLinkColor(); }
  void SetLinkColor(TColor value);
  TColor LinkColorClicked() const { return FRenderer->GetLinkColorClicked(); }
  void SetLinkColorClicked(TColor value);
  TColor LinkColorHot() const { return FRenderer->GetLinkColorHot(); }
  void SetLinkColorHot(TColor value);
  TFontStyles LinkStyle() const { return FRenderer->GetLinkStyle(); }
  void SetLinkStyle(TFontStyles value);
  bool HotLinks() const { return FHotLinks; }
  void SetHotLinks(bool value) { FHotLinks = value; }
  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool value);
  Integer MarginWidth() const { return FMarginWidth; }
  void SetMarginWidth(Integer value);
  Integer MarginHeight() const { return FMarginHeight; }
  void SetMarginHeight(Integer value);
  // The parsed caption; the label owns it.
  TNodeTree* NodeTree() const { return FNodeTree.get(); }

  // The text of the Number-th (from 0) top-level place holder;
  // ELinkLabelError "Unable to locate specified node" when there is none.
  String GetDynamicTagContents(Integer number);
  // Shows source in the place holder numbered number; ELinkLabelError
  // "TAuxCustomLinkLabel.UpdateDynamicTag: Tag not found" when none is.
  void UpdateDynamicTag(Integer number, const String& source);

  void SupplyDynamicSource(String& source, TDynamicNode* node) override;

  TNotifyEvent OnCaptionChanged;
  TLinkClickEvent OnLinkClick;
  TDynamicTagInitEvent OnDynamicTagInit;

 protected:
  virtual Ref<IParser> CreateParser();
  virtual Ref<IRenderer> CreateRenderer();
  virtual void DoCaptionChanged();
  virtual void DoLinkClick(Integer linkNumber, const String& linkText, const String& linkParam);
  virtual void DoDynamicTagInit(String& source, Integer number);

  void Loaded() override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void MouseMove(TShiftState shift, Integer x, Integer y) override;
  void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void NotifyTextChanged() override;
  void NotifyFontChanged() override;
  void HandleMouseLeave(TControl* control) override;

 private:
  void SynchronizeRootAndFont();
  void ClearWordMeasurements();
  // The mouse position in the tree's coordinates.
  TPoint TreePoint(Integer x, Integer y) const;
  bool IsPointInLink(const TPoint& treePoint) const;
  TLinkNode* LinkAt(const TPoint& treePoint) const;
  TRect MarginRect();
  void ActivateLinkNodeAtPos(const TPoint& p, TLinkState state);
  void DeactivateActiveLinkNode();
  void DrawLinkAlone(TLinkNode* node);
  void EraseLinkBackground(TLinkNode* node);
  bool IsActiveLinkNodeClicked() const { return FActiveLinkNode && FActiveLinkNode->State() == lsClicked; }

  TOwned<TStringList> FText;
  Ref<IRenderer> FRenderer;
  TLinkNode* FActiveLinkNode = nullptr;  // borrowed from the tree
  bool FHotLinks = false;
  TCursor FLinkCursor = crHandPoint;
  bool FAutoHeight = true;
  Integer FMarginWidth = 0;
  Integer FMarginHeight = 0;
  TCursor FOriginalCursor = crDefault;
  Ref<IParser> FParser;
  TTextLayout FLayout;  // tlTop from the constructor
  String FCaption;
  std::unique_ptr<TNodeTree> FNodeTree;
};

}  // namespace support
