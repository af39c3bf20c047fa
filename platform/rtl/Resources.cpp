/*
 * Keeps one process-wide table from an upper-cased pair of type and name to a pointer and a size,
 * guarded by a single mutex. Registration and lookup build their keys through the same function,
 * so case differences vanish on both sides. A stream resolves its entry once, in its constructor,
 * and from then on reads the registered bytes in place.
 */
#include "platform/rtl/Resources.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

namespace {

struct TRegistry {
  std::mutex Lock;
  std::map<std::pair<String, String>, TResourceData> Items;  // keyed by upper-case type and name
};

// The table is built on the first call, so a registration that runs during static initialization
// of another source file still finds it constructed.
TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

std::pair<String, String> Key(const String& type, const String& name) {
  return {AnsiUpperCase(type), AnsiUpperCase(name)};
}

}  // namespace

void RegisterResource(const String& type, const String& name, const void* data, size_t size) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  r.Items[Key(type, name)] = TResourceData{static_cast<const uint8_t*>(data), size};
}

bool FindResourceData(const String& type, const String& name, TResourceData& data) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  auto it = r.Items.find(Key(type, name));
  if (it == r.Items.end()) return false;
  // Only the pointer and the size are copied out under the lock; the bytes stay where they were
  // registered.
  data = it->second;
  return true;
}

TResourceStream::TResourceStream(const void*, const String& resName, const String& resType) {
  TResourceData data;
  if (!FindResourceData(resType, resName, data)) throw EResNotFound(u"Resource " + resName + u" not found");
  // The block is only ever read through this stream.
  SetPointer(const_cast<uint8_t*>(data.Data), static_cast<NativeInt>(data.Size));
}

TResourceStream* TResourceStream::CreateFromID(const void* instance, Integer resID, const String& resType) {
  String name(1, u'#');
  name += IntToStr(resID);
  return NewObject<TResourceStream>(instance, name, resType);
}

Integer TResourceStream::Write(const void*, Integer) {
  throw EStreamError(u"Can't write to a read-only resource stream");
}

QM_CLASS_IMPL(TResourceStream)
