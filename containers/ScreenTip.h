/*
 * Leads from a control or action with a linked tip to a measured and painted hint. The style finds
 * the tip through its links; the window keeps a view info, whose helper holds one view info per
 * band and draws through a painter that forwards to the look and feel. Ownership runs downwards: a
 * repository owns its tips, fonts and standard footer, a tip its three bands, a style its links.
 * Pointers back up or across, such as band to tip or link to control, are borrowed, so links
 * depend on being told when their targets go.
 */
#pragma once
// Screen tips: rich tooltips of a header, a description and a footer band,
// kept in a repository component with the band fonts and a standard
// footer; the hint style that links controls and actions to them; and how
// they are measured, painted and shown in their hint window.

#include <array>
#include <vector>

#include "containers/CustomHint.h"
#include "containers/Forward.h"
#include "kit/core/Classes.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Graphics.h"

namespace containers {

class TqmScreenTip;
class TqmScreenTipRepository;
class TqmScreenTipStyle;

// The values double as indexes into FBands and FFonts, so they must stay 0, 1 and 2 without gaps.
// A fourth band type needs both arrays and the Count of the set enlarged with it.
enum TqmScreenTipBandType : uint8_t { stbHeader, stbDescription, stbFooter };
enum TqmScreenTipBandTextAlign : uint8_t { stbtaLeft, stbtaRight };

}  // namespace containers

// The namespace is closed around this because the specialization has to stand at global scope,
// beside its template. It must also come before the first TSet of this enum, or the general
// template would be used for it.
template <>
struct TSetTraits<containers::TqmScreenTipBandType> {
  static constexpr int Count = 3;
};

namespace containers {

using TqmScreenTipRepositoryFonts = TSet<TqmScreenTipBandType>;
// The names carry no values of their own and follow the order of the enumerators, so a change in
// one list has to be made in the other.
QM_ENUM_INFO(TqmScreenTipBandType, "TqmScreenTipBandType", {"stbHeader", "stbDescription", "stbFooter"})
QM_ENUM_INFO(TqmScreenTipBandTextAlign, "TqmScreenTipBandTextAlign", {"stbtaLeft", "stbtaRight"})
QM_SET_INFO(TqmScreenTipRepositoryFonts, "TqmScreenTipRepositoryFonts")

// The band text colour that the painter's colours replace.
constexpr TColor kScreenTipDefaultTextColor = 0x004C4C4C;

// Common base of the bands inside a tip and of the footer that a repository shares out. It holds
// the content and leaves the choice of font to BandFont in the descendants, so the measuring and
// painting code can take either kind without knowing where the band lives.
class TqmCustomScreenTipBand : public TPersistent {
  QM_CLASS(TqmCustomScreenTipBand, TPersistent)
 public:
  explicit TqmCustomScreenTipBand(TqmScreenTipBandType ABandType);
  void Assign(TPersistent* Source) override;
  virtual void BandChanged();
  virtual TFont* BandFont() = 0;
  virtual bool IsDefaultTextColor();
  bool HasGlyph() const;
  // Text or a glyph, or the header of a hint with text.
  bool IsVisible(const String& AHintText) const;

  TqmScreenTipBandType BandType() const { return FBandType; }
  // The band remains the owner of the bitmap; a caller may look at it or change it but must not
  // free it.
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  bool GlyphFixedWidth() const { return FGlyphFixedWidth; }
  void SetGlyphFixedWidth(bool Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TqmScreenTipBandTextAlign TextAlign() const { return FTextAlign; }
  void SetTextAlign(TqmScreenTipBandTextAlign Value);

  TNotifyEvent OnChange;

 private:
  // There is no setter for this: a tip looks its bands up by type, so a band that changed type
  // would sit in the wrong slot of FBands.
  TqmScreenTipBandType FBandType;
  TOwned<TBitmap> FGlyph;
  String FText;
  TqmScreenTipBandTextAlign FTextAlign = stbtaRight;
  bool FGlyphFixedWidth = true;
};

class TqmScreenTipBand : public TqmCustomScreenTipBand {
  QM_CLASS(TqmScreenTipBand, TqmCustomScreenTipBand)
 public:
  TqmScreenTipBand(TqmScreenTip* AScreenTip, TqmScreenTipBandType ABandType);
  TFont* BandFont() override;
  TqmScreenTip* ScreenTip() const { return FScreenTip; }

