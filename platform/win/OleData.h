#pragma once
// A data object over blocks copied in: what the OLE clipboard answers for
// the plain clipboard's contents, and what drops from other programs
// arrive as. Each format is offered as TYMED_HGLOBAL and TYMED_ISTREAM,
// content aspect, whole (lindex -1); the object takes no data and no
// advise connections.

#include <utility>
#include <vector>

#include "platform/win/Com.h"

using TFormatBlocks = std::vector<std::pair<CLIPFORMAT, TBytes>>;

Ref<IDataObject> CreateBlockDataObject(TFormatBlocks blocks);

// The bytes of a global memory block (empty for no block).
TBytes GlobalBlockBytes(HGLOBAL h);
// A movable block holding the bytes; nil when memory cannot be had.
HGLOBAL GlobalBlockFrom(const void* data, size_t size);
// The bytes a data object renders for a format, through TYMED_HGLOBAL or
// TYMED_ISTREAM (read from the stream's start); false when it renders
// none. Text formats come back ending in their terminating zero, so that
// readers that walk to it stay inside the block.
bool RenderDataObjectFormat(IDataObject* data, CLIPFORMAT format, TBytes& out);
