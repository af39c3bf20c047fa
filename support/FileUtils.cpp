#include "support/FileUtils.h"

#include <cstring>
#include <vector>

#include "platform/win/Modules.h"

namespace support {

String ModuleFileName(HMODULE module) {
  Char buffer[261];
  DWORD n = GetModuleFileName(module, buffer, 261);
  return String(buffer, n);
}

bool ReadFixedFileInfo(const String& fileName, VS_FIXEDFILEINFO& info) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSize(fileName.c_str(), &handle);
  if (size == 0) return false;
  std::vector<uint8_t> data(size);
  if (!GetFileVersionInfo(fileName.c_str(), handle, size, data.data())) return false;
  LPVOID block = nullptr;
  UINT length = 0;
  if (!VerQueryValue(data.data(), u"\\", &block, &length) || length != sizeof(VS_FIXEDFILEINFO)) return false;
  std::memcpy(&info, block, sizeof info);
  return true;
}

}  // namespace support