 protected:
  TPersistent* GetOwner() override;

 private:
  TqmScreenTip* FScreenTip;  // borrowed: it owns the band
};

// The standard footer belongs to no single tip, so it reaches its font through the repository. A
// tip with UseStandardFooter set can show it in place of its own footer.
class TqmScreenTipFooterBand : public TqmCustomScreenTipBand {
  QM_CLASS(TqmScreenTipFooterBand, TqmCustomScreenTipBand)
 public:
  explicit TqmScreenTipFooterBand(TqmScreenTipRepository* ARepository);
  TFont* BandFont() override;
  TqmScreenTipRepository* Repository() const { return FRepository; }

 private:
  TqmScreenTipRepository* FRepository;  // borrowed: it owns the band
};

class TqmScreenTipCollection;

// A component that also sits in its repository's collection. The bands are held by value of their
// type and filled by copying, so the tip, not its callers, decides how long a band lives.
class TqmScreenTip : public kit::TwkComponentCollectionItem {
  QM_CLASS(TqmScreenTip, kit::TwkComponentCollectionItem)
 public:
  explicit TqmScreenTip(TComponent* AOwner);
  ~TqmScreenTip() override;
  void Assign(TPersistent* Source) override;
  void SetName(const String& Value) override;
  kit::TwkComponentCollection* CollectionOfParent(TComponent* AParent) override;
  String DisplayName() override;
  // A tip is read as a child of its repository, so the reader must hand it
  // its parent before it is in any collection.
  bool HasParent() override { return true; }

  TqmScreenTipCollection* OwnerCollection() const;
  TqmScreenTipRepository* Repository() const;
  // Width, or 318 with a description glyph and 210 without, at the screen's dpi.
  virtual Integer GetWidth();
  // The result has the base type because the footer may be the repository's standard one, a
  // TqmScreenTipFooterBand, and not one of the tip's own bands. Either way it is borrowed.
  TqmCustomScreenTipBand* GetBandForCalculation(Integer AIndex);

  // AType is used directly as the array index, so it must be one of the three enumerators.
  TqmScreenTipBand* Band(TqmScreenTipBandType AType) const { return FBands[AType].get(); }
  TqmScreenTipBand* Header() const { return Band(stbHeader); }
  // Copies into the existing band and does not swap the object, so a view info that points at the
  // band stays valid. The setters for the description and the footer work the same way.
  void SetHeader(TqmScreenTipBand* Value) { Header()->Assign(Value); }
  TqmScreenTipBand* Description() const { return Band(stbDescription); }
  void SetDescription(TqmScreenTipBand* Value) { Description()->Assign(Value); }
  TqmScreenTipBand* Footer() const { return Band(stbFooter); }
  void SetFooter(TqmScreenTipBand* Value) { Footer()->Assign(Value); }
  bool UseHintAsHeader() const { return FUseHintAsHeader; }
  void SetUseHintAsHeader(bool Value) { FUseHintAsHeader = Value; }
  bool UseStandardFooter() const { return FUseStandardFooter; }
  void SetUseStandardFooter(bool Value) { FUseStandardFooter = Value; }
  Integer Width() const { return FWidth; }
  // A negative width (from form data) counts as none.
  void SetWidth(Integer Value) { FWidth = Value > 0 ? Value : 0; }

 private:
  std::array<TOwned<TqmScreenTipBand>, 3> FBands;
  bool FUseHintAsHeader = false;
  bool FUseStandardFooter = false;
  Integer FWidth = 0;
};

class TqmScreenTipCollection : public kit::TwkComponentCollection {
  QM_CLASS(TqmScreenTipCollection, kit::TwkComponentCollection)
 public:
  // AItemClass must be TqmScreenTip or a descendant of it, because Add and Items cast what the
  // base collection returns without looking at its class.
  TqmScreenTipCollection(TComponent* AParentComponent, TClass AItemClass);
  TqmScreenTip* Add() { return static_cast<TqmScreenTip*>(kit::TwkComponentCollection::Add()); }
  TqmScreenTip* Items(Integer AIndex) const {
    return static_cast<TqmScreenTip*>(kit::TwkComponentCollection::Items(AIndex));
  }
  TqmScreenTipRepository* Repository() const { return FRepository; }

