// The printer: a document of two pages printed to a file and rendered back
// from the PDF, the printer's device capabilities, what a failure leaves
// behind, and the argument vector that `lp` is given.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/Printers.h"
#include "platform/win/Gdi.h"
#include "tests/TempFolder.h"
#include "tests/platform/win/EnvScope.h"

namespace {

namespace fs = std::filesystem;

// A grey-scale page as pdftoppm renders it (binary PGM).
struct TPage {
  int width = 0, height = 0;
  std::string pixels;
  int At(int x, int y) const { return static_cast<uint8_t>(pixels[static_cast<size_t>(y) * width + x]); }
  // Whether anything in the box is dark.
  bool Inked(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(x, y) < 128) return true;
    return false;
  }
};

TPage ReadPgm(const fs::path& file) {
  TPage p;
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> p.width >> p.height >> maxval;
  in.get();
  p.pixels.resize(static_cast<size_t>(p.width) * p.height);
  in.read(p.pixels.data(), static_cast<std::streamsize>(p.pixels.size()));
  if (magic != "P5" || !in) p = TPage();
  return p;
}

// Renders every page at 50 dots per inch: a sixth of the printer's 300.
std::vector<TPage> Render(const fs::path& pdf, const fs::path& folder) {
  std::string cmd = "pdftoppm -r 50 -gray '" + pdf.string() + "' '" + (folder / "page").string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::vector<TPage> pages;
  for (int i = 1; i < 10; ++i) {
    fs::path f = folder / ("page-" + std::to_string(i) + ".pgm");
    if (!fs::exists(f)) break;
    pages.push_back(ReadPgm(f));
  }
  return pages;
}

// A printer point (printable-area pixels at 300 dpi) on the rendered page.
int Sheet(int printerPixel) { return (printerPixel + TPrinter::Dpi / 4) / 6; }

void WriteScript(const fs::path& file, const std::string& body) {
  std::ofstream(file) << "#!/bin/sh\n" << body;
  ::chmod(file.c_str(), 0755);
}

std::vector<fs::path> Leftovers(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(".qm-print-", 0) == 0) out.push_back(e.path());
  return out;
}

}  // namespace

TEST(TPrinterTest, TwoPagesPrintedToAFileRenderWhereTheyWerePainted) {
  TTempFolder tmp;
  fs::path pdf = fs::path(tmp.Path()) / "tree.pdf";
  TOwned<TPrinter> printer = MakeOwned<TPrinter>();
  printer->SetFileName(UTF8ToString(pdf.string()));
  printer->SetTitle(u"Unit tree");
  printer->BeginDoc();
  ASSERT_TRUE(printer->Printing());
  EXPECT_EQ(printer->PageNumber(), 1);

  HDC dc = printer->Handle();
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), printer->PageWidth());
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), printer->PageHeight());
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 75);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH) - 2 * GetDeviceCaps(dc, PHYSICALOFFSETX), printer->PageWidth());

  TCanvas* c = printer->Canvas();
  c->Brush()->SetColor(clBlack);
  c->FillRect(TRect(300, 300, 900, 600));
  c->Font()->SetName(u"Arial");
  c->Font()->SetSize(48);
  EXPECT_GT(c->TextHeight(u"Tj"), 150);  // 48 points at 300 dpi, not at the screen's 96
  c->Brush()->SetColor(clWhite);
  c->TextOut(300, 1200, u"Quillmap");

  printer->NewPage();
  EXPECT_EQ(printer->PageNumber(), 2);
  c->Brush()->SetColor(clBlack);
  c->FillRect(TRect(1200, 2400, 1800, 3000));
  printer->EndDoc();
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(printer->OutputFile(), UTF8ToString(pdf.string()));
  EXPECT_TRUE(Leftovers(tmp.Path()).empty());

  std::vector<TPage> pages = Render(pdf, tmp.Path());
  ASSERT_EQ(pages.size(), 2u);
  const TPage& one = pages[0];
  ASSERT_NEAR(one.width, 413, 1);  // A4 at 50 dpi
  ASSERT_NEAR(one.height, 585, 1);
  EXPECT_LT(one.At(Sheet(600), Sheet(450)), 64);   // inside the first rectangle
  EXPECT_GT(one.At(Sheet(1000), Sheet(450)), 192);  // beside it
  EXPECT_TRUE(one.Inked(Sheet(300), Sheet(1200), Sheet(1200), Sheet(1400)));  // the text
  EXPECT_FALSE(one.Inked(Sheet(300), Sheet(1500), Sheet(2000), Sheet(2300)));
  const TPage& two = pages[1];
  EXPECT_LT(two.At(Sheet(1500), Sheet(2700)), 64);
  EXPECT_GT(two.At(Sheet(600), Sheet(450)), 192);  // the first page's rectangle is not on it
  EXPECT_FALSE(two.Inked(Sheet(300), Sheet(1200), Sheet(1200), Sheet(1400)));
}

