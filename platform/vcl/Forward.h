/*
 * Gives headers the class and record names they need for pointers and references, so that two
 * headers can name each other's types without including each other. Each type stays incomplete
 * until the header named above its group is included. Until then code can't derive from it, hold
 * it by value, reach its members or convert its pointer to a base class pointer. The enum among
 * the names can be used by value at once, because its underlying type is fixed here.
 */
#pragma once
// Forward declarations of the class library's classes and of the records
// its messages and events carry, for headers that need only a pointer or a
// reference. The kinds its units share are complete in UITypes.h.

#include <cstdint>

// ActnCtrls.h
class TCustomButtonControl;
class TCustomActionToolBar;
class TActionToolBar;

// ActnList.h
class TContainedAction;
class TShortCutList;
class TCustomAction;
class TAction;
class TCustomActionList;
class TActionList;
class TActionLink;
class TControlActionLink;

// ActnMan.h
class TActionClientItem;
class TActionClients;
class TActionBarItem;
class TActionBars;
class TActionManager;
class TCustomActionControl;
class TCustomActionBar;

// ActnMenus.h
class TCustomMenuButton;
class TCustomActionMainMenuBar;
class TActionMainMenuBar;

// Clipbrd.h
class EClipboardException;
class TClipboard;

// ComCtrls.h
class TStatusPanel;
class TStatusPanels;
class TStatusBar;
class TCustomTabControl;
class TTabControl;
class TTabSheet;
class TPageControl;
class TToolButtonActionLink;
class TToolButton;
class TToolBar;

// Controls.h
enum TAlignment : uint8_t;
// The keyword, struct or class, should match the one in the definition: C++ accepts either, but
// the Microsoft ABI encodes it in mangled names, so a mismatch can end in unresolved symbols at
// link time.
struct TMessage;
struct TDragRec;
class TSizeConstraints;
class TLifeToken;
class TControl;
struct TCreateParams;
class TWinControl;
class TControlCanvas;
class TCustomControl;
class TGraphicControl;
class TDragImageList;
class TDragObject;
class TBaseDragControlObject;
class TDragControlObject;
class TCustomHintWindow;
class THintWindow;

// Dialogs.h
class EDialogUnanswered;
struct TPrintAnswer;
struct TDialogAnswer;
class TDialogResponder;
struct TFilterEntry;
class TCommonDialog;
class TOpenDialog;
class TSaveDialog;
class TPrintDialog;
class TPrinterSetupDialog;

// ExtCtrls.h
class TBevel;
class TCustomPanel;
class TPanel;
class TSplitter;
class TImage;
class TPaintBox;
class TTimer;

// Forms.h
struct THintInfo;
class TCustomForm;
class TForm;
class TCustomFrame;
class TFrame;
class TMonitor;
class TScreen;
class TMouse;
class TApplication;

// Graphics.h
class EInvalidGraphic;
class EInvalidGraphicOperation;
class EOutOfResources;
class TGraphicsObject;
class TFont;
class TPen;
class TBrush;
// TCanvas and TGraphic need each other: the canvas takes a TGraphic* to draw, and the graphic's
// Draw takes a TCanvas*. TBrush likewise returns a TBitmap* ahead of that class's definition in
// Graphics.h.
class TCanvas;
class TGraphic;
class TBitmap;
class TIcon;
class TPicture;

// ImgList.h
class TChangeLink;
class TCustomImageList;
class TImageList;

// Jpeg.h
class EJPEG;
class TJPEGImage;

// Menus.h
class EMenuError;
class TMenuItem;
class TMenuActionLink;
class TMenu;
class TMainMenu;
class TPopupMenu;

// PngImage.h
class TPngImage;

// Printers.h
class EPrinter;
class TPrinter;

// StdActns.h
class TEditAction;
class TEditSelectAll;
class TEditCopy;
class TEditCut;
class TEditPaste;
class TEditDelete;

// StdCtrls.h
class TCustomLabel;
class TLabel;
class TCustomEdit;
class TEdit;
class TMemoStrings;
class TCustomMemo;
class TMemo;
class TButtonControl;
class TButton;
class TCustomCheckBox;
class TCheckBox;
class TRadioButton;
class TCustomGroupBox;
class TGroupBox;
class TCustomStaticText;
class TStaticText;
class TListBoxStrings;
class TCustomListBox;
class TListBox;
class TCustomComboBox;
class TComboBox;
class TScrollBar;

// StreamAdapter.h
class TStreamAdapter;