 protected:
  String ItemClassNamePrefix() override { return u"Tqm"; }

 private:
  TqmScreenTipRepository* FRepository;  // borrowed: it owns the collection
};

// Gives its tips common band fonts and a common footer. FAssignedFonts records which of the three
// fonts count as set by the user of the component; the Stored tests at the end of the class answer
// from these marks.
class TqmScreenTipRepository : public TComponent {
  QM_CLASS(TqmScreenTipRepository, TComponent)
 public:
  explicit TqmScreenTipRepository(TComponent* AOwner);
  ~TqmScreenTipRepository() override;
  void Assign(TPersistent* Source) override;
  // The writing side of the parent link: a tip reports that it has a parent, and the repository
  // lists it here so that the writer puts it inside the repository.
  void GetChildren(const std::function<void(TComponent* Child)>& Proc, TComponent* Root) override;
  virtual TFont* GetBandFont(TqmScreenTipBandType ABandType);

  TqmScreenTipRepositoryFonts AssignedFonts() const { return FAssignedFonts; }
  // Changes the marks alone. The font objects keep their attributes, so marking a font neither
  // resets nor copies it.
  void SetAssignedFonts(TqmScreenTipRepositoryFonts Value) { FAssignedFonts = Value; }
  TqmScreenTipCollection* Items() const { return FItems.get(); }
  void SetItems(TqmScreenTipCollection* Value) { FItems->Assign(Value); }
  TFont* Font(TqmScreenTipBandType AType) const { return FFonts[AType].get(); }
  TFont* HeaderFont() const { return Font(stbHeader); }
  // Copies the attributes into the owned font, which keeps its identity; a pointer obtained from
  // HeaderFont earlier still refers to the current font.
  void SetHeaderFont(TFont* Value) { Font(stbHeader)->Assign(Value); }
  TFont* DescriptionFont() const { return Font(stbDescription); }
  void SetDescriptionFont(TFont* Value) { Font(stbDescription)->Assign(Value); }
  TFont* FooterFont() const { return Font(stbFooter); }
  void SetFooterFont(TFont* Value) { Font(stbFooter)->Assign(Value); }
  bool ShowDescription() const { return FShowDescription; }
  void SetShowDescription(bool Value) { FShowDescription = Value; }
  TqmScreenTipFooterBand* StandardFooter() const { return FStandardFooter.get(); }
  void SetStandardFooter(TqmScreenTipFooterBand* Value) { FStandardFooter->Assign(Value); }

 private:
  // Common end of the three handlers below. A change event brings just its sender, so there is one
  // handler per font to add the band type that goes with it.
  void FontChanged(TqmScreenTipBandType AType);
  void HeaderFontChanged(TObject*) { FontChanged(stbHeader); }
  void DescriptionFontChanged(TObject*) { FontChanged(stbDescription); }
  void FooterFontChanged(TObject*) { FontChanged(stbFooter); }
  // A font is stored by its mark, not by comparison with a default. With FAssignedFonts holding
  // stbHeader alone, this answers true and the two tests below answer false.
  bool IsHeaderFontStored() const { return FAssignedFonts.Contains(stbHeader); }
  bool IsDescriptionFontStored() const { return FAssignedFonts.Contains(stbDescription); }
  bool IsFooterFontStored() const { return FAssignedFonts.Contains(stbFooter); }

