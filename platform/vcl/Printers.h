#pragma once
// The printer: pages painted through a canvas at the printer's resolution
// and written as one PDF, which EndDoc hands to the print system (CUPS,
// through `lp`) or keeps as a file.
//
// The sheet is A4 at 300 dots per inch with a quarter inch that cannot be
// printed on every side, as a real printer reports it; PageWidth and
// PageHeight are the printable area, which the canvas's origin starts.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Forward.h"
#include "platform/vcl/Graphics.h"

QM_EXCEPTION(EPrinter, Exception)

// The unit's resource strings.
inline constexpr const char16_t* SPrinting = u"Printing in progress";
inline constexpr const char16_t* SNotPrinting = u"Printer is not currently printing";
inline constexpr const char16_t* SPrinterIndexError = u"Printer index out of range";
inline constexpr const char16_t* SPrintFailed = u"The document could not be printed: %s";

enum TPrinterOrientation : uint8_t { poPortrait, poLandscape };

struct TPrintJob;

class TPrinter : public TObject {
  QM_CLASS(TPrinter, TObject)
 public:
  TPrinter();
  ~TPrinter() override;
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The printers CUPS knows (asked once; Refresh asks again); empty when
  // there is no print system.
  TStrings* Printers();
  void Refresh();
  // -1 stands for the default printer; reading answers the default's
  // index then (-1 when there is none). Raises EPrinter out of range or
  // while printing.
  Integer PrinterIndex();
  void SetPrinterIndex(Integer value);

  // Starts a document of one empty page; EPrinter while printing.
  void BeginDoc();
  // Writes the document and prints it or keeps it as a file. A failure
  // raises EPrinter with the reason, and no part-written PDF is left.
  void EndDoc();
  void NewPage();
  // Drops the document being printed; nothing is written.
  void Abort();
  bool Aborted() const { return FAborted; }
  bool Printing() const { return FJob != nullptr; }

  // Paints on the current page while printing.
  TCanvas* Canvas() const { return FCanvas.get(); }
  HDC Handle() const;
  Integer PageWidth() const;
  Integer PageHeight() const;
  Integer PageNumber() const { return FPageNumber; }
  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation value);
  const String& Title() const { return FTitle; }
  void SetTitle(const String& value) { FTitle = value; }
  Integer Copies() const { return FCopies; }
  void SetCopies(Integer value) { FCopies = value < 1 ? 1 : value; }

  // Printing to a file: when set, EndDoc writes the PDF here instead of
  // printing it. With no file and no printer, the PDF is kept in the
  // documents folder, named after the title.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& value) { FFileName = value; }
  // The file the last document was kept in; empty when it went to a printer.
  const String& OutputFile() const { return FOutputFile; }

  // The page size in device pixels for the orientation: the sheet, and
  // the printable area's offset on it.
  static constexpr Integer Dpi = 300;

 private:
  void CheckPrinting(bool printing) const;
  void Finish(bool write);
  SIZE Sheet() const;

  TOwned<TCanvas> FCanvas;
  TOwned<TStringList> FPrinters;
  Integer FDefaultIndex = -1;
  Integer FPrinterIndex = -1;
  TPrintJob* FJob = nullptr;
  bool FAborted = false;
  Integer FPageNumber = 0;
  TPrinterOrientation FOrientation = poPortrait;
  String FTitle;
  Integer FCopies = 1;
  String FFileName;
  String FOutputFile;
};

// The application's printer, made on first use.
TPrinter* Printer();
// Puts another printer in its place and answers the one before (which the
// caller then owns).
TPrinter* SetPrinter(TPrinter* newPrinter);
