// The dump's own rules: escaped fields, files shown relative to the root
// only when below it.
#include "app/ScanDump.h"

#include <gtest/gtest.h>

#include "ScanFixture.h"

using app_test::TScanRig;
using app_test::UnitText;

TEST(ScanDump, EscapesFieldsAndShowsFilesOutsideTheRootWhole) {
  TTempFolder tmp;
  tmp.Write("sub/A.pas", UnitText("A", "B, Ghost"));
  tmp.Write("B.pas", UnitText("B"));
  tmp.Write("sub/Odd\tName\r\n.dpr", "program Odd;\n");
  TScanRig rig({tmp.Name("sub/A.pas"), tmp.Name("sub/Odd\tName\r\n.dpr")}, {tmp.Dir()});
  rig.Run();
  EXPECT_EQ(rig.Tree(tmp.Name("sub")), "A\tA.pas\t-\n  B\t" + tmp.File("B.pas") +
                                           "\t-\n  Ghost\t-\tN\nOdd\tOdd\\tName\\r\\n.dpr\t-\n");
}
