// The unit model: registration, node helpers, and the statistics table
// with its 50 ms throttle.
#include "app/UnitModel.h"

#include <gtest/gtest.h>

#include "app/NodeStore.h"
#include "platform/rtl/Exceptions.h"

using namespace app;

namespace {

// TDateTime counts in days, so a millisecond is one 86,400,000th of 1.
constexpr TDateTime kMs = 1.0 / (24.0 * 60 * 60 * 1000);

// The model reads its time from the Time field, so tests move the clock by hand and need no
// waiting. Each statistics refresh is counted and its rows and path kept. Both callbacks hold this
// rig's address, so a rig must stay where it was made.
struct TModelRig {
  TMemoryNodeStore Store;
  TUnitModel Model{&Store, nullptr};
  TDateTime Time = 45000.0;
  int Refreshes = 0;
  std::vector<String> LastRows;
  String LastPath;
  TModelRig() {
    Model.Clock = [this] { return Time; };
    Model.OnStatistics = [this](TStrings* rows, const String& path) {
      ++Refreshes;
      LastRows.clear();
      // The rows are copied, so a test looks at what this refresh delivered and not at a list the
      // model may change later.
      for (Integer i = 0; i < rows->Count(); ++i) LastRows.push_back(rows->Strings(i));
      LastPath = path;
    };
  }
  // Adds a node the way repeated units appear in the tree. The first node of a name becomes its
  // file's base node and later ones link to it: adding Project1, Vcl.Forms and Project1 again
  // gives three nodes but two files. A null parent makes a root node.
  PUnitNode Add(PUnitNode parent, const String& name) {
    TNodeObject* data = NewObject<TNodeObject>();
    // The lookup comes first because registering a known name again raises EListError.
    TDelphiFile* file = Model.FindDelphiFile(name);
    if (!file) {
      file = Model.NewDelphiFile(name);
      file->FUnitInfo = Ref<foundation::IUnitInfo>(NewObject<foundation::TUnitInfo>());
      file->FUnitInfo->SetDelphiUnitName(name);
    }
    data->FDelphiFile = file;
    PUnitNode node = Store.AddChild(parent, data, -1);
    if (!file->FBaseNode) file->FBaseNode = node;
    else data->FLink = file->FBaseNode;
    return node;
  }
};

}  // namespace

TEST(UnitModel, RegistersUnitsByTheirUpperCasedName) {
  TModelRig rig;
  TDelphiFile* a = rig.Model.NewDelphiFile(u"Vcl.Forms", u"/x/Vcl.Forms.pas");
  a->FUnitInfo = Ref<foundation::IUnitInfo>(NewObject<foundation::TUnitInfo>());
  a->FUnitInfo->SetFilename(u"/x/Vcl.Forms.pas");
  EXPECT_EQ(rig.Model.FindDelphiFile(u"VCL.forms"), a);
  EXPECT_EQ(rig.Model.FindDelphiFile(u"Forms"), nullptr);
  EXPECT_EQ(rig.Model.FindDelphiFileByFilename(u"/x/Vcl.Forms.pas"), a);
  // File names are matched with their letter case, unlike unit names.
  EXPECT_EQ(rig.Model.FindDelphiFileByFilename(u"/x/vcl.forms.pas"), nullptr);
  // Case folds in ASCII letters only.
  TDelphiFile* u = rig.Model.NewDelphiFile(u"\u00e9t\u00e9");
  // The T folds to t and the accented letters are already equal. In the next check the accented
  // letters differ in case, which is not folded, so nothing is found.
  EXPECT_EQ(rig.Model.FindDelphiFile(u"\u00e9T\u00e9"), u);
  EXPECT_EQ(rig.Model.FindDelphiFile(u"\u00c9T\u00c9"), nullptr);
  EXPECT_THROW(rig.Model.NewDelphiFile(u"vcl.FORMS"), EListError);
  // Still two: the refused duplicate left the list as it was.
  EXPECT_EQ(rig.Model.FDelphiFileList->Count(), 2);
  EXPECT_EQ(rig.Model.FDelphiFileList->Items(0), a);
  rig.Model.Clear();
  EXPECT_EQ(rig.Model.FDelphiFiles->Count(), 0);
  EXPECT_EQ(rig.Model.FindDelphiFileByFilename(u"/x/Vcl.Forms.pas"), nullptr);
}

