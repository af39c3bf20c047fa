#pragma once
// The user-interface components' classes and event types, declared for
// headers that only hold pointers or references to them.

namespace ui {

// ExtImgList.h
struct TExtImageList;

// StatusLog.h
class TStatusLog;

// SearchBox.h
class TSearchBox;

// StateImage.h
class TStateImage;

// StopWatch.h
class TTarvixStopWatchItem;
class TTarvixStopWatchList;
class TTarvixStopWatch;

// TransparentLinkLabel.h
class TTransparentLinkLabel;

// trees/LogTree.h
class TLazyLogTree;
class TLazyLogPopupmenu;
struct TLogQueueItem;
class TLogQueue;

}  // namespace ui