  TqmScreenTipRepositoryFonts FAssignedFonts;
  std::array<TOwned<TFont>, 3> FFonts;
  TOwned<TqmScreenTipCollection> FItems;
  bool FShowDescription = true;
  TOwned<TqmScreenTipFooterBand> FStandardFooter;
  TOwned<TFont> FSystemFont;
};

// ---------------------------------------------------------------------------
// Links and the style

class TqmCustomScreenTipLink : public TCollectionItem {
  QM_CLASS(TqmCustomScreenTipLink, TCollectionItem)
 public:
  // The default argument allows a link outside any collection. Such a link has no links collection
  // through which a style could be reached.
  explicit TqmCustomScreenTipLink(TCollection* ACollection = nullptr) : TCollectionItem(ACollection) {}
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;
  TComponent* Component() const { return FComponent; }
  void SetComponent(TComponent* Value);
  TqmScreenTip* ScreenTip() const { return FScreenTip; }
  void SetScreenTip(TqmScreenTip* Value);
  // The links' owner is told when either goes and clears it here.
  void ComponentGone(TComponent* AComponent);

 private:
  TComponent* NotifiedOwner() const;
  TComponent* FComponent = nullptr;   // borrowed, free-notified through the style's controller
  TqmScreenTip* FScreenTip = nullptr;  // borrowed, likewise
};

class TqmScreenTipLink : public TqmCustomScreenTipLink {
  QM_CLASS(TqmScreenTipLink, TqmCustomScreenTipLink)
 public:
  using TqmCustomScreenTipLink::TqmCustomScreenTipLink;
  // Null covers two cases, an empty link and a component that is not a TControl. SetControl
  // accepts controls alone, but the inherited SetComponent takes any component, which is why the
  // cast has to be a checked one.
  TControl* Control() const { return dynamic_cast<TControl*>(Component()); }
  void SetControl(TControl* Value) { SetComponent(Value); }
};

class TqmScreenTipActionLink : public TqmCustomScreenTipLink {
  QM_CLASS(TqmScreenTipActionLink, TqmCustomScreenTipLink)
 public:
  using TqmCustomScreenTipLink::TqmCustomScreenTipLink;
  // Checked for the same reason as the control of a TqmScreenTipLink: null means no component or
  // one that is not an action.
  TBasicAction* Action() const { return dynamic_cast<TBasicAction*>(Component()); }
  void SetAction(TBasicAction* Value) { SetComponent(Value); }
};

// Both kinds of link share the search and the tie to the style here. The descendants' constructors
// fix the item class, and that alone makes the unchecked casts in their Add methods valid.
class TqmCustomScreenTipLinks : public TCollection {
  QM_CLASS(TqmCustomScreenTipLinks, TCollection)
 public:
  TqmCustomScreenTipLinks(TqmScreenTipStyle* AScreenTipStyle, TClass AItemClass)
      : TCollection(AItemClass), FScreenTipStyle(AScreenTipStyle) {}
  TqmScreenTipStyle* ScreenTipStyle() const { return FScreenTipStyle; }
  // The first link whose component or screen tip is AComponent.
  TqmCustomScreenTipLink* FindLink(TComponent* AComponent) const;
  TqmCustomScreenTipLink* Link(Integer AIndex) const { return static_cast<TqmCustomScreenTipLink*>(Items(AIndex)); }

 protected:
  TPersistent* GetOwner() override;

