#pragma once
// Shell file drops: the DROPFILES block behind an HDROP (and behind
// CF_HDROP in data objects), and the calls that read it.
//
// A DROPFILES block comes from other code and other programs, so every
// reader checks the block's size, the offset of the name list and each
// name's end before it reads; a damaged block reads as holding the names
// that lie wholly inside it, and none when its header is damaged.

#include <vector>

#include "platform/win/WinTypes.h"

QM_DECLARE_HANDLE(HDROP);

struct DROPFILES {
  DWORD pFiles;  // offset of the name list from the block's start
  POINT pt;      // the drop point, client coordinates of the window
  BOOL fNC;      // dropped on the non-client area
  BOOL fWide;    // names in UTF-16 (else in the ANSI code page)
};

// With iFile 0xFFFFFFFF the number of names. Else the iFile'th name: with
// no buffer its length in characters (without the terminator), else copied
// cut to cch - 1 characters and terminated, answering the characters
// copied. 0 for a damaged block or an index past the end.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch);
// The drop point; TRUE when it lies in the client area.
BOOL DragQueryPoint(HDROP hDrop, POINT* lppt);
// Frees the block.
void DragFinish(HDROP hDrop);

// A DROPFILES block of UTF-16 names (as CF_HDROP and WM_DROPFILES carry
// them); nil when memory cannot be had.
HDROP CreateDropFiles(const std::vector<String>& names, POINT pt, bool nonClient = false);
// The names of a DROPFILES block held in bytes (a CF_HDROP medium's copy).
std::vector<String> ReadDropFiles(const uint8_t* block, size_t size);
