#pragma once
// The classes of the toolbar and menu framework, declared for headers that
// only hold pointers or references to them.

#include <cstdint>

namespace bars {

// Bar.h
class TqmObjectList;
class TqmBarManagerList;
class TqmBarItemList;
struct TqmBarItemClassRecord;
class TqmBarComponent;
class TqmBarComponentList;
class TqmBarGroup;
class TqmBarManagerCategories;
class TqmBarCategoryData;
class TqmBarKeyTipData;
struct TqmBarKeyTipInfo;
class TqmBarPersistent;
class TqmBarImageOptions;
class TqmBarManager;
class TCustomqmBarControl;
class TqmBarItem;
class TqmBarItemControl;
struct IqmBarSelectableItem;
struct IqmBarComponentListener;
struct IqmBarKeyTipWindowsManager;
struct IqmBarLinksOwner;
class TqmBarSeparator;
struct TqmBarPainterClassInfo;

// BarAccessibility.h
struct IqmBarAccessibilityHelper;
class TqmBarAccessibilityHelper;
class TqmBarNavigationController;
class TqmBarCustomHintViewInfo;
class TqmBarHintViewInfo;
class TqmBarHintWindow;

// BarItemLinks.h
class TqmBarItemLink;
class TqmBarItemLinks;
class TqmBarSubMenuControlItemLinks;

// BarPainter.h
struct TqmBarItemControlDrawParams;
struct TqmBarButtonLikeControlDrawParams;
class TqmBarPainter;

// BarToolbars.h
struct IqmBarListener;
class TqmDockRow;
class TqmBarDockControl;
class TqmDockControl;
class TqmBarControl;
class TqmBar;
class TqmBars;

}  // namespace bars
