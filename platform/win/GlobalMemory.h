#pragma once
// Global and task memory: the blocks the clipboard, drag and drop and OLE
// hand between owners. A fixed block's handle is its address; a movable
// block's handle is a value of its own that GlobalLock turns into the
// address while the block is locked.

#include <cstddef>

#include "platform/win/WinTypes.h"

using SIZE_T = size_t;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_NOT_BANKED = 0x1000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_DISCARDED = 0x4000;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

constexpr DWORD ERROR_DISCARDED = 157;
constexpr DWORD ERROR_NOT_LOCKED = 158;

// Nil with ERROR_NOT_ENOUGH_MEMORY when the memory cannot be had. A movable
// block of 0 bytes is a discarded block: it has a handle but no memory, and
// GlobalLock answers nil for it.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// A movable block may grow while locked only with GMEM_MOVEABLE in uFlags;
// a fixed block, or a locked one without that flag, shrinks in place; a
// locked block is never discarded (size 0 fails). GMEM_MODIFY changes the
// flags alone.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
// Nil on success, the handle when it is no block (ERROR_INVALID_HANDLE).
HGLOBAL GlobalFree(HGLOBAL hMem);
// The block's address; each lock of a movable block counts.
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block stays locked; FALSE with ERROR_SUCCESS when the last
// lock is gone, with ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);  // 0 for a discarded block or no block
// The lock count in the low byte, GMEM_DISCARDED, GMEM_DISCARDABLE;
// GMEM_INVALID_HANDLE for no block.
UINT GlobalFlags(HGLOBAL hMem);
// The handle of the block at a locked block's address.
HGLOBAL GlobalHandle(LPCVOID pMem);

// Task memory of COM: a block of 0 bytes is still a block; freeing nil does
// nothing.
LPVOID CoTaskMemAlloc(SIZE_T cb);
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void CoTaskMemFree(LPVOID pv);