TEST(TPrinterTest, StateChecksAndAbort) {
  TTempFolder tmp;
  fs::path pdf = fs::path(tmp.Path()) / "gone.pdf";
  TOwned<TPrinter> printer = MakeOwned<TPrinter>();
  printer->SetFileName(UTF8ToString(pdf.string()));
  EXPECT_THROW(printer->EndDoc(), EPrinter);
  EXPECT_THROW(printer->NewPage(), EPrinter);
  EXPECT_THROW(printer->SetPrinterIndex(5), EPrinter);
  printer->SetOrientation(poLandscape);
  EXPECT_GT(printer->PageWidth(), printer->PageHeight());
  printer->BeginDoc();
  EXPECT_THROW(printer->BeginDoc(), EPrinter);
  EXPECT_THROW(printer->SetOrientation(poPortrait), EPrinter);
  printer->Abort();
  EXPECT_TRUE(printer->Aborted());
  EXPECT_FALSE(printer->Printing());
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_TRUE(Leftovers(tmp.Path()).empty());
}

TEST(TPrinterTest, AFailedWriteRaisesAndLeavesNoPartWrittenPdf) {
  TTempFolder tmp;
  fs::path taken = fs::path(tmp.Path()) / "taken";
  fs::create_directory(taken);
  fs::create_directory(taken / "inside");  // a folder in the way cannot be replaced by the PDF
  TOwned<TPrinter> printer = MakeOwned<TPrinter>();
  printer->SetFileName(UTF8ToString(taken.string()));
  printer->BeginDoc();
  try {
    printer->EndDoc();
    FAIL() << "EndDoc succeeded";
  } catch (const EPrinter& e) {
    EXPECT_NE(e.Message().find(u"could not be printed"), String::npos);
  }
  EXPECT_FALSE(printer->Printing());
  EXPECT_TRUE(fs::is_directory(taken));
  EXPECT_TRUE(Leftovers(tmp.Path()).empty());

  printer->SetFileName(UTF8ToString((fs::path(tmp.Path()) / "no-such-folder" / "x.pdf").string()));
  EXPECT_THROW(printer->BeginDoc(), EPrinter);
  EXPECT_FALSE(printer->Printing());
}

TEST(TPrinterTest, PrintsThroughLpWithAnArgumentVector) {
  TTempFolder tmp;
  fs::path bin = fs::path(tmp.Path()) / "bin";
  fs::create_directory(bin);
  fs::path args = fs::path(tmp.Path()) / "args";
  WriteScript(bin / "lpstat",
              "case \"$1\" in -e) printf 'office\\nlab_printer\\n';; -d) echo 'system default destination: lab_printer';; esac\n");
  // Writes each argument on a line of its own, and the size of the file it was given.
  WriteScript(bin / "lp", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args.string() + "'\n"
                          "eval last=\\${$#}; test -s \"$last\" && echo pdf-given >> '" + args.string() + "'\n");
  TEnvScope env;
  env.Set("PATH", (bin.string() + ":/usr/bin:/bin").c_str());

  TOwned<TPrinter> printer = MakeOwned<TPrinter>();
  ASSERT_EQ(printer->Printers()->Count(), 2);
  EXPECT_EQ(printer->Printers()->Strings(1), u"lab_printer");
  EXPECT_EQ(printer->PrinterIndex(), 1);  // the default
  printer->SetPrinterIndex(0);
  printer->SetCopies(2);
  printer->SetTitle(u"a; rm -rf $HOME `x`");
  printer->BeginDoc();
  printer->EndDoc();
  EXPECT_TRUE(printer->OutputFile().empty());

  std::ifstream in(args);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8),
            (std::vector<std::string>{"-d", "office", "-n", "2", "-t", "a; rm -rf $HOME `x`", "--", lines[7]}));
  EXPECT_EQ(lines[8], "pdf-given");
  EXPECT_FALSE(fs::exists(lines[7]));  // the spooled copy is removed afterwards

  // lp failing: the reason it gave is the message.
  WriteScript(bin / "lp", "echo 'lp: The printer or class does not exist.' >&2; exit 1\n");
  printer->BeginDoc();
  try {
    printer->EndDoc();
    FAIL() << "EndDoc succeeded";
  } catch (const EPrinter& e) {
    EXPECT_NE(e.Message().find(u"does not exist"), String::npos);
  }
  // No print system at all.
  env.Set("PATH", (fs::path(tmp.Path()) / "empty").c_str());
  printer->BeginDoc();
  EXPECT_THROW(printer->EndDoc(), EPrinter);
}

