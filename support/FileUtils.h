#pragma once
// The module's file name and a file's fixed version information.

#include "platform/win/Version.h"

namespace support {

// The module's full file name (nil: the executable), however long; empty
// for a handle that is no module.
String ModuleFileName(HMODULE module);
// Copies the file's fixed version information to info; false, with info
// untouched, when the file has none or it is not the whole record.
bool ReadFixedFileInfo(const String& fileName, VS_FIXEDFILEINFO& info);

}  // namespace support