 private:
  TqmScreenTipStyle* FScreenTipStyle;  // borrowed: it owns the links
};

class TqmScreenTipLinks : public TqmCustomScreenTipLinks {
  QM_CLASS(TqmScreenTipLinks, TqmCustomScreenTipLinks)
 public:
  explicit TqmScreenTipLinks(TqmScreenTipStyle* AStyle)
      : TqmCustomScreenTipLinks(AStyle, TqmScreenTipLink::StaticClass()) {}
  TqmScreenTipLink* Add() { return static_cast<TqmScreenTipLink*>(TCollection::Add()); }
  TqmScreenTip* FindScreenTipByControl(TControl* AControl) const;
};

class TqmScreenTipActionLinks : public TqmCustomScreenTipLinks {
  QM_CLASS(TqmScreenTipActionLinks, TqmCustomScreenTipLinks)
 public:
  explicit TqmScreenTipActionLinks(TqmScreenTipStyle* AStyle)
      : TqmCustomScreenTipLinks(AStyle, TqmScreenTipActionLink::StaticClass()) {}
  TqmScreenTipActionLink* Add() { return static_cast<TqmScreenTipActionLink*>(TCollection::Add()); }
  TqmScreenTip* FindScreenTipByAction(TBasicAction* AAction) const;
};

// An object that implements this can supply an action, a tip and a shortcut text itself. The
// shortcut is returned through the reference argument, the other two as results.
struct IqmScreenTipProvider : virtual IInterface {
  QM_IID(IqmScreenTipProvider, "{1479340F-AA1B-4A8E-B136-87E3B5CA3D36}")
  virtual TBasicAction* ProvideAction() = 0;
  virtual TqmScreenTip* ProvideScreenTip() = 0;
  virtual void ProvideShortCut(String& AShortCut) = 0;
};

using TqmOnGetScreenTip = std::function<void(TObject* Sender, TqmScreenTip*& AScreenTip)>;

// Entry point for hints. StyleShowHint takes the text, the permission to show and the hint info by
// reference, so it can change all three, and GetHintWindowClass names the window that will show
// the result. ComponentRemoved brings the news that a component has gone; the links need it, since
// they keep plain pointers to controls, actions and tips.
class TqmScreenTipStyle : public TwkCustomHintStyle {
  QM_CLASS(TqmScreenTipStyle, TwkCustomHintStyle)
 public:
  explicit TqmScreenTipStyle(TPersistent* AOwner);
  ~TqmScreenTipStyle() override;
  void Assign(TPersistent* Source) override;
  void StyleShowHint(String& HintStr, bool& CanShow, THintInfo& HintInfo) override;
  void ComponentRemoved(TComponent* AComponent) override;
  TClass GetHintWindowClass() override;

  // With AHint left empty, a header that has neither text nor a glyph does not count as visible; a
  // hint with text makes the same header visible.
  void ShowScreenTip(Integer X, Integer Y, TqmScreenTip* AScreenTip, const String& AHint = String());
  TRect GetScreenTipBounds(TqmScreenTip* AScreenTip, const String& AHint = String());
  // The screen tip for a control and the text of its action's shortcut.
  bool FindScreenTip(TControl* AControl, TqmScreenTip*& AScreenTip, String& AShortCut);

  TqmScreenTipLinks* ScreenTipLinks() const { return FScreenTipLinks.get(); }
  void SetScreenTipLinks(TqmScreenTipLinks* Value) { FScreenTipLinks->Assign(Value); }
  TqmScreenTipActionLinks* ScreenTipActionLinks() const { return FScreenTipActionLinks.get(); }
  void SetScreenTipActionLinks(TqmScreenTipActionLinks* Value) { FScreenTipActionLinks->Assign(Value); }
  TComponent* OwnerComponent() const;

 private:
  TOwned<TqmScreenTipLinks> FScreenTipLinks;
  TOwned<TqmScreenTipActionLinks> FScreenTipActionLinks;
};

// ---------------------------------------------------------------------------
// Layout, painting and the window

class TqmScreenTipPainter : public TObject {
  QM_CLASS(TqmScreenTipPainter, TObject)
 public:
  // APainter must not be null and must outlive this object, because the methods below call it
  // directly. They are virtual so that a descendant can change one colour or drawing step and
  // leave the others to the look and feel.
  explicit TqmScreenTipPainter(kit::TwkCustomLookAndFeelPainter* APainter) : FPainter(APainter) {}
  virtual TColor GetDescriptionTextColor() { return FPainter->ScreenTipGetDescriptionTextColor(); }
  virtual Integer GetFooterLineSize() { return FPainter->ScreenTipGetFooterLineSize(); }
  virtual TColor GetTitleTextColor() { return FPainter->ScreenTipGetTitleTextColor(); }
  virtual void DrawBackground(kit::TwkCanvas* ACanvas, const TRect& R) { FPainter->ScreenTipDrawBackground(ACanvas, R); }
  virtual void DrawFooterLine(kit::TwkCanvas* ACanvas, const TRect& R) { FPainter->ScreenTipDrawFooterLine(ACanvas, R); }