// A title longer than a file name can be is cut between characters to fit
// 255 bytes of UTF-8 with its extension and its number: 150 characters of
// three bytes each would otherwise fail with "File name too long".
TEST(TPrinterTest, ALongTitleIsCutToAFileNameThatFits) {
  TTempFolder tmp;
  fs::path bin = fs::path(tmp.Path()) / "bin";
  fs::create_directory(bin);
  WriteScript(bin / "lpstat", "echo 'lpstat: Scheduler is not running.' >&2; exit 1\n");
  TEnvScope env;
  env.Set("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
  env.Set("XDG_DOCUMENTS_DIR", tmp.Path().c_str());
  TOwned<TPrinter> printer = MakeOwned<TPrinter>();
  struct Case {
    String title;
    size_t kept;  // characters of the title in the name
  } cases[] = {{String(150, u'\u5730'), 83}, {String(100, u'a') + String(100, u'\u00e9'), 175},
               {String(249, u'x') + u"\U0001F5FA and more", 249}};
  for (const Case& c : cases) {
    printer->SetTitle(c.title);
    for (int i = 0; i < 2; ++i) {
      printer->BeginDoc();
      printer->EndDoc();
      const std::string name = fs::path(UTF8Encode(printer->OutputFile())).filename().string();
      SCOPED_TRACE(name);
      EXPECT_LE(name.size(), 255u);
      EXPECT_TRUE(fs::exists(UTF8Encode(printer->OutputFile())));
      EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
      EXPECT_EQ(UTF8ToString(name).find(u'\uFFFD'), String::npos) << "no character is cut in two";
      if (i == 0) {
        EXPECT_EQ(UTF8ToString(name), c.title.substr(0, c.kept) + u".pdf");
      } else {
        EXPECT_EQ(name.substr(name.size() - 8), " (2).pdf");
      }
    }
  }
}

TEST(TPrinterTest, WithNoPrinterTheDocumentIsKeptInTheDocumentsFolder) {
  TTempFolder tmp;
  fs::path bin = fs::path(tmp.Path()) / "bin";
  fs::create_directory(bin);
  WriteScript(bin / "lpstat", "echo 'lpstat: Scheduler is not running.' >&2; exit 1\n");
  TEnvScope env;
  env.Set("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
  env.Set("XDG_DOCUMENTS_DIR", tmp.Path().c_str());
  // The document is written where it stays: the temporary folder (often a
  // file system of its own, here not there at all) plays no part.
  env.Set("TMPDIR", (fs::path(tmp.Path()) / "no-such-folder").c_str());
  TOwned<TPrinter> printer = MakeOwned<TPrinter>();
  EXPECT_EQ(printer->Printers()->Count(), 0);
  EXPECT_EQ(printer->PrinterIndex(), -1);
  printer->SetTitle(u"../Units/Map");
  for (int i = 0; i < 2; ++i) {
    printer->BeginDoc();
    printer->EndDoc();
  }
  // No folder part of the title reaches the path, and nothing is overwritten.
  EXPECT_TRUE(fs::exists(fs::path(tmp.Path()) / "_Units_Map.pdf"));
  EXPECT_EQ(UTF8Encode(printer->OutputFile()), (fs::path(tmp.Path()) / "_Units_Map (2).pdf").string());
  int others = 0;
  for (const auto& e : fs::directory_iterator(tmp.Path()))
    others += e.path().filename() != "bin" && e.path().extension() != ".pdf";
  EXPECT_EQ(others, 0) << "no temporary file is left behind";
}
