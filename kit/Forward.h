#pragma once
// The classes of the component base, declared for headers that only hold
// pointers or references to them.

namespace kit {

// core/Core.h
class EqmException;
class TqmUnitsLoader;
struct TqmResString;
struct IqmLocalizerListener;
class TqmProductResourceStrings;
class TqmResourceStringsRepository;

// core/CoreClasses.h
class TwkIUnknownObject;
class TwkInterfacedPersistent;
class TwkOwnedPersistent;
class TwkFreeNotificator;
class TwkDoublyLinkedObject;
class TwkDoublyLinkedObjectList;

// core/Classes.h
class TwkObjectList;
class TwkEventHandlerCollection;
class TwkRegisteredClassListItemData;
class TwkRegisteredClassList;
class TwkRegisteredClasses;
class TwkObjectLink;
class TwkStringList;
class TwkInterfacedCollectionItem;
class TwkOwnedInterfacedCollection;
class TwkTimer;
class TwkComponent;
class TwkScalableComponent;
class TwkComponentCollectionItem;
class TwkComponentCollection;
class TwkComponentList;

// core/Geometry.h
class TwkGeometryObject;
class TwkRect;
class TwkSize;

// core/ThemeManager.h
class TqmThemeChangedNotificator;

// graphics/Graphics.h
class TwkRegion;
class TwkCanvas;
class TwkScreenCanvas;
class TwkPaintCanvas;
class TwkBitmap;
class TwkBitmap32;
class TwkAlphaBitmap;
class TwkColorList;
struct TwkViewParams;
struct TwkHatchData;

// core/LookAndFeels.h
class TwkLookAndFeel;
class TwkLookAndFeelController;
class TwkSystemPaletteChangedNotifier;
class TwkSystemPaletteChangedListener;
struct IwkLookAndFeelNotificationListener;
struct IwkLookAndFeelContainer;

// painters/LookAndFeelPainters.h
class TwkCustomLookAndFeelPainter;
class TwkStandardLookAndFeelPainter;
class TwkFlatLookAndFeelPainter;
class TwkUltraFlatLookAndFeelPainter;
class TwkOffice11LookAndFeelPainter;
class TwkWinXPLookAndFeelPainter;
class TwkLookAndFeelPaintersManager;
class TwkRadioButtonImageList;
struct IwkLookAndFeelPainterListener;

// graphics/GraphicsImageList.h
class TwkImageInfo;
class TwkImageInfoItem;
class TwkImageInfoCollection;
class TwkImageList;

// controls/Controls.h
class TwkMessageWindow;
class TwkSystemController;
class TqmSystemInfo;
struct IqmSystemInfoListener;
class TqmMessagesController;
class TwkDesignController;
struct IwkMouseTrackingCaller;
struct IwkMouseTrackingCaller2;
struct IwkPopupMenu;
class TwkWindowProcLinkedObject;
class TwkWindowProcController;

// controls/ControlsPopup.h
class TwkPopupWindow;
class TwkCustomDragImage;
class TwkDragImage;
class TwkDragAndDropArrow;

// controls/ScrollBar.h
struct TwkScrollBarState;
class TwkScrollBarViewInfo;
class TwkScrollBar;

}  // namespace kit
