// The incremental search: typed characters gather into a search text, and
// the first node after the start whose text begins with it is focused and
// selected; a pause of the search timeout forgets the text.
#include "platform/rtl/Format.h"
#include "platform/win/Locale.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

// Each typed character runs through one path: it is turned into UTF-16, joined to the search text,
// and the tree is walked from a start node until a node matches or the walk is back where it
// began. The text, the last hit and the timer are the state kept between characters. The timer is
// stopped when a character arrives and set again once it is handled, so its expiry marks a pause
// in typing and not the length of a search.
void TBaseLazyTree::CharMessage(TMessage& message) {
  if (FStates.Contains(tsIncrementalSearchPending)) {
    // Focusing and selecting a hit can run application handlers that destroy the tree. The watch
    // outlives it, and once it says so no member may be touched, not even for the inherited call.
    auto alive = FLife.Watch();
    HandleIncrementalSearch(static_cast<Word>(message.WParam));
    if (!*alive) return;
    DoStateChange({}, {tsIncrementalSearchPending});
  }
  inherited::WndProc(message);
}

void TBaseLazyTree::SearchTimerFired() {
  DoStateChange({}, {tsIncrementalSearching});
  KillTreeTimer(SearchTimer);
  FSearchBuffer.clear();
  FLastSearchNode = nullptr;
}

char16_t TBaseLazyTree::CharCodeToUnicode(Word charCode) {
  // The window is given UTF-16 characters: one beyond a byte is already
  // the character typed. Only a code of one byte can be a character of
  // the keyboard language's ANSI code page.
  if (charCode > 0xFF) return static_cast<char16_t>(charCode);
  const LANGID language = LOWORD(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)));
  char16_t page[8]{};
  // The system code page stays in use when the locale query fails or yields 0. The keyboard's page
  // matters: byte 0xE9 is U+00E9 under page 1252 but U+0439 under page 1251.
  UINT codePage = GetACP();
  if (GetLocaleInfo(static_cast<LCID>(language), LOCALE_IDEFAULTANSICODEPAGE, page, 8) > 0) {
    Integer value = 0;
    if (TryStrToInt(String(page), value) && value > 0) codePage = static_cast<UINT>(value);
  }
  const char byte = static_cast<char>(charCode);
  char16_t result = 0;
  if (MultiByteToWideChar(codePage, MB_USEGLYPHCHARS, &byte, 1, &result, 1) != 1) return static_cast<char16_t>(charCode);
  return static_cast<char16_t>(result);
}

void TBaseLazyTree::HandleIncrementalSearch(Word charCode) {
  KillTreeTimer(SearchTimer);
  if (FIncrementalSearch == isNone) return;
  if (charCode != 0) {
    DoStateChange({tsIncrementalSearching});
    const char16_t ch = CharCodeToUnicode(charCode);
    const bool backspace = ch == 8;
    if (!(backspace && FSearchBuffer.empty())) {
      const TLTIncrementalSearch mode = FIncrementalSearch;
      PLazyNode start = FSearchStart == ssAlwaysStartOver ? nullptr
                        : FSearchStart == ssLastHit       ? FLastSearchNode
                                                          : FFocusedNode;
      // The walk below ends when it meets start again. A start that the visible walk skips would
      // never be met, so it is dropped and the search begins at the first node.
      if (start && ((mode == isInitializedOnly && !start->States.Contains(vsInitialized)) ||
                    (mode == isVisibleOnly && (!FullyVisible(start) || IsEffectivelyFiltered(start)))))
        start = nullptr;
      const bool backward = (FSearchDirection == sdBackward) != backspace;
      // Repeating a single letter moves on to the next node with that letter. With "a" gathered
      // and "a" typed, a start of "Apple" leads to the next "a" node, while "Aaron" already
      // matches "aa" and extends the text instead.
      bool sameChar = FSearchBuffer.size() == 1 && !backspace && ch == FSearchBuffer[0];
      if (sameChar && start && DoIncrementalSearch(start, FSearchBuffer + ch) == 0) sameChar = false;

      auto step = [&](PLazyNode n) -> PLazyNode {
        switch (mode) {
          case isInitializedOnly: return backward ? GetPreviousNoInit(n) : GetNextNoInit(n);
          case isVisibleOnly: return backward ? GetPreviousVisible(n, false) : GetNextVisible(n, false);
          default: return backward ? GetPrevious(n) : GetNext(n);
        }
      };
      auto first = [&]() -> PLazyNode {
        switch (mode) {
          case isInitializedOnly: return backward ? GetLastNoInit() : GetFirstNoInit();
          case isVisibleOnly: return backward ? GetLastVisible(nullptr, false) : GetFirstVisible(nullptr, false);
          default: return backward ? GetLast() : GetFirst();
        }
      };
      // Nodes that were never initialised have nothing to compare under
      // isInitializedOnly, and comparing would initialise them.
      auto matches = [&](PLazyNode n, const String& text) {
        if (mode == isInitializedOnly && !n->States.Contains(vsInitialized)) return false;
        return DoIncrementalSearch(n, text) == 0;
      };

      PLazyNode node = start;
      // A longer text is tried on start first, so a node that still matches keeps the focus. In
      // the other cases the walk sets out from the neighbour.
      if (FSearchBuffer.empty() || !node || sameChar || backspace) {
        PLazyNode next = node ? step(node) : nullptr;
        node = next ? next : first();
      }
      if (node) {
        String searchText;
        if (sameChar) {
          searchText = FSearchBuffer;
        } else if (backspace) {
          // Backspace shortens the text for good, hit or no hit; a typed letter is kept only when
          // a node matches it.
          FSearchBuffer.pop_back();
          searchText = FSearchBuffer;
        } else {
          searchText = FSearchBuffer + ch;
        }
        bool found = false;
        do {
          if (matches(node, searchText)) {
            found = true;
            break;
          }
          PLazyNode next = step(node);
          if (!next && start) next = first();
          node = next;
        } while (node && node != start);
        if (found) {
          ClearSelection();
          FSearchBuffer = searchText;
          FLastSearchNode = node;
          SetFocusedNode(node);
          // A walk that set out from the neighbour stops at start without testing it, so start
          // gets its test here before the beep.
          AddToSelection(node);
        } else if (node && !matches(node, searchText)) {
          MessageBeep(0);
        }
      }
    }
  }
  SetTreeTimer(SearchTimer, FSearchTimeout);
}

}  // namespace tree
