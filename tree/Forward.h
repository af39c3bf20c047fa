#pragma once
// Forward declarations of the tree library's classes and records, for
// headers that need only a pointer or a reference.

namespace tree {

struct TLazyNode;
using PLazyNode = TLazyNode*;
struct THitInfo;
struct TLTHeaderHitInfo;
struct TLTPaintInfo;
struct TLTHeaderPaintInfo;
struct TLTImageInfo;
struct TClipboardFormatListEntry;

struct ILTEditLink;
struct ILTDragManager;

class ELazyTreeError;
class TCustomLazyTreeOptions;
class TCustomStringTreeOptions;
class TStringTreeOptions;
class TLTColors;
class TScrollBarOptions;
class TClipboardFormats;
class TClipboardFormatList;
class TLazyTreeColumn;
class TLazyTreeColumns;
class TLTHeader;
class TLTDragImage;
class TEnumFormatEtc;
class TLTDataObject;
class TLTDragManager;
class TLazyTreeHintWindow;
class TBaseLazyTree;
class TCustomLazyStringTree;
class TCustomLazyDrawTree;

}  // namespace tree