TEST(UnitModel, NodePathLinkedNodeAndNodeObject) {
  TModelRig rig;
  PUnitNode a = rig.Add(nullptr, u"Project1");
  PUnitNode b = rig.Add(a, u"Vcl.Forms");
  PUnitNode c = rig.Add(b, u"Project1");
  EXPECT_EQ(rig.Model.GetNodePath(c), u"Project1 -> Vcl.Forms -> Project1");
  EXPECT_EQ(rig.Model.GetNodePath(a), u"Project1");
  EXPECT_EQ(rig.Model.GetNodePath(nullptr), u"");
  // The second Project1 leads back to the first, while a base node such as b gives itself.
  EXPECT_EQ(rig.Model.GetLinkedNode(c), a);
  EXPECT_EQ(rig.Model.GetLinkedNode(b), b);
  EXPECT_EQ(rig.Model.GetLinkedNode(nullptr), nullptr);
  EXPECT_EQ(rig.Model.GetNodeObject(nullptr), nullptr);
  EXPECT_EQ(rig.Model.GetNodeObject(b)->FDelphiFile, rig.Model.FindDelphiFile(u"Vcl.Forms"));
}

TEST(UnitModel, UnforcedRefreshesWithin50msGiveOneForcedOnesAlwaysNoneWhenClosing) {
  TModelRig rig;
  rig.Model.FStartTime = rig.Time;
  rig.Model.UpdateStatistics(false);  // the first one always refreshes
  EXPECT_EQ(rig.Refreshes, 1);
  // The clock now stands at 20 ms after the refresh, then 49, then 51. The first two calls are
  // held back. The third refreshes although the call before it was 2 ms earlier, so a held-back
  // call does not restart the wait.
  rig.Time += 20 * kMs;
  rig.Model.UpdateStatistics(false);
  rig.Time += 29 * kMs;
  rig.Model.UpdateStatistics(false);
  EXPECT_EQ(rig.Refreshes, 1);
  rig.Time += 2 * kMs;
  rig.Model.UpdateStatistics(false);
  EXPECT_EQ(rig.Refreshes, 2);
  // The clock does not move between these two calls, yet both refresh: forcing skips the throttle.
  rig.Model.UpdateStatistics(true);
  rig.Model.UpdateStatistics(true);
  EXPECT_EQ(rig.Refreshes, 4);
  // Closing outranks both ways to a refresh, the forced call and the elapsed wait.
  rig.Model.SetClosing(true);
  rig.Model.UpdateStatistics(true);
  rig.Time += 100 * kMs;
  rig.Model.UpdateStatistics(false);
  EXPECT_EQ(rig.Refreshes, 4);
}

TEST(UnitModel, TableHasSevenRowsIdleAndEightBusyWithGroupedValues) {
  TModelRig rig;
  EXPECT_EQ(rig.Model.FStats->Count(), 0);
  // 3725 seconds are 3600 + 120 + 5, hence 1h 2m 5s below.
  rig.Model.FStartTime = rig.Time - 3725.0 / 86400;
  rig.Model.FScannedFiles = 1234567;
  rig.Model.FDeppestScanDepth = 1234;
  rig.Model.FScanDepth = 17;
  PUnitNode a = rig.Add(nullptr, u"A");
  rig.Model.FLastScanNode = rig.Add(a, u"B");
  rig.Model.SetBusy(true);
  rig.Model.UpdateStatistics(true);
  ASSERT_EQ(rig.LastRows.size(), 8u);
  EXPECT_EQ(rig.LastRows[0], u"Elapsed Time=1h 2m 5s");
  EXPECT_EQ(rig.LastRows[1], u"Processed Files=1,234,567");
  EXPECT_EQ(rig.LastRows[2], u"Total Used Units=2");
  // The rig gives the model no file index, and the row then shows zero.
  EXPECT_EQ(rig.LastRows[5], u"Search Path Files=0");
  // Depths are written without the thousands separator that the file count gets.
  EXPECT_EQ(rig.LastRows[6], u"Deepest Scan Depth=1234");
  EXPECT_EQ(rig.LastRows[7], u"Current Scan Depth=17");
  EXPECT_EQ(rig.LastPath, u"A -> B");
  rig.Model.SetBusy(false);
  rig.Model.UpdateStatistics(true);
  EXPECT_EQ(rig.Model.FStats->Count(), 7);
  // The last scanned node is still set, but an idle model reports no path.
  EXPECT_EQ(rig.LastPath, u"");
}
