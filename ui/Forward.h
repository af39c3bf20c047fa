#pragma once
// The user-interface components' classes and event types, declared for
// headers that only hold pointers or references to them.

namespace ui {

// ExtImgList.h
struct TExtImageList;

// StatusLog.h
class TStatusLog;

// StopWatch.h
class TTarvixStopWatchItem;
class TTarvixStopWatchList;
class TTarvixStopWatch;

}  // namespace ui
