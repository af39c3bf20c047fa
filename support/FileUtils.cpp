#include "support/FileUtils.h"

#include <cstring>
#include <vector>

#include "platform/win/Modules.h"

namespace support {

String ModuleFileName(HMODULE module) {
  // A name that fills the buffer was cut short (and ends in the zero the
  // system put in its last place): the buffer grows until the whole name
  // fits, as paths here may be longer than 260 characters.
  std::vector<Char> buffer(261);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n = GetModuleFileName(module, buffer.data(), size);
    if (n < size) return String(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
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