 private:
  kit::TwkCustomLookAndFeelPainter* FPainter;  // borrowed: the look and feel's
};

// Measures and paints one band for one hint text and shortcut. Height depends on the width that
// wrapped text is given, so GetHeight asks for a width, and Calculate asks for the top edge
// because the bands are stacked under one another.
class TqmScreenTipBandViewInfo : public TObject {
  QM_CLASS(TqmScreenTipBandViewInfo, TObject)
 public:
  TqmScreenTipBandViewInfo(TqmCustomScreenTipBand* ABand, const String& AShortCut, const String& AHintText);
  void Calculate(TCanvas* ACanvas, TqmScreenTipPainter* APainter, Integer AWidth, Integer ATop);
  Integer GetHeight(TCanvas* ACanvas, Integer AWidth, TqmScreenTipPainter* APainter);
  // The width the band needs on one line (header and footer).
  Integer GetNaturalWidth(TCanvas* ACanvas, TqmScreenTipPainter* APainter);
  // Passes this hint's own text to the band. For a non-empty FHintText, an empty header is visible
  // while an empty description or footer is not.
  bool IsVisible() const { return FBand->IsVisible(FHintText); }
  Integer HorizontalIndent() const;
  Integer VerticalIndent(TqmScreenTipPainter* APainter) const;
  Integer GlyphColumnWidth() const;
  // One source of flags for measuring and for drawing. If the two broke lines differently, the
  // drawn text would no longer match its measured bounds.
  UINT TextFlags(bool ADrawing) const;
  String BandText() const;
  void Paint(kit::TwkCanvas* ACanvas, TqmScreenTipPainter* APainter);

  TqmCustomScreenTipBand* Band() const { return FBand; }
  const TRect& Bounds() const { return FBounds; }
  const TRect& GlyphBounds() const { return FGlyphBounds; }
  const TSize& GlyphSize() const { return FGlyphSize; }
  const TRect& TextBounds() const { return FTextBounds; }
  const TSize& TextSize() const { return FTextSize; }

 private:
  void CalculateGlyphSize();
  void CalculateTextSize(TCanvas* ACanvas, Integer AWidth);

  TqmCustomScreenTipBand* FBand;  // borrowed: the screen tip's or the repository's
  // The rectangles and sizes start at zero and mean something after the band has been measured,
  // not before.
  TRect FBounds{};
  TRect FGlyphBounds{};
  TSize FGlyphSize{};
  String FHintText;
  String FShortCut;
  TRect FTextBounds{};
  TSize FTextSize{};
};

class TqmScreenTipViewInfoHelper : public TqmCustomHintViewInfoHelper {
  QM_CLASS(TqmScreenTipViewInfoHelper, TqmCustomHintViewInfoHelper)
 public:
  TqmScreenTipViewInfoHelper(TqmScreenTip* AScreenTip, const String& AShortCut, const String& AHintText,
                             TqmScreenTipPainter* APainter);
  void Calculate(TCanvas* ACanvas) override;
  void Paint(TCanvas* ACanvas) override;
  TqmScreenTipBandViewInfo* BandViewInfos(Integer AIndex) const;
  Integer BandViewInfosCount() const { return static_cast<Integer>(FBandViewInfos.size()); }
  TqmScreenTip* ScreenTip() const { return FScreenTip; }

 protected:
  // The place for a descendant to put in its own band view info. By the rules of C++, a call made
  // while this class's constructor runs would still reach this version and not the override.
  virtual TqmScreenTipBandViewInfo* CreateBandViewInfo(TqmCustomScreenTipBand* ABand);

 private:
  TqmScreenTipPainter* FPainter;  // borrowed: the view info's
  TqmScreenTip* FScreenTip;        // borrowed
  String FHintText;
  String FShortCut;
  std::vector<TOwned<TqmScreenTipBandViewInfo>> FBandViewInfos;
};

class TqmScreenTipViewInfo : public TqmCustomHintViewInfo {
  QM_CLASS(TqmScreenTipViewInfo, TqmCustomHintViewInfo)
 public:
  TqmScreenTipViewInfo(TqmScreenTip* AScreenTip, const String& AShortCut, const String& AHint,
                       kit::TwkCustomLookAndFeelPainter* APainter);

