// The main window's images: the node images of the trees and the actions'
// images, drawn 16 by 16 and embedded as PNG resources.
#include "app/frmMainU.h"

#include "app/LazyTreeNodeStore.h"
#include "app/UnitModel.h"
#include "kit/graphics/GraphicsImageList.h"
#include "ui/ExtImgList.h"
#include "ui/trees/LazyTrees.h"

namespace app {

void TfrmMain::CreateImages() {
  auto make = [this](const char16_t* name, std::initializer_list<const char16_t*> resources) {
    auto* list = NewObject<kit::TwkImageList>(this);
    list->SetName(name);
    list->SetSize(16, 16);
    for (const char16_t* resource : resources) ui::TExtImageList::AddPNGFromResource(list, resource);
    return list;
  };
  // Index 0 an ordinary unit, 1 a circular reference.
  wkImageList1 = make(u"wkImageList1", {u"QMUNIT", u"QMCIRCULAR"});
  // Scan 0, Save Changes 1, Rename 2, Stop 3, Search and Replace 4.
  wkImageList2 = make(u"wkImageList2", {u"QMSCAN", u"QMSAVE", u"QMRENAME", u"QMSTOP", u"QMSEARCHREPLACE"});
}

void TfrmMain::treeUnitsGetImageIndex(tree::TBaseLazyTree* Sender, tree::PLazyNode Node, tree::TLTImageKind,
                                      Integer Column, bool&, Integer& ImageIndex) {
  if (Column != 0) return;
  const TNodeObject* data = TLazyTreeNodeStore::NodeObject(Sender, Node);
  ImageIndex = data && data->FCircularReference ? 1 : 0;
}

}  // namespace app
