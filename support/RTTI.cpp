#include "support/RTTI.h"

#include <memory>
#include <mutex>
#include <vector>

namespace support {

namespace {
struct TTypeList {
  std::mutex Lock;
  std::vector<std::unique_ptr<TTypeListItem>> Items;
};
std::unique_ptr<TTypeList> gList;

// Blocks are released by whoever made them; as nothing makes any, deleting
// an item only forgets it.
void DeleteTypeItem(TTypeListItem* item) {
  std::lock_guard<std::mutex> lock(gList->Lock);
  for (auto it = gList->Items.begin(); it != gList->Items.end(); ++it)
    if (it->get() == item) {
      gList->Items.erase(it);
      return;
    }
}
}  // namespace

void CreateTypeList() { gList = std::make_unique<TTypeList>(); }
void FreeTypeList() { gList.reset(); }

void ReleaseTypeInfo(const void* typeInfo) {
  if (!gList) return;
  TTypeListItem* item = nullptr;
  {
    std::lock_guard<std::mutex> lock(gList->Lock);
    for (auto it = gList->Items.rbegin(); it != gList->Items.rend(); ++it)
      if ((*it)->TypeInfo == typeInfo) {
        item = it->get();
        break;
      }
  }
  if (item && --item->RefCount <= 0) DeleteTypeItem(item);
}

void ClearTypeList() {
  if (!gList) return;
  for (;;) {
    const void* last;
    {
      std::lock_guard<std::mutex> lock(gList->Lock);
      if (gList->Items.empty()) return;
      last = gList->Items.back()->TypeInfo;
    }
    ReleaseTypeInfo(last);
  }
}

Integer TypeListCount() {
  if (!gList) return 0;
  std::lock_guard<std::mutex> lock(gList->Lock);
  return static_cast<Integer>(gList->Items.size());
}

}  // namespace support
