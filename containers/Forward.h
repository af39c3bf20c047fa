#pragma once
// The classes of the containers library, declared for headers that only
// hold pointers or references to them.

#include <cstdint>

namespace containers {

// PC.h
class TwkTab;
class TwkPCNewButton;
class TwkTabs;
class TwkPCButton;
class TwkPCButtons;
class TwkPCCustomButtons;
class TwkPCImageList;
class TwkTabSlants;
class TwkCustomTabControlProperties;
struct IwkControlComponentState;
struct IwkTabControl;
class TwkCustomTabControlViewInfo;
class TwkPCCustomElementViewInfo;
class TwkPCCustomButtonViewInfo;
class TwkPCCustomTabButtonViewInfo;
class TwkPCTabButtonViewInfo;
class TwkPCTabCloseButtonViewInfo;
class TwkPCCustomHeaderButtonViewInfo;
class TwkPCHeaderButtonViewInfo;
class TwkPCNavigatorButtonViewInfo;
class TwkPCButtonViewInfos;
class TwkTabViewInfo;
class TwkPCNewButtonViewInfo;
class TwkTabsViewInfo;
class TwkPCCustomPainter;
class TwkCustomTabControlHitTest;
class TwkCustomTabControlController;
class TwkCustomTabControl;

// PCGoDialog.h
class TwkPCCustomGoDialog;
class TwkPCGoDialog;
class TwkPCCustomInternalPopupMenu;
class TwkPCInternalPopupMenu;

// PCPaintersFactory.h
struct TwkPCPainterClassRecord;
class TwkPCPaintersFactory;

// Styles.h
class TwkCustomStyle;
class TwkStyle;
class TwkCustomStylesItem;
class TwkCustomStyles;
class TwkCustomStyleSheet;
class TwkStyleRepository;
struct IwkStyleChangeListener;

// Fading.h
class TqmFadingOptions;
class TqmFadingElement;
class TqmFader;
class TqmFadingObjectHelper;
struct IqmFadingObject;
struct IqmFadingObjectFadingOptions;

// Accessibility.h
class TwkAccessibilityHelper;
struct IwkAccessibilityHelper;

}  // namespace containers
