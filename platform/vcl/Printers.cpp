// TPrinter: pages on a DIB section of the printer DC, composed into a PDF
// through cairo, handed to `lp` or kept as a file.
#include "platform/vcl/Printers.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/StringLists.h"
#include "platform/win/Gdi.h"
#include "platform/win/Printing.h"
#include "platform/win/Shell.h"

extern char** environ;

namespace {

// A quarter inch all round, as printers commonly report.
constexpr int kMargin = TPrinter::Dpi / 4;
// A4 at 300 dots per inch.
constexpr SIZE kA4{2480, 3508};

TPrinter* TheP = nullptr;

[[noreturn]] void Fail(const String& reason) { throw EPrinter(Format(SPrintFailed, {reason})); }

String SystemError(int err) { return ToString(std::strerror(err)); }

// Runs a program with an argument vector (never a shell line) and answers
// its exit status; what it writes goes to `output`. -1 with errno when it
// cannot be started.
int Run(const std::vector<std::string>& argv, std::string& output) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (err != 0) {
    ::close(fds[0]);
    errno = err;
    return -1;
  }
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) output.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) out.push_back(line);
    at = end + 1;
  }
  return out;
}

// A title as a file name: no folder parts, nothing hidden, never empty.
String SafeFileName(const String& title) {
  String out;
  for (char16_t c : title) out.push_back(c == u'/' || c == u'\\' || c < 0x20 ? u'_' : c);
  while (!out.empty() && (out.front() == u'.' || out.front() == u' ')) out.erase(out.begin());
  return out.empty() ? String(u"Document") : out;
}

// The longest start of `base` that, followed by `tail`, makes a file name
// of at most 255 bytes of UTF-8 (what file systems take), cut between
// characters, never inside one.
String FittingName(const String& base, const String& tail) {
  constexpr size_t kMaxNameBytes = 255;
  const size_t tailBytes = UTF8Encode(tail).size();
  size_t bytes = 0, end = 0;
  while (end < base.size()) {
    const char32_t c = base[end];
    const bool pair = c >= 0xD800 && c < 0xDC00 && end + 1 < base.size() && base[end + 1] >= 0xDC00 &&
                      base[end + 1] < 0xE000;
    const size_t units = pair ? 2 : 1;
    const size_t add = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (bytes + add + tailBytes > kMaxNameBytes) break;
    bytes += add;
    end += units;
  }
  return base.substr(0, end) + tail;
}

String DocumentsFolder() {
  char16_t path[MAX_PATH] = {};
  if (SHGetFolderPath(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK && path[0])
    return String(path);
  const char* home = std::getenv("HOME");
  return home ? UTF8ToString(home) : String(u".");
}

// A name in `folder` that no file has yet.
String FreshName(const String& folder, const String& base) {
  String dir = IncludeTrailingPathDelimiter(folder);
  String name = dir + FittingName(base, u".pdf");
  for (int i = 2; FileExists(name) && i < 10000; ++i)
    name = dir + FittingName(base, u" (" + IntToStr(i) + u").pdf");
  return name;
}

}  // namespace

// One document on its way: the DC with the page bitmap, and the PDF being
// written into a file of its own until EndDoc puts it in place.
struct TPrintJob {
  HDC dc = nullptr;
  HBITMAP page = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  void* bits = nullptr;
  SIZE sheet{};
  SIZE printable{};
  cairo_surface_t* pdf = nullptr;
  std::string tempPath;

  ~TPrintJob() {
    if (pdf) cairo_surface_destroy(pdf);
    if (dc) {
      SelectObject(dc, oldBitmap);
      DeleteDC(dc);
    }
    if (page) DeleteObject(page);
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
  }

  void ClearPage() { PatBlt(dc, 0, 0, printable.cx, printable.cy, WHITENESS); }