 protected:
  // Needs the members below, and these are constructed after the base class. It can therefore not
  // serve a call from the base constructor.
  TqmCustomHintViewInfoHelper* CreateHelper() override;

 private:
  // Kept by value, so the view info does not depend on the caller's strings staying alive until
  // the helper is made.
  String FHint;
  // Destroyed before the base class part, so a helper that the base still holds at that point must
  // not use the painter in its destructor.
  TOwned<TqmScreenTipPainter> FPainter;
  TqmScreenTip* FScreenTip;  // borrowed
  String FShortCut;
};

// Gives a plain hint, with no tip behind it, the look of a screen tip. Text and cursor position go
// to the base helper; the overrides adjust painting, text rectangle, size and text colour.
class TqmScreenTipLikeHintViewInfoHelper : public TqmHintViewInfoHelper {
  QM_CLASS(TqmScreenTipLikeHintViewInfoHelper, TqmHintViewInfoHelper)
 public:
  TqmScreenTipLikeHintViewInfoHelper(const String& AHint, const String& AShortCut, const TPoint& ACursorPos,
                                     TqmScreenTipPainter* APainter)
      : TqmHintViewInfoHelper(AHint, AShortCut, ACursorPos), FPainter(APainter) {}
  void Paint(TCanvas* ACanvas) override;
  TRect GetTextRect() override;

 protected:
  void AdjustHintSize(TSize& ASize) override;
  void SetHintTextColor(TCanvas* ACanvas) override;

 private:
  TqmScreenTipPainter* FPainter;  // borrowed: the view info's
};

// Stands in for TqmScreenTipViewInfo when there is a hint text but no tip. Both share a base
// class, so the window can hold either one in FViewInfo. The cursor position is stored because the
// helper wants it when it is created.
class TqmScreenTipLikeHintViewInfo : public TqmCustomHintViewInfo {
  QM_CLASS(TqmScreenTipLikeHintViewInfo, TqmCustomHintViewInfo)
 public:
  TqmScreenTipLikeHintViewInfo(kit::TwkCustomLookAndFeelPainter* APainter, const TPoint& ACursorPos,
                               const String& AShortCut, const String& AHint);

 protected:
  TqmCustomHintViewInfoHelper* CreateHelper() override;

 private:
  TPoint FCursorPos;
  String FHint;
  TOwned<TqmScreenTipPainter> FPainter;
  String FShortCut;
};

// Owns the view info of the hint it shows. The tip itself is lent to it just for the length of a
// call.
class TqmScreenTipWindow : public TwkCustomHintWindow {
  QM_CLASS(TqmScreenTipWindow, TwkCustomHintWindow)
 public:
  explicit TqmScreenTipWindow(TComponent* AOwner);
  ~TqmScreenTipWindow() override;
  TRect CalcHintRect(Integer AMaxWidth, const String& AHint, void* AData) override;
  void MakeBoundsVisibleOnDesktop(TRect& ARect) override;
  void ShowHint(Integer X, Integer Y, const String& ACaption, const String& AHint, Integer AMaxWidth) override;
  bool IsScreenTip() override { return true; }
  void WndProc(TMessage& Message) override;

  TqmScreenTip* ScreenTip() const { return FScreenTip; }
  // Stores the pointer and asks for no notice of the tip's end, so the caller has to set it before
  // the call that uses it and clear it again before the tip can be freed.
  void SetScreenTip(TqmScreenTip* Value) { FScreenTip = Value; }
  TqmCustomHintViewInfo* ViewInfo() const { return FViewInfo.get(); }

 protected:
  void Paint() override;
  void UpdateWindowShape() override;
  bool HasWindowShape() override { return true; }

 private:
  Integer FBorderWidth = 1;
  TqmScreenTip* FScreenTip = nullptr;  // borrowed, only during one call
  TOwned<TqmCustomHintViewInfo> FViewInfo;
};

void InitializeScreenTipUnit();
void FinalizeScreenTipUnit();

}  // namespace containers
