// The units of the tree library, in their start-up order.
#include "platform/rtl/Startup.h"
#include "tree/LazyTrees.h"

void RegisterUnits_tree() { RegisterUnit("tree.LazyTrees", &tree::InitializeTreeUnit, &tree::FinalizeTreeUnit); }
