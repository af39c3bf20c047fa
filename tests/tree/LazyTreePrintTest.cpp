// Printing: the tree's picture with and without its header, the pages it
// is cut into, and what a failing printer leaves behind.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TempFolder.h"
#include "platform/vcl/Printers.h"
#include "tests/tree/LazyStringTreeFixture.h"

namespace tree_test {

// A string tree whose printing picture is open to tests.
class TPrintTree : public TTextTree {
  QM_CLASS(TPrintTree, TTextTree)
 public:
  explicit TPrintTree(TComponent* owner) : TTextTree(owner) {}
  using TBaseLazyTree::PaintPrintImage;
};

}  // namespace tree_test

QM_CLASS_IMPL(tree_test::TPrintTree)

namespace tree_test {
namespace {

class LazyTreePrint : public TLazyTreeTest {
 protected:
  // A shown tree of `rows` top-level nodes reading "Row" in the first of
  // its columns, `width` pixels each, with its header shown.
  TPrintTree* PrintTree(uint32_t rows, std::vector<Integer> widths = {60, 60}) {
    TPrintTree* t = NewShownTree<TPrintTree>();
    for (Integer w : widths) t->Header()->Columns()->Add()->SetWidth(w);
    t->Header()->SetOptions(t->Header()->Options() + hoVisible);
    t->OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex column, TVSTTextType, String& text) {
      text = column == 0 ? String(u"Row") : String();
    };
    t->SetRootNodeCount(rows);
    return t;
  }
  TPrinter* FilePrinter(const String& fileName) {
    FPrinter = MakeOwned<TPrinter>();
    FPrinter->SetFileName(fileName);
    return FPrinter.get();
  }
  // The pages of a PDF: its page objects.
  static int PageCount(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int count = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
      if (pdf.compare(at, 12, "/Type /Pages") != 0) ++count;
    return count;
  }
  static uint32_t Pixel(TBitmap* b, Integer x, Integer y) {
    return static_cast<const uint32_t*>(b->ScanLine(y))[x] & 0xFFFFFF;
  }

  TTempFolder FDir;
  TOwned<TPrinter> FPrinter;
};

TEST_F(LazyTreePrint, ThePictureIsTheWholeTreeOnWhiteBelowTheHeaderOnlyWhenAskedForAndShown) {
  TPrintTree* t = PrintTree(40);
  t->SetColor(clYellow);
  const TRect tree = t->GetTreeRect();
  ASSERT_GT(tree.Bottom, t->ClientHeight());  // more rows than the window shows
  const Integer headerHeight = t->Header()->Height();
  const Integer x = tree.Right - 3;  // right of every text

  TOwned<TBitmap> with = MakeOwned<TBitmap>();
  t->PaintPrintImage(with.get(), true);
  EXPECT_EQ(with->PixelFormat(), pf32bit);
  EXPECT_EQ(with->Width(), tree.Right);
  EXPECT_EQ(with->Height(), tree.Bottom + headerHeight);
  EXPECT_NE(Pixel(with.get(), x, 2), 0xFFFFFFu);  // the header's face
  EXPECT_EQ(Pixel(with.get(), x, headerHeight + 2), 0xFFFFFFu);
  EXPECT_EQ(Pixel(with.get(), x, with->Height() - 3), 0xFFFFFFu);  // the last row, far below the window
  EXPECT_EQ(t->Color(), clYellow);

  for (bool hidden : {false, true}) {
    t->Header()->SetOptions(hidden ? t->Header()->Options() - hoVisible : t->Header()->Options() + hoVisible);
    TOwned<TBitmap> without = MakeOwned<TBitmap>();
    t->PaintPrintImage(without.get(), hidden);
    EXPECT_EQ(without->Height(), tree.Bottom);
    EXPECT_EQ(Pixel(without.get(), x, 2), 0xFFFFFFu);
  }
}

TEST_F(LazyTreePrint, TheTreeIsCutIntoAsManyPagesAsItsPictureNeedsAcrossAndDown) {
  EXPECT_NO_THROW(PrintTree(1)->Print(nullptr, true));

  // A page's tile is the printable area over the text heights' ratio
  // (about 3 at 300 dpi: 777 x 1119 pixels): 10 rows fit one page, 80
  // rows of 18 pixels need two bands, and columns 1000 pixels wide two
  // pages across.
  struct TCase {
    uint32_t Rows;
    std::vector<Integer> Widths;
    int Pages;
  };
  const TCase cases[] = {{10, {60, 60}, 1}, {80, {60, 60}, 2}, {80, {500, 500}, 4}};
  for (const TCase& c : cases) {
    TPrintTree* t = PrintTree(c.Rows, c.Widths);
    const String name = FDir.Name("tree" + std::to_string(c.Pages) + ".pdf");
    t->Print(FilePrinter(name), true);
    EXPECT_EQ(PageCount(UTF8Encode(name)), c.Pages) << c.Rows;
    EXPECT_EQ(FPrinter->OutputFile(), name);
    EXPECT_EQ(t->UpdateCount(), 0u);
    EXPECT_EQ(t->Font()->Quality(), fqDefault);
    EXPECT_EQ(t->Color(), clWindow);
  }
}

TEST_F(LazyTreePrint, AFailingPrinterEndsTheUpdateLeavesNoJobAndRestoresTheFontAndColour) {
  std::filesystem::create_directories(FDir.File("taken"));
  // A folder that does not exist fails as the job starts; a name that is
  // a folder fails as the PDF is put in place.
  for (const String& name : {FDir.Name("missing/tree.pdf"), FDir.Name("taken")}) {
    TPrintTree* t = PrintTree(5);
    t->SetColor(clAqua);
    TPrinter* printer = FilePrinter(name);
    EXPECT_THROW(t->Print(printer, true), EPrinter);
    EXPECT_FALSE(printer->Printing());
    EXPECT_EQ(t->UpdateCount(), 0u);
    EXPECT_EQ(t->Font()->Quality(), fqDefault);
    EXPECT_EQ(t->Color(), clAqua);
    EXPECT_FALSE(std::filesystem::is_regular_file(FDir.File("missing/tree.pdf")));
  }
}

}  // namespace
}  // namespace tree_test