  // The page as an image at its place on the sheet, at the printer's scale.
  void EmitPage() {
    GdiFlush();
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, printable.cx, printable.cy);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(img);
      Fail(u"out of memory");
    }
    cairo_surface_flush(img);
    // Both hold 32-bit pixels, blue first, top row first.
    auto* dst = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < printable.cy; ++y)
      std::memcpy(dst + static_cast<size_t>(y) * stride, static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * printable.cx * 4,
                  static_cast<size_t>(printable.cx) * 4);
    cairo_surface_mark_dirty(img);
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, 72.0 / TPrinter::Dpi, 72.0 / TPrinter::Dpi);
    cairo_set_source_surface(cr, img, kMargin, kMargin);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(img);
    cairo_surface_show_page(pdf);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS)
      Fail(ToString(cairo_status_to_string(cairo_surface_status(pdf))));
  }
};

TPrinter::TPrinter() : FCanvas(NewObject<TCanvas>()) {}

TPrinter::~TPrinter() {
  delete FJob;
  FJob = nullptr;
  FCanvas.reset();
  FPrinters.reset();
}

void TPrinter::Refresh() {
  if (!FPrinters) FPrinters.reset(NewObject<TStringList>());
  FPrinters->Clear();
  FDefaultIndex = -1;
  std::string out;
  if (Run({"lpstat", "-e"}, out) == 0)
    for (const std::string& line : Lines(out)) FPrinters->Add(UTF8ToString(line));
  out.clear();
  if (FPrinters->Count() > 0 && Run({"lpstat", "-d"}, out) == 0) {
    // "system default destination: NAME"
    size_t colon = out.rfind(':');
    if (colon != std::string::npos) {
      std::vector<std::string> rest = Lines(out.substr(colon + 1));
      if (!rest.empty()) {
        std::string name = rest.front();
        name.erase(0, name.find_first_not_of(' '));
        FDefaultIndex = FPrinters->IndexOf(UTF8ToString(name));
      }
    }
  }
  if (FPrinterIndex >= FPrinters->Count()) FPrinterIndex = -1;
}

TStrings* TPrinter::Printers() {
  if (!FPrinters) Refresh();
  return FPrinters.get();
}

Integer TPrinter::PrinterIndex() {
  Printers();
  return FPrinterIndex >= 0 ? FPrinterIndex : FDefaultIndex;
}

void TPrinter::SetPrinterIndex(Integer value) {
  CheckPrinting(false);
  if (value < -1 || value >= Printers()->Count()) throw EPrinter(SPrinterIndexError);
  FPrinterIndex = value;
}

void TPrinter::SetOrientation(TPrinterOrientation value) {
  CheckPrinting(false);
  FOrientation = value;
}

void TPrinter::CheckPrinting(bool printing) const {
  if (Printing() != printing) throw EPrinter(printing ? SNotPrinting : SPrinting);
}

SIZE TPrinter::Sheet() const { return FOrientation == poPortrait ? kA4 : SIZE{kA4.cy, kA4.cx}; }

HDC TPrinter::Handle() const { return FJob ? FJob->dc : nullptr; }

Integer TPrinter::PageWidth() const { return Sheet().cx - 2 * kMargin; }
Integer TPrinter::PageHeight() const { return Sheet().cy - 2 * kMargin; }

