#include "platform/rtl/ClassGroups.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct TClassGroup {
  std::vector<TClass> Members;     // the classes themselves
  std::vector<TClass> Ancestors;   // whose descendants belong here
};

struct TClassGroups {
  std::mutex Lock;
  std::vector<TClassGroup> Groups;
  int Active = -1;
};

TClassGroups& Groups() {
  static TClassGroups groups;
  return groups;
}

// The group of the nearest class on cls's line of ancestors that a group
// was started with or had its descendants grouped in; -1 when none. A
// grouping made with GroupDescendentsWith outweighs the group a class
// was started with.
int GroupIndexOf(TClassGroups& g, TClass cls) {
  for (TClass c = cls; c; c = c->Parent) {
    for (size_t i = 0; i < g.Groups.size(); ++i) {
      const auto& a = g.Groups[i].Ancestors;
      if (std::find(a.begin(), a.end(), c) != a.end()) return static_cast<int>(i);
    }
    for (size_t i = 0; i < g.Groups.size(); ++i) {
      const auto& m = g.Groups[i].Members;
      if (std::find(m.begin(), m.end(), c) != m.end()) return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

void StartClassGroup(TClass cls) {
  if (!cls) return;
  TClassGroups& g = Groups();
  std::lock_guard<std::mutex> lock(g.Lock);
  g.Groups.push_back(TClassGroup{{cls}, {}});
  if (g.Active < 0) g.Active = 0;
}

void GroupDescendentsWith(TClass cls, TClass groupClass) {
  if (!cls || !groupClass) return;
  TClassGroups& g = Groups();
  std::lock_guard<std::mutex> lock(g.Lock);
  const int i = GroupIndexOf(g, groupClass);
  if (i < 0) return;
  auto& a = g.Groups[static_cast<size_t>(i)].Ancestors;
  if (std::find(a.begin(), a.end(), cls) == a.end()) a.push_back(cls);
}

TClass ActivateClassGroup(TClass cls) {
  TClassGroups& g = Groups();
  std::lock_guard<std::mutex> lock(g.Lock);
  const int i = GroupIndexOf(g, cls);
  if (i < 0) return nullptr;
  TClass previous = g.Active >= 0 ? g.Groups[static_cast<size_t>(g.Active)].Members.front() : nullptr;
  g.Active = i;
  return previous;
}

TClass ClassGroupOf(TClass cls) {
  TClassGroups& g = Groups();
  std::lock_guard<std::mutex> lock(g.Lock);
  const int i = GroupIndexOf(g, cls);
  return i < 0 ? nullptr : g.Groups[static_cast<size_t>(i)].Members.front();
}
