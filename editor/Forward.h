#pragma once
// Forward declarations of the editor library's classes, for headers that
// need only a pointer or a reference.

namespace editor {

struct TBufferCoord;
struct TDisplayCoord;
class ESrcError;
class ESrcEditError;
class ESrcEditStringList;
class TSrcEditStringList;
class TSrcEditUndoItem;
class TSrcEditUndoList;
class ESrcMethodChain;
class TSrcMethodChain;
class TSrcNotifyEventChain;
class TSrcHighlighterAttributes;
class TSrcCustomHighlighter;
class TSrcHighlighterList;
class TSrcPasLex;
class TSrcEditSearchCustom;
class TSrcEditTextSearch;
class TSrcEditRegExSearch;

}  // namespace editor
