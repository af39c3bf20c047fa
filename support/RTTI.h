#pragma once
// The list of type information blocks made at run time, each with a
// reference count. Nothing makes such blocks here, so it stays empty.

#include "platform/rtl/Types.h"

namespace support {

struct TTypeListItem {
  const void* TypeInfo;
  Integer RefCount;
};

void CreateTypeList();
void FreeTypeList();
// Counts one reference of the type down, deleting its item at 0; a type
// that is not listed is left alone.
void ReleaseTypeInfo(const void* typeInfo);
void ClearTypeList();
Integer TypeListCount();

}  // namespace support
