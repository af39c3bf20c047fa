// The bars' resource strings and their product registration. Blanks at the
// ends of some texts (" Toolbars ", "Description  ") are part of them: the
// customization form lays its captions out with them.
#include "bars/BarStrs.h"

namespace bars {

// Defines the texts the bars show, from dialog captions, menu items and option labels to refusals
// and confirmations, and makes them known to the kit's repository of resource strings.
// InitializeBarStrsUnit hands the repository a callback, AddBarResourceStrings, under the
// product's name; when it runs, it adds each constant to the product by name and address.
// FinalizeBarStrsUnit withdraws the product under that same name. A string therefore stands in two
// places that must agree, its definition and its row in the table, and both lists run in the same
// order.
const kit::TqmResString qmSBAR_LOOKUPDIALOGCAPTION{u"Select value"};
const kit::TqmResString qmSBAR_LOOKUPDIALOGOK{u"OK"};
const kit::TqmResString qmSBAR_LOOKUPDIALOGCANCEL{u"Cancel"};
// The same words as the lookup dialog's buttons, but separate strings with rows of their own in
// the table. Changing one leaves the other as it is, so a search for the text alone can lead to
// the wrong constant.
const kit::TqmResString qmSBAR_DIALOGOK{u"OK"};
const kit::TqmResString qmSBAR_DIALOGCANCEL{u"Cancel"};
// The suffixes run from 0 to 15 in the order in which Delphi's VCL lists its sixteen basic
// colours, from black to white. The number is part of the name and says nothing of the colour
// itself, so keep each text at its number: 9 is Red and 12 is Blue.
const kit::TqmResString qmSBAR_COLOR_STR_0{u"Black"};
const kit::TqmResString qmSBAR_COLOR_STR_1{u"Maroon"};
const kit::TqmResString qmSBAR_COLOR_STR_2{u"Green"};
const kit::TqmResString qmSBAR_COLOR_STR_3{u"Olive"};
const kit::TqmResString qmSBAR_COLOR_STR_4{u"Navy"};
const kit::TqmResString qmSBAR_COLOR_STR_5{u"Purple"};
const kit::TqmResString qmSBAR_COLOR_STR_6{u"Teal"};
const kit::TqmResString qmSBAR_COLOR_STR_7{u"Gray"};
const kit::TqmResString qmSBAR_COLOR_STR_8{u"Silver"};
const kit::TqmResString qmSBAR_COLOR_STR_9{u"Red"};
const kit::TqmResString qmSBAR_COLOR_STR_10{u"Lime"};
const kit::TqmResString qmSBAR_COLOR_STR_11{u"Yellow"};
const kit::TqmResString qmSBAR_COLOR_STR_12{u"Blue"};
const kit::TqmResString qmSBAR_COLOR_STR_13{u"Fuchsia"};
const kit::TqmResString qmSBAR_COLOR_STR_14{u"Aqua"};
const kit::TqmResString qmSBAR_COLOR_STR_15{u"White"};
// The parentheses set these two entries apart from the names of real colours such as Black or
// White. Keep them in a translation, or the entry reads like one more colour.
const kit::TqmResString qmSBAR_COLORAUTOTEXT{u"(automatic)"};
const kit::TqmResString qmSBAR_COLORCUSTOMTEXT{u"(custom)"};
const kit::TqmResString qmSBAR_DATETODAY{u"Today"};
const kit::TqmResString qmSBAR_DATECLEAR{u"Clear"};
const kit::TqmResString qmSBAR_DATEDIALOGCAPTION{u"Select the date"};
// This caption and the image dialog's read alike but are two strings, so a translation can word
// the choice of a tree node and of an image differently.
const kit::TqmResString qmSBAR_TREEVIEWDIALOGCAPTION{u"Select item"};
const kit::TqmResString qmSBAR_IMAGEDIALOGCAPTION{u"Select item"};
const kit::TqmResString qmSBAR_IMAGEINDEX{u"Image Index"};
const kit::TqmResString qmSBAR_IMAGETEXT{u"Text"};
// The beginning of a phrase, not a whole one. It ends in a blank so that whatever is appended
// stands apart from it; if the blank were trimmed, the two would run together.
const kit::TqmResString qmSBAR_PLACEFORCONTROL{u"The place for the "};
const kit::TqmResString qmSBAR_CANTASSIGNCONTROL{u"You cannot assign the same control to more than one item."};
const kit::TqmResString qmSBAR_WKEDITVALUEDIALOGCAPTION{u"Enter value"};
// The %s takes the name of the toolbar and the apostrophes around it belong to the text. A caller
// that formats the string passes one argument, so an edited or translated text has to keep exactly
// one placeholder.
const kit::TqmResString qmSBAR_WANTTORESETTOOLBAR{
    u"Are you sure you want to reset the changes made to the '%s' toolbar?"};
// The compiler joins the adjacent literals into one text without adding anything between them. The
// blank at the end of a piece is therefore needed: without it, "set of" and "visible" would become
// one word. There is no placeholder, as the question concerns the whole application and not one
// toolbar.
const kit::TqmResString qmSBAR_WANTTORESETUSAGEDATA{
    u"This will delete the record of the commands you've used in this application and restore the default set of "
    u"visible commands to the menus and toolbars. It will not undo any explicit customizations.   Are you sure you "
    u"want to proceed?"};
// The class name is written into this text and the next two, unlike the ribbon messages near the
// end of the list, which take it through %s. Renaming the class means editing these texts by hand.
const kit::TqmResString qmSBAR_BARMANAGERMORETHANONE{u"A control should contain only a single TqmBarManager"};
const kit::TqmResString qmSBAR_BARMANAGERBADOWNER{u"TqmBarManager should have TWinControl as its Owner"};
const kit::TqmResString qmSBAR_NOBARMANAGERS{u"There are no TqmBarManagers available"};
// Asks about one toolbar and names it. The plural form that follows has no placeholder, so the two
// are not interchangeable: an argument meant for this one would find no place in the other.
const kit::TqmResString qmSBAR_WANTTODELETETOOLBAR{u"Are you sure you want to delete the '%s' toolbar?"};
const kit::TqmResString qmSBAR_WANTTODELETETOOLBARS{u"Are you sure you want to delete selected toolbars?"};
const kit::TqmResString qmSBAR_WANTTODELETECATEGORY{u"Are you sure you want to delete the '%s' category?"};
// Close to the question before it, but with another outcome: here the commands in the category go,
// while there the category itself does. Both take the category's name as their one argument.
const kit::TqmResString qmSBAR_WANTTOCLEARCOMMANDS{
    u"Are you sure you want to delete all commands in the '%s' category?"};
const kit::TqmResString qmSBAR_RECURSIVEMENUS{u"You cannot create recursive menus"};
const kit::TqmResString qmSBAR_COMMANDNAMECANNOTBEBLANK{u"A command name cannot be blank. Please enter a name."};
// Names the toolbar that is in the way, so the one argument is the name just typed, which the user
// is then asked to change.
const kit::TqmResString qmSBAR_TOOLBAREXISTS{u"A toolbar named '%s' already exists. Type another name."};
const kit::TqmResString qmSBAR_RECURSIVEGROUPS{u"You cannot create recursive groups"};
// An item can be shown through several links, and deleting it takes them all along. The text
// speaks of one of the selected objects without naming it, so it fits a selection of any size and
// needs no argument.
const kit::TqmResString qmSBAR_WANTTODELETECOMPLEXITEM{
    u"One of the selected objects is an item which has several links. Are you sure you want to delete these links?"};
// This text and the next two refuse a group button for three different reasons: the target is not
// the quick access toolbar, the toolbar behind the button is not docked in the ribbon, or the
// target already has a button for that toolbar. Keep them distinct, since each tells the user to
// put something else right.
const kit::TqmResString qmSBAR_CANTPLACEQUICKACCESSGROUPBUTTON{
    u"A group button can be placed only on the quick access toolbar"};
const kit::TqmResString qmSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON{
    u"A group button can be placed only on a toolbar docked in the ribbon"};
const kit::TqmResString qmSBAR_QUICKACCESSALREADYHASGROUPBUTTON{
    u"The quick access toolbar already has a group button for this toolbar"};
const kit::TqmResString qmSBAR_CANTPLACESEPARATOR{u"A separator item cannot be placed on the specified toolbar"};
// The two gallery texts allow different places. A plain gallery may go in a sub-menu or on a
// ribbon, a skin chooser gallery in the application menu or a sub-menu; the sub-menu is the only
// place common to both. A change in what is allowed has to be made in the text as well.
const kit::TqmResString qmSBAR_CANTPLACERIBBONGALLERY{
    u"A gallery item can be placed only in a sub-menu or on a ribbon"};
const kit::TqmResString qmSBAR_CANTPLACESKINCHOOSERGALLERY{
    u"A skin chooser gallery item can be placed only in the application menu or a sub-menu"};
// The general refusals to merge carry no names and no cause. The more precise texts after them
// state the cause, and some of them also name the toolbars.
const kit::TqmResString qmSBAR_CANTMERGEBARMANAGER{u"You cannot merge with the specified bar manager"};
const kit::TqmResString qmSBAR_CANTMERGETOOLBAR{u"You cannot merge with the specified toolbar"};
const kit::TqmResString qmSBAR_CANTMERGEWITHMERGEDTOOLBAR{
    u"You cannot merge a toolbar with a toolbar that is already merged"};
const kit::TqmResString qmSBAR_CANTUNMERGETOOLBAR{u"You cannot unmerge the specified toolbar"};
// This text and the next look at merging from opposite ends. Here a toolbar of the manager has
// itself been merged into another; there a toolbar of the manager has others merged into it.
const kit::TqmResString qmSBAR_ONEOFTOOLBARSALREADYMERGED{
    u"One of the toolbars of the specified bar manager is already merged"};
const kit::TqmResString qmSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS{
    u"One of the toolbars of the specified bar manager has merged toolbars"};
const kit::TqmResString qmSBAR_TOOLBARHASMERGEDTOOLBARS{u"The '%s' toolbar has merged toolbars"};
// The two placeholders are filled by position: first the toolbar that was merged, then the one it
// was merged with. With File and Main the text reads "The 'File' toolbar is already merged with
// the 'Main' toolbar". A translation that turns the sentence round would swap the names without
// any error.
const kit::TqmResString qmSBAR_TOOLBARSALREADYMERGED{u"The '%s' toolbar is already merged with the '%s' toolbar"};
const kit::TqmResString qmSBAR_TOOLBARSARENOTMERGED{u"The '%s' toolbar is not merged with the '%s' toolbar"};
// From here on the merge messages concern ribbons and their tabs. They follow the toolbar texts
// closely, but each names its own kind of object, so a ribbon tab needs the text for tabs and not
// the one for whole ribbons.
const kit::TqmResString qmSBAR_RIBBONCANTMERGE{u"You cannot merge with the specified ribbon"};
const kit::TqmResString qmSBAR_RIBBONCANTMERGETAB{u"You cannot merge with the specified ribbon tab"};
const kit::TqmResString qmSBAR_RIBBONCANTMERGEWITHOUTBARMANAGER{u"You cannot merge a ribbon that has no bar manager"};
const kit::TqmResString qmSBAR_RIBBONCANTUNMERGE{u"You cannot unmerge the specified ribbon"};
const kit::TqmResString qmSBAR_RIBBONCANTUNMERGETAB{u"You cannot unmerge the specified ribbon tab"};
// The groups are parts of a tab, so this is the ribbon's counterpart to the message about one of a
// manager's toolbars being merged already. It too leaves open which one is meant.
const kit::TqmResString qmSBAR_RIBBONONEOFTABGROUPSALREADYMERGED{
    u"One of the groups of the specified ribbon tab is already merged"};
// As with the toolbars, two names go in by position, the ribbon that should have been merged first
// and its partner second. The text for tabs below follows the same order.
const kit::TqmResString qmSBAR_RIBBONSARENOTMERGED{u"The '%s' ribbon is not merged with the '%s' ribbon"};
const kit::TqmResString qmSBAR_RIBBONTABSARENOTMERGED{u"The '%s' tab is not merged with the '%s' tab"};
const kit::TqmResString qmSBAR_DEFAULTCATEGORYNAME{u"Default"};
// The captions for new objects are plain words without an access key or a placeholder. Two objects
// of one kind made from the same text therefore start out with equal captions unless a caller adds
// something.
const kit::TqmResString qmSBAR_NEWBUTTONCAPTION{u"New Button"};
const kit::TqmResString qmSBAR_NEWITEMCAPTION{u"New Item"};
const kit::TqmResString qmSBAR_NEWRIBBONGALLERYITEMCAPTION{u"New Gallery"};
const kit::TqmResString qmSBAR_NEWSEPARATORCAPTION{u"New Separator"};
const kit::TqmResString qmSBAR_NEWSUBITEMCAPTION{u"New SubItem"};
// In menu and label texts of Windows an & is not shown but makes the letter after it the access
// key. "Add L&argeButton" thus appears as "Add LargeButton" and answers to A. A translation has to
// place the mark anew, and a literal ampersand must be doubled.
const kit::TqmResString qmSBAR_CP_ADDSUBITEM{u"Add &SubItem"};
const kit::TqmResString qmSBAR_CP_ADDBUTTON{u"Add &Button"};
const kit::TqmResString qmSBAR_CP_ADDLARGEBUTTON{u"Add L&argeButton"};
const kit::TqmResString qmSBAR_CP_ADDSEPARATOR{u"Add &Separator"};
const kit::TqmResString qmSBAR_CP_ADDQMITEM{u"Add &Item"};
const kit::TqmResString qmSBAR_CP_ADDWKITEM{u"Add &Editor Item"};
const kit::TqmResString qmSBAR_CP_ADDGROUPBUTTON{u"Add &Group Button"};
// An item and a link are different things here: a link is one appearance of an item, and an item
// may have several. Deleting the link removes that one place, deleting the item removes the
// command with all its links.
const kit::TqmResString qmSBAR_CP_DELETEITEM{u"Delete Item"};
const kit::TqmResString qmSBAR_CP_DELETELINK{u"Delete Link"};
// From here to "Begin a &Group" the marked letters are R, D, N, C, U, T, O, A and G, without a
// repeat. Check new letters against this row, since a letter used twice in one menu no longer
// picks a single command.
const kit::TqmResString qmSBAR_CP_RESET{u"&Reset"};
const kit::TqmResString qmSBAR_CP_DELETE{u"&Delete"};
// The colon marks this text and the next as labels for a value that follows, not as commands that
// act when chosen.
const kit::TqmResString qmSBAR_CP_NAME{u"&Name:"};
const kit::TqmResString qmSBAR_CP_CAPTION{u"&Caption:"};
const kit::TqmResString qmSBAR_CP_BUTTONPAINTSTYLEMENU{u"Button Paint Style"};
const kit::TqmResString qmSBAR_CP_DEFAULTSTYLE{u"Defa&ult style"};
// Two styles that begin with the same word, so the second takes its access key from Only: T picks
// text always, O picks text in menus only.
const kit::TqmResString qmSBAR_CP_TEXTONLYALWAYS{u"&Text Only (Always)"};
const kit::TqmResString qmSBAR_CP_TEXTONLYINMENUS{u"Text &Only (in Menus)"};
const kit::TqmResString qmSBAR_CP_IMAGEANDTEXT{u"Image &and Text"};
const kit::TqmResString qmSBAR_CP_BEGINAGROUP{u"Begin a &Group"};
const kit::TqmResString qmSBAR_CP_VISIBLE{u"&Visible"};
const kit::TqmResString qmSBAR_CP_MOSTRECENTLYUSED{u"&Most recently used"};
const kit::TqmResString qmSBAR_CP_DISTRIBUTED{u"Dis&tributed"};
const kit::TqmResString qmSBAR_CP_POSITIONMENU{u"&Position"};
const kit::TqmResString qmSBAR_CP_VIEWLEVELSMENU{u"View&Levels"};
const kit::TqmResString qmSBAR_CP_ALLVIEWLEVELS{u"All"};
// A suffix and not a text of its own. The leading blank separates it from the name in front: with
// a level called Basic the result is "Basic ONLY".
const kit::TqmResString qmSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX{u" ONLY"};
const kit::TqmResString qmSBAR_CP_BUTTONGROUPMENU{u"ButtonG&roup"};
const kit::TqmResString qmSBAR_CP_BUTTONGROUP{u"Group"};
const kit::TqmResString qmSBAR_CP_BUTTONUNGROUP{u"Ungroup"};
// By Windows convention three dots tell the user that a command asks for more before it acts.
// Delete and Clear below lack them; whoever changes what a command does should see whether its
// dots still hold.
const kit::TqmResString qmSBAR_ADDEX{u"Add..."};
const kit::TqmResString qmSBAR_RENAMEEX{u"Rename..."};
const kit::TqmResString qmSBAR_DELETE{u"Delete"};
const kit::TqmResString qmSBAR_CLEAR{u"Clear"};
const kit::TqmResString qmSBAR_VISIBLE{u"Visible"};
const kit::TqmResString qmSBAR_OK{u"OK"};
const kit::TqmResString qmSBAR_CANCEL{u"Cancel"};
const kit::TqmResString qmSBAR_SUBMENUEDITOR{u"SubMenu Editor..."};
const kit::TqmResString qmSBAR_SUBMENUEDITORCAPTION{u"RezirerOriz SubMenu Editor"};
const kit::TqmResString qmSBAR_INSERTEX{u"Insert..."};
const kit::TqmResString qmSBAR_MOVEUP{u"Move Up"};
const kit::TqmResString qmSBAR_MOVEDOWN{u"Move Down"};
const kit::TqmResString qmSBAR_POPUPMENUEDITOR{u"PopupMenu Editor..."};
const kit::TqmResString qmSBAR_TABSHEET1{u" Toolbars "};
const kit::TqmResString qmSBAR_TABSHEET2{u" Commands "};
const kit::TqmResString qmSBAR_TABSHEET3{u" Options "};
// The labels and buttons from here to Reset use the letters A, N, E, D and R, one each. Rename
// takes its second letter because R belongs to Reset, so moving one mark can call for moving
// another.
const kit::TqmResString qmSBAR_TOOLBARS{u"Toolb&ars:"};
const kit::TqmResString qmSBAR_TNEW{u"&New..."};
const kit::TqmResString qmSBAR_TRENAME{u"R&ename..."};
const kit::TqmResString qmSBAR_TDELETE{u"&Delete"};
const kit::TqmResString qmSBAR_TRESET{u"&Reset..."};
const kit::TqmResString qmSBAR_CLOSE{u"Close"};
const kit::TqmResString qmSBAR_CAPTION{u"Customize"};
// G and D are marked inside the words and not at their start: Categories and Commands both begin
// with C, so the first letter could serve only one of them.
const kit::TqmResString qmSBAR_CATEGORIES{u"Cate&gories:"};
const kit::TqmResString qmSBAR_COMMANDS{u"Comman&ds:"};
const kit::TqmResString qmSBAR_DESCRIPTION{u"Description  "};
// These three concern a child window of an MDI application, not the main window, and so the word
// Window stays in the text to tell them apart from the main frame's own buttons.
const kit::TqmResString qmSBAR_MDIMINIMIZE{u"Minimize Window"};
const kit::TqmResString qmSBAR_MDIRESTORE{u"Restore Window"};
const kit::TqmResString qmSBAR_MDICLOSE{u"Close Window"};
const kit::TqmResString qmSBAR_CUSTOMIZE{u"&Customize..."};
const kit::TqmResString qmSBAR_ADDREMOVEBUTTONS{u"&Add or Remove Buttons"};
const kit::TqmResString qmSBAR_MOREBUTTONS{u"More Buttons"};
const kit::TqmResString qmSBAR_RESETTOOLBAR{u"&Reset Toolbar"};
// The shortcut is only spelled out in the text and is tied to no key handling here. If the key
// changes, the text has to be changed with it.
const kit::TqmResString qmSBAR_EXPAND{u"Expand (Ctrl-Down)"};
const kit::TqmResString qmSBAR_DRAGTOMAKEMENUFLOAT{u"Drag to make this menu float"};
const kit::TqmResString qmSBAR_MORECOMMANDS{u"&More Commands..."};
// The two wordings name the two places of the same toolbar. Both keep S as the access key, so the
// command answers to the same key whichever of them is shown.
const kit::TqmResString qmSBAR_SHOWBELOWRIBBON{u"&Show Quick Access Toolbar Below the Ribbon"};
const kit::TqmResString qmSBAR_SHOWABOVERIBBON{u"&Show Quick Access Toolbar Above the Ribbon"};
const kit::TqmResString qmSBAR_MINIMIZERIBBON{u"Mi&nimize the Ribbon"};
const kit::TqmResString qmSBAR_ADDTOQAT{u"&Add to Quick Access Toolbar"};
// The variant that names the item: with Save the text becomes "&Add Save to Quick Access Toolbar".
// It keeps the access key A of the plain form before it. An & within the inserted name ends up in
// the result as well.
const kit::TqmResString qmSBAR_ADDTOQATITEMNAME{u"&Add %s to Quick Access Toolbar"};
const kit::TqmResString qmSBAR_REMOVEFROMQAT{u"&Remove from Quick Access Toolbar"};
const kit::TqmResString qmSBAR_CUSTOMIZEQAT{u"Customize Quick Access Toolbar"};
const kit::TqmResString qmSBAR_ADDGALLERYNAME{u"Gallery"};
const kit::TqmResString qmSBAR_SHOWALLGALLERYGROUPS{u"Show all groups"};
const kit::TqmResString qmSBAR_HIDEALLGALLERYGROUPS{u"Hide all groups"};
const kit::TqmResString qmSBAR_CLEARGALLERYFILTER{u"Clear filter"};
const kit::TqmResString qmSBAR_GALLERYEMPTYFILTERCAPTION{u"<empty>"};
// The beginning of a name, with a blank at its end that is part of it. With 1 appended it gives
// "Custom 1"; without the blank it would give "Custom1".
const kit::TqmResString qmSBAR_TOOLBARNEWNAME{u"Custom "};
const kit::TqmResString qmSBAR_CATEGORYADD{u"Add Category"};
const kit::TqmResString qmSBAR_CATEGORYINSERT{u"Insert Category"};
const kit::TqmResString qmSBAR_CATEGORYRENAME{u"Rename Category"};
const kit::TqmResString qmSBAR_TOOLBARADD{u"Add Toolbar"};
const kit::TqmResString qmSBAR_TOOLBARRENAME{u"Rename Toolbar"};
const kit::TqmResString qmSBAR_CATEGORYNAME{u"&Category name:"};
const kit::TqmResString qmSBAR_TOOLBARNAME{u"&Toolbar name:"};
const kit::TqmResString qmSBAR_CUSTOMIZINGFORM{u"Customization Form..."};
// The leading dots make this the tail of a longer line, so it reads properly only after some other
// text.
const kit::TqmResString qmSBAR_MODIFY{u"... modify"};
const kit::TqmResString qmSBAR_PERSMENUSANDTOOLBARS{u"Personalized Menus and Toolbars  "};
// The labels from here to the menu animations use the access keys N, U, R, L, T, H and M, each
// once. That is why several marks sit inside a word, as in "Me&nus", which leaves M to "&Menu
// animations:".
const kit::TqmResString qmSBAR_MENUSSHOWRECENTITEMS{u"Me&nus show recently used commands first"};
const kit::TqmResString qmSBAR_SHOWFULLMENUSAFTERDELAY{u"Show f&ull menus after a short delay"};
const kit::TqmResString qmSBAR_RESETUSAGEDATA{u"&Reset my usage data"};
const kit::TqmResString qmSBAR_OTHEROPTIONS{u"Other  "};
const kit::TqmResString qmSBAR_LARGEICONS{u"&Large icons"};
const kit::TqmResString qmSBAR_HINTOPT1{u"Show Tool&Tips on toolbars"};
const kit::TqmResString qmSBAR_HINTOPT2{u"Show s&hortcut keys in ToolTips"};
const kit::TqmResString qmSBAR_MENUANIMATIONS{u"&Menu animations:"};
// The suffixes count from 1 and the first entry stands for no animation at all, so the real
// effects begin at 2 with Random. The parentheses set the entry apart from them, as they do for
// the two special colour texts.
const kit::TqmResString qmSBAR_MENUANIM1{u"(None)"};
const kit::TqmResString qmSBAR_MENUANIM2{u"Random"};
const kit::TqmResString qmSBAR_MENUANIM3{u"Unfold"};
const kit::TqmResString qmSBAR_MENUANIM4{u"Slide"};
const kit::TqmResString qmSBAR_MENUANIM5{u"Fade"};
const kit::TqmResString qmSBAR_CANTFINDBARMANAGERFORSTATUSBAR{u"A bar manager cannot be found for the status bar"};
const kit::TqmResString qmSBAR_BUTTONDEFAULTACTIONDESCRIPTION{u"Press"};
// The one name in the list without the common prefix. Its row in the table spells it the same way,
// so a search by prefix misses both places.
const kit::TqmResString SBlob{u"(Blob)"};
const kit::TqmResString qmSBAR_APPMENUOUTSIDERIBBON{u"The application menu cannot be used outside a ribbon"};
// This text and the ribbon messages after it take their subject through %s, at the very start or
// inside the sentence. The same text can therefore serve several classes, but the argument must
// not be left out, or the sentence loses the thing it speaks of.
const kit::TqmResString qmSBAR_GDIPLUSNEEDED{u"%s requires the imaging library to be installed"};
const kit::TqmResString qmSBAR_RIBBONMORETHANONE{u"There should be only one %s instance on the form"};
const kit::TqmResString qmSBAR_RIBBONBADOWNER{u"%s should have a form as its owner"};
const kit::TqmResString qmSBAR_RIBBONBADPARENT{u"%s should have a form as its parent"};
const kit::TqmResString qmSBAR_RIBBONADDTAB{u"Add Tab"};
const kit::TqmResString qmSBAR_RIBBONDELETETAB{u"Delete Tab"};
const kit::TqmResString qmSBAR_RIBBONADDEMPTYGROUP{u"Add Empty Group"};
const kit::TqmResString qmSBAR_RIBBONADDGROUPWITHTOOLBAR{u"Add Group With Toolbar"};
const kit::TqmResString qmSBAR_RIBBONDELETEGROUP{u"Delete Group"};
// Names for assistive tools such as screen readers, which speak them instead of showing them. They
// are plain words for that reason, with no access key mark and no blanks at the ends.
const kit::TqmResString qmSBAR_ACCESSIBILITY_RIBBONNAME{u"Ribbon"};
const kit::TqmResString qmSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME{u"Ribbon Tabs"};

namespace {

// Runs as the callback given to RegisterProduct and fills the product it receives; the pointer is
// used unchecked, so it must not be null. A new string needs both its definition above and a row
// here. If the row is forgotten, the code still compiles and the constant still works, but the
// product does not get to know the string.
void AddBarResourceStrings(kit::TqmProductResourceStrings* product) {
  // Pairs the name a string is registered under with the object that holds it. The compiler checks
  // the address but not the spelling of the name, so a renamed constant needs its literal changed
  // by hand.
  struct TNamed {
    // A string literal, so the pointer stays valid for the whole run of the program and nothing
    // has to free it.
    const char16_t* Name;
    // Points to the constant itself and not to a copy of its text. The constants have static
    // storage, so the address stays good after this function has returned.
    const kit::TqmResString* Address;
  };
  // In this order: a translator's tools list them as they were added.
  static const TNamed kStrings[] = {
      {u"qmSBAR_LOOKUPDIALOGCAPTION", &qmSBAR_LOOKUPDIALOGCAPTION},
      {u"qmSBAR_LOOKUPDIALOGOK", &qmSBAR_LOOKUPDIALOGOK},
      {u"qmSBAR_LOOKUPDIALOGCANCEL", &qmSBAR_LOOKUPDIALOGCANCEL},
      {u"qmSBAR_DIALOGOK", &qmSBAR_DIALOGOK},
      {u"qmSBAR_DIALOGCANCEL", &qmSBAR_DIALOGCANCEL},
      {u"qmSBAR_COLOR_STR_0", &qmSBAR_COLOR_STR_0},
      {u"qmSBAR_COLOR_STR_1", &qmSBAR_COLOR_STR_1},
      {u"qmSBAR_COLOR_STR_2", &qmSBAR_COLOR_STR_2},
      {u"qmSBAR_COLOR_STR_3", &qmSBAR_COLOR_STR_3},
      {u"qmSBAR_COLOR_STR_4", &qmSBAR_COLOR_STR_4},
      {u"qmSBAR_COLOR_STR_5", &qmSBAR_COLOR_STR_5},
      {u"qmSBAR_COLOR_STR_6", &qmSBAR_COLOR_STR_6},
      {u"qmSBAR_COLOR_STR_7", &qmSBAR_COLOR_STR_7},
      {u"qmSBAR_COLOR_STR_8", &qmSBAR_COLOR_STR_8},
      {u"qmSBAR_COLOR_STR_9", &qmSBAR_COLOR_STR_9},
      {u"qmSBAR_COLOR_STR_10", &qmSBAR_COLOR_STR_10},
      {u"qmSBAR_COLOR_STR_11", &qmSBAR_COLOR_STR_11},
      {u"qmSBAR_COLOR_STR_12", &qmSBAR_COLOR_STR_12},
      {u"qmSBAR_COLOR_STR_13", &qmSBAR_COLOR_STR_13},
      {u"qmSBAR_COLOR_STR_14", &qmSBAR_COLOR_STR_14},
      {u"qmSBAR_COLOR_STR_15", &qmSBAR_COLOR_STR_15},
      {u"qmSBAR_COLORAUTOTEXT", &qmSBAR_COLORAUTOTEXT},
      {u"qmSBAR_COLORCUSTOMTEXT", &qmSBAR_COLORCUSTOMTEXT},
      {u"qmSBAR_DATETODAY", &qmSBAR_DATETODAY},
      {u"qmSBAR_DATECLEAR", &qmSBAR_DATECLEAR},
      {u"qmSBAR_DATEDIALOGCAPTION", &qmSBAR_DATEDIALOGCAPTION},
      {u"qmSBAR_TREEVIEWDIALOGCAPTION", &qmSBAR_TREEVIEWDIALOGCAPTION},
      {u"qmSBAR_IMAGEDIALOGCAPTION", &qmSBAR_IMAGEDIALOGCAPTION},
      {u"qmSBAR_IMAGEINDEX", &qmSBAR_IMAGEINDEX},
      {u"qmSBAR_IMAGETEXT", &qmSBAR_IMAGETEXT},
      {u"qmSBAR_PLACEFORCONTROL", &qmSBAR_PLACEFORCONTROL},
      {u"qmSBAR_CANTASSIGNCONTROL", &qmSBAR_CANTASSIGNCONTROL},
      {u"qmSBAR_WKEDITVALUEDIALOGCAPTION", &qmSBAR_WKEDITVALUEDIALOGCAPTION},
      {u"qmSBAR_WANTTORESETTOOLBAR", &qmSBAR_WANTTORESETTOOLBAR},
      {u"qmSBAR_WANTTORESETUSAGEDATA", &qmSBAR_WANTTORESETUSAGEDATA},
      {u"qmSBAR_BARMANAGERMORETHANONE", &qmSBAR_BARMANAGERMORETHANONE},
      {u"qmSBAR_BARMANAGERBADOWNER", &qmSBAR_BARMANAGERBADOWNER},
      {u"qmSBAR_NOBARMANAGERS", &qmSBAR_NOBARMANAGERS},
      {u"qmSBAR_WANTTODELETETOOLBAR", &qmSBAR_WANTTODELETETOOLBAR},
      {u"qmSBAR_WANTTODELETETOOLBARS", &qmSBAR_WANTTODELETETOOLBARS},
      {u"qmSBAR_WANTTODELETECATEGORY", &qmSBAR_WANTTODELETECATEGORY},
      {u"qmSBAR_WANTTOCLEARCOMMANDS", &qmSBAR_WANTTOCLEARCOMMANDS},
      {u"qmSBAR_RECURSIVEMENUS", &qmSBAR_RECURSIVEMENUS},
      {u"qmSBAR_COMMANDNAMECANNOTBEBLANK", &qmSBAR_COMMANDNAMECANNOTBEBLANK},
      {u"qmSBAR_TOOLBAREXISTS", &qmSBAR_TOOLBAREXISTS},
      {u"qmSBAR_RECURSIVEGROUPS", &qmSBAR_RECURSIVEGROUPS},
      {u"qmSBAR_WANTTODELETECOMPLEXITEM", &qmSBAR_WANTTODELETECOMPLEXITEM},
      {u"qmSBAR_CANTPLACEQUICKACCESSGROUPBUTTON", &qmSBAR_CANTPLACEQUICKACCESSGROUPBUTTON},
      {u"qmSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON",
       &qmSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON},
      {u"qmSBAR_QUICKACCESSALREADYHASGROUPBUTTON", &qmSBAR_QUICKACCESSALREADYHASGROUPBUTTON},
      {u"qmSBAR_CANTPLACESEPARATOR", &qmSBAR_CANTPLACESEPARATOR},
      {u"qmSBAR_CANTPLACERIBBONGALLERY", &qmSBAR_CANTPLACERIBBONGALLERY},
      {u"qmSBAR_CANTPLACESKINCHOOSERGALLERY", &qmSBAR_CANTPLACESKINCHOOSERGALLERY},
      {u"qmSBAR_CANTMERGEBARMANAGER", &qmSBAR_CANTMERGEBARMANAGER},
      {u"qmSBAR_CANTMERGETOOLBAR", &qmSBAR_CANTMERGETOOLBAR},
      {u"qmSBAR_CANTMERGEWITHMERGEDTOOLBAR", &qmSBAR_CANTMERGEWITHMERGEDTOOLBAR},
      {u"qmSBAR_CANTUNMERGETOOLBAR", &qmSBAR_CANTUNMERGETOOLBAR},
      {u"qmSBAR_ONEOFTOOLBARSALREADYMERGED", &qmSBAR_ONEOFTOOLBARSALREADYMERGED},
      {u"qmSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS", &qmSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS},
      {u"qmSBAR_TOOLBARHASMERGEDTOOLBARS", &qmSBAR_TOOLBARHASMERGEDTOOLBARS},
      {u"qmSBAR_TOOLBARSALREADYMERGED", &qmSBAR_TOOLBARSALREADYMERGED},
      {u"qmSBAR_TOOLBARSARENOTMERGED", &qmSBAR_TOOLBARSARENOTMERGED},
      {u"qmSBAR_RIBBONCANTMERGE", &qmSBAR_RIBBONCANTMERGE},
      {u"qmSBAR_RIBBONCANTMERGETAB", &qmSBAR_RIBBONCANTMERGETAB},
      {u"qmSBAR_RIBBONCANTMERGEWITHOUTBARMANAGER", &qmSBAR_RIBBONCANTMERGEWITHOUTBARMANAGER},
      {u"qmSBAR_RIBBONCANTUNMERGE", &qmSBAR_RIBBONCANTUNMERGE},
      {u"qmSBAR_RIBBONCANTUNMERGETAB", &qmSBAR_RIBBONCANTUNMERGETAB},
      {u"qmSBAR_RIBBONONEOFTABGROUPSALREADYMERGED", &qmSBAR_RIBBONONEOFTABGROUPSALREADYMERGED},
      {u"qmSBAR_RIBBONSARENOTMERGED", &qmSBAR_RIBBONSARENOTMERGED},
      {u"qmSBAR_RIBBONTABSARENOTMERGED", &qmSBAR_RIBBONTABSARENOTMERGED},
      {u"qmSBAR_DEFAULTCATEGORYNAME", &qmSBAR_DEFAULTCATEGORYNAME},
      {u"qmSBAR_NEWBUTTONCAPTION", &qmSBAR_NEWBUTTONCAPTION},
      {u"qmSBAR_NEWITEMCAPTION", &qmSBAR_NEWITEMCAPTION},
      {u"qmSBAR_NEWRIBBONGALLERYITEMCAPTION", &qmSBAR_NEWRIBBONGALLERYITEMCAPTION},
      {u"qmSBAR_NEWSEPARATORCAPTION", &qmSBAR_NEWSEPARATORCAPTION},
      {u"qmSBAR_NEWSUBITEMCAPTION", &qmSBAR_NEWSUBITEMCAPTION},
      {u"qmSBAR_CP_ADDSUBITEM", &qmSBAR_CP_ADDSUBITEM},
      {u"qmSBAR_CP_ADDBUTTON", &qmSBAR_CP_ADDBUTTON},
      {u"qmSBAR_CP_ADDLARGEBUTTON", &qmSBAR_CP_ADDLARGEBUTTON},
      {u"qmSBAR_CP_ADDSEPARATOR", &qmSBAR_CP_ADDSEPARATOR},
      {u"qmSBAR_CP_ADDQMITEM", &qmSBAR_CP_ADDQMITEM},
      {u"qmSBAR_CP_ADDWKITEM", &qmSBAR_CP_ADDWKITEM},
      {u"qmSBAR_CP_ADDGROUPBUTTON", &qmSBAR_CP_ADDGROUPBUTTON},
      {u"qmSBAR_CP_DELETEITEM", &qmSBAR_CP_DELETEITEM},
      {u"qmSBAR_CP_DELETELINK", &qmSBAR_CP_DELETELINK},
      {u"qmSBAR_CP_RESET", &qmSBAR_CP_RESET},
      {u"qmSBAR_CP_DELETE", &qmSBAR_CP_DELETE},
      {u"qmSBAR_CP_NAME", &qmSBAR_CP_NAME},
      {u"qmSBAR_CP_CAPTION", &qmSBAR_CP_CAPTION},
      {u"qmSBAR_CP_BUTTONPAINTSTYLEMENU", &qmSBAR_CP_BUTTONPAINTSTYLEMENU},
      {u"qmSBAR_CP_DEFAULTSTYLE", &qmSBAR_CP_DEFAULTSTYLE},
      {u"qmSBAR_CP_TEXTONLYALWAYS", &qmSBAR_CP_TEXTONLYALWAYS},
      {u"qmSBAR_CP_TEXTONLYINMENUS", &qmSBAR_CP_TEXTONLYINMENUS},
      {u"qmSBAR_CP_IMAGEANDTEXT", &qmSBAR_CP_IMAGEANDTEXT},
      {u"qmSBAR_CP_BEGINAGROUP", &qmSBAR_CP_BEGINAGROUP},
      {u"qmSBAR_CP_VISIBLE", &qmSBAR_CP_VISIBLE},
      {u"qmSBAR_CP_MOSTRECENTLYUSED", &qmSBAR_CP_MOSTRECENTLYUSED},
      {u"qmSBAR_CP_DISTRIBUTED", &qmSBAR_CP_DISTRIBUTED},
      {u"qmSBAR_CP_POSITIONMENU", &qmSBAR_CP_POSITIONMENU},
      {u"qmSBAR_CP_VIEWLEVELSMENU", &qmSBAR_CP_VIEWLEVELSMENU},
      {u"qmSBAR_CP_ALLVIEWLEVELS", &qmSBAR_CP_ALLVIEWLEVELS},
      {u"qmSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX", &qmSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX},
      {u"qmSBAR_CP_BUTTONGROUPMENU", &qmSBAR_CP_BUTTONGROUPMENU},
      {u"qmSBAR_CP_BUTTONGROUP", &qmSBAR_CP_BUTTONGROUP},
      {u"qmSBAR_CP_BUTTONUNGROUP", &qmSBAR_CP_BUTTONUNGROUP},
      {u"qmSBAR_ADDEX", &qmSBAR_ADDEX},
      {u"qmSBAR_RENAMEEX", &qmSBAR_RENAMEEX},
      {u"qmSBAR_DELETE", &qmSBAR_DELETE},
      {u"qmSBAR_CLEAR", &qmSBAR_CLEAR},
      {u"qmSBAR_VISIBLE", &qmSBAR_VISIBLE},
      {u"qmSBAR_OK", &qmSBAR_OK},
      {u"qmSBAR_CANCEL", &qmSBAR_CANCEL},
      {u"qmSBAR_SUBMENUEDITOR", &qmSBAR_SUBMENUEDITOR},
      {u"qmSBAR_SUBMENUEDITORCAPTION", &qmSBAR_SUBMENUEDITORCAPTION},
      {u"qmSBAR_INSERTEX", &qmSBAR_INSERTEX},
      {u"qmSBAR_MOVEUP", &qmSBAR_MOVEUP},
      {u"qmSBAR_MOVEDOWN", &qmSBAR_MOVEDOWN},
      {u"qmSBAR_POPUPMENUEDITOR", &qmSBAR_POPUPMENUEDITOR},
      {u"qmSBAR_TABSHEET1", &qmSBAR_TABSHEET1},
      {u"qmSBAR_TABSHEET2", &qmSBAR_TABSHEET2},
      {u"qmSBAR_TABSHEET3", &qmSBAR_TABSHEET3},
      {u"qmSBAR_TOOLBARS", &qmSBAR_TOOLBARS},
      {u"qmSBAR_TNEW", &qmSBAR_TNEW},
      {u"qmSBAR_TRENAME", &qmSBAR_TRENAME},
      {u"qmSBAR_TDELETE", &qmSBAR_TDELETE},
      {u"qmSBAR_TRESET", &qmSBAR_TRESET},
      {u"qmSBAR_CLOSE", &qmSBAR_CLOSE},
      {u"qmSBAR_CAPTION", &qmSBAR_CAPTION},
      {u"qmSBAR_CATEGORIES", &qmSBAR_CATEGORIES},
      {u"qmSBAR_COMMANDS", &qmSBAR_COMMANDS},
      {u"qmSBAR_DESCRIPTION", &qmSBAR_DESCRIPTION},
      {u"qmSBAR_MDIMINIMIZE", &qmSBAR_MDIMINIMIZE},
      {u"qmSBAR_MDIRESTORE", &qmSBAR_MDIRESTORE},
      {u"qmSBAR_MDICLOSE", &qmSBAR_MDICLOSE},
      {u"qmSBAR_CUSTOMIZE", &qmSBAR_CUSTOMIZE},
      {u"qmSBAR_ADDREMOVEBUTTONS", &qmSBAR_ADDREMOVEBUTTONS},
      {u"qmSBAR_MOREBUTTONS", &qmSBAR_MOREBUTTONS},
      {u"qmSBAR_RESETTOOLBAR", &qmSBAR_RESETTOOLBAR},
      {u"qmSBAR_EXPAND", &qmSBAR_EXPAND},
      {u"qmSBAR_DRAGTOMAKEMENUFLOAT", &qmSBAR_DRAGTOMAKEMENUFLOAT},
      {u"qmSBAR_MORECOMMANDS", &qmSBAR_MORECOMMANDS},
      {u"qmSBAR_SHOWBELOWRIBBON", &qmSBAR_SHOWBELOWRIBBON},
      {u"qmSBAR_SHOWABOVERIBBON", &qmSBAR_SHOWABOVERIBBON},
      {u"qmSBAR_MINIMIZERIBBON", &qmSBAR_MINIMIZERIBBON},
      {u"qmSBAR_ADDTOQAT", &qmSBAR_ADDTOQAT},
      {u"qmSBAR_ADDTOQATITEMNAME", &qmSBAR_ADDTOQATITEMNAME},
      {u"qmSBAR_REMOVEFROMQAT", &qmSBAR_REMOVEFROMQAT},
      {u"qmSBAR_CUSTOMIZEQAT", &qmSBAR_CUSTOMIZEQAT},
      {u"qmSBAR_ADDGALLERYNAME", &qmSBAR_ADDGALLERYNAME},
      {u"qmSBAR_SHOWALLGALLERYGROUPS", &qmSBAR_SHOWALLGALLERYGROUPS},
      {u"qmSBAR_HIDEALLGALLERYGROUPS", &qmSBAR_HIDEALLGALLERYGROUPS},
      {u"qmSBAR_CLEARGALLERYFILTER", &qmSBAR_CLEARGALLERYFILTER},
      {u"qmSBAR_GALLERYEMPTYFILTERCAPTION", &qmSBAR_GALLERYEMPTYFILTERCAPTION},
      {u"qmSBAR_TOOLBARNEWNAME", &qmSBAR_TOOLBARNEWNAME},
      {u"qmSBAR_CATEGORYADD", &qmSBAR_CATEGORYADD},
      {u"qmSBAR_CATEGORYINSERT", &qmSBAR_CATEGORYINSERT},
      {u"qmSBAR_CATEGORYRENAME", &qmSBAR_CATEGORYRENAME},
      {u"qmSBAR_TOOLBARADD", &qmSBAR_TOOLBARADD},
      {u"qmSBAR_TOOLBARRENAME", &qmSBAR_TOOLBARRENAME},
      {u"qmSBAR_CATEGORYNAME", &qmSBAR_CATEGORYNAME},
      {u"qmSBAR_TOOLBARNAME", &qmSBAR_TOOLBARNAME},
      {u"qmSBAR_CUSTOMIZINGFORM", &qmSBAR_CUSTOMIZINGFORM},
      {u"qmSBAR_MODIFY", &qmSBAR_MODIFY},
      {u"qmSBAR_PERSMENUSANDTOOLBARS", &qmSBAR_PERSMENUSANDTOOLBARS},
      {u"qmSBAR_MENUSSHOWRECENTITEMS", &qmSBAR_MENUSSHOWRECENTITEMS},
      {u"qmSBAR_SHOWFULLMENUSAFTERDELAY", &qmSBAR_SHOWFULLMENUSAFTERDELAY},
      {u"qmSBAR_RESETUSAGEDATA", &qmSBAR_RESETUSAGEDATA},
      {u"qmSBAR_OTHEROPTIONS", &qmSBAR_OTHEROPTIONS},
      {u"qmSBAR_LARGEICONS", &qmSBAR_LARGEICONS},
      {u"qmSBAR_HINTOPT1", &qmSBAR_HINTOPT1},
      {u"qmSBAR_HINTOPT2", &qmSBAR_HINTOPT2},
      {u"qmSBAR_MENUANIMATIONS", &qmSBAR_MENUANIMATIONS},
      {u"qmSBAR_MENUANIM1", &qmSBAR_MENUANIM1},
      {u"qmSBAR_MENUANIM2", &qmSBAR_MENUANIM2},
      {u"qmSBAR_MENUANIM3", &qmSBAR_MENUANIM3},
      {u"qmSBAR_MENUANIM4", &qmSBAR_MENUANIM4},
      {u"qmSBAR_MENUANIM5", &qmSBAR_MENUANIM5},
      {u"qmSBAR_CANTFINDBARMANAGERFORSTATUSBAR", &qmSBAR_CANTFINDBARMANAGERFORSTATUSBAR},
      {u"qmSBAR_BUTTONDEFAULTACTIONDESCRIPTION", &qmSBAR_BUTTONDEFAULTACTIONDESCRIPTION},
      {u"SBlob", &SBlob},
      {u"qmSBAR_APPMENUOUTSIDERIBBON", &qmSBAR_APPMENUOUTSIDERIBBON},
      {u"qmSBAR_GDIPLUSNEEDED", &qmSBAR_GDIPLUSNEEDED},
      {u"qmSBAR_RIBBONMORETHANONE", &qmSBAR_RIBBONMORETHANONE},
      {u"qmSBAR_RIBBONBADOWNER", &qmSBAR_RIBBONBADOWNER},
      {u"qmSBAR_RIBBONBADPARENT", &qmSBAR_RIBBONBADPARENT},
      {u"qmSBAR_RIBBONADDTAB", &qmSBAR_RIBBONADDTAB},
      {u"qmSBAR_RIBBONDELETETAB", &qmSBAR_RIBBONDELETETAB},
      {u"qmSBAR_RIBBONADDEMPTYGROUP", &qmSBAR_RIBBONADDEMPTYGROUP},
      {u"qmSBAR_RIBBONADDGROUPWITHTOOLBAR", &qmSBAR_RIBBONADDGROUPWITHTOOLBAR},
      {u"qmSBAR_RIBBONDELETEGROUP", &qmSBAR_RIBBONDELETEGROUP},
      {u"qmSBAR_ACCESSIBILITY_RIBBONNAME", &qmSBAR_ACCESSIBILITY_RIBBONNAME},
      {u"qmSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME", &qmSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME},
  };
  // Walks the table from top to bottom, so the order of the rows is the order in which the product
  // receives the strings. Moving a row changes that order and nothing else.
  for (const TNamed& s : kStrings) product->Add(s.Name, s.Address);
}

}  // namespace

// Registers the function, not the strings: the table is read when the repository calls back. If
// there is no repository, nothing is registered and the constants can still be used directly.
void InitializeBarStrsUnit() {
  if (kit::TqmResourceStringsRepository* r = kit::qmGlobalResourceStringsRepository())
    r->RegisterProduct(qmBarProductName, &AddBarResourceStrings);
}

// Undoes InitializeBarStrsUnit and has to use the same product name. The repository is asked for
// again instead of being remembered, so if there is none at this point, the call does nothing.
void FinalizeBarStrsUnit() {
  if (kit::TqmResourceStringsRepository* r = kit::qmGlobalResourceStringsRepository())
    r->UnRegisterProduct(qmBarProductName);
}

}  // namespace bars