void TPrinter::BeginDoc() {
  CheckPrinting(false);
  auto job = std::make_unique<TPrintJob>();
  job->sheet = Sheet();
  job->printable = SIZE{PageWidth(), PageHeight()};

  // The PDF is written beside where it will stay (so that the final rename
  // cannot cross file systems): the file asked for, or with no printer the
  // documents folder; only a printer's copy goes to the temporary folder.
  String keepIn;
  if (!FFileName.empty()) {
    keepIn = ExtractFileDir(FFileName);
    if (keepIn.empty()) keepIn = u".";
  } else if (PrinterIndex() < 0) {
    keepIn = DocumentsFolder();
  }
  std::string tmpl;
  if (!keepIn.empty()) {
    tmpl = UTF8Encode(IncludeTrailingPathDelimiter(keepIn)) + ".qm-print-XXXXXX";
  } else {
    const char* tmp = std::getenv("TMPDIR");
    tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/qm-print-XXXXXX";
  }
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) Fail(SystemError(errno));
  ::close(fd);
  job->tempPath = tmpl;
  job->pdf = cairo_pdf_surface_create(tmpl.c_str(), job->sheet.cx * 72.0 / Dpi, job->sheet.cy * 72.0 / Dpi);
  if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS)
    Fail(::ToString(cairo_status_to_string(cairo_surface_status(job->pdf))));
  if (!FTitle.empty()) cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_TITLE, UTF8Encode(FTitle).c_str());

  job->dc = CreatePrinterDC(Dpi, job->sheet, POINT{kMargin, kMargin}, job->printable);
  if (!job->dc) Fail(u"the printer's device context could not be made");
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = job->printable.cx;
  bi.bmiHeader.biHeight = -job->printable.cy;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  job->page = CreateDIBSection(job->dc, &bi, DIB_RGB_COLORS, &job->bits, nullptr, 0);
  if (!job->page || !job->bits) Fail(u"out of memory");
  job->oldBitmap = SelectObject(job->dc, job->page);
  job->ClearPage();

  FJob = job.release();
  FAborted = false;
  FPageNumber = 1;
  FOutputFile.clear();
  FCanvas->SetHandle(FJob->dc);
  // The font keeps its size in points on the printer's finer grid.
  TFont* font = FCanvas->Font();
  Integer size = font->Size();
  font->SetPixelsPerInch(Dpi);
  font->SetSize(size);
}

void TPrinter::NewPage() {
  CheckPrinting(true);
  try {
    FJob->EmitPage();
  } catch (...) {
    Finish(false);
    throw;
  }
  FJob->ClearPage();
  ++FPageNumber;
}

void TPrinter::Abort() {
  CheckPrinting(true);
  Finish(false);
  FAborted = true;
}

void TPrinter::Finish(bool) {
  FCanvas->SetHandle(nullptr);
  delete FJob;  // removes the temporary PDF unless it was put in place
  FJob = nullptr;
  FPageNumber = 0;
}

void TPrinter::EndDoc() {
  CheckPrinting(true);
  try {
    FJob->EmitPage();
    cairo_surface_finish(FJob->pdf);
    if (cairo_surface_status(FJob->pdf) != CAIRO_STATUS_SUCCESS)
      Fail(::ToString(cairo_status_to_string(cairo_surface_status(FJob->pdf))));

    String keepAs = FFileName;
    // Printing to a file asks the print system nothing.
    Integer index = keepAs.empty() ? PrinterIndex() : -1;
    if (keepAs.empty() && index < 0) keepAs = FreshName(DocumentsFolder(), SafeFileName(FTitle));
    if (!keepAs.empty()) {
      // mkstemp made the file private; a kept document gets the usual mode.
      mode_t mask = ::umask(0);
      ::umask(mask);
      ::chmod(FJob->tempPath.c_str(), 0666 & ~mask);
      if (::rename(FJob->tempPath.c_str(), UTF8Encode(keepAs).c_str()) != 0) Fail(SystemError(errno));
      FJob->tempPath.clear();
      FOutputFile = keepAs;
    } else {
      std::vector<std::string> argv = {"lp", "-d", UTF8Encode(FPrinters->Strings(index)), "-n",
                                       std::to_string(FCopies)};
      if (!FTitle.empty()) {
        argv.push_back("-t");
        argv.push_back(UTF8Encode(FTitle));
      }
      argv.push_back("--");
      argv.push_back(FJob->tempPath);
      std::string out;
      int status = Run(argv, out);
      if (status < 0) Fail(u"lp could not be started: " + SystemError(errno));
      if (status != 0) {
        std::vector<std::string> lines = Lines(out);
        Fail(lines.empty() ? u"lp ended with status " + IntToStr(status) : UTF8ToString(lines.front()));
      }
    }
  } catch (...) {
    Finish(false);
    throw;
  }
  Finish(true);
}

TPrinter* Printer() {
  if (!TheP) TheP = NewObject<TPrinter>();
  return TheP;
}

TPrinter* SetPrinter(TPrinter* p) {
  TPrinter* old = TheP;
  TheP = p;
  return old;
}

QM_CLASS_IMPL(EPrinter)
QM_CLASS_IMPL(TPrinter)
