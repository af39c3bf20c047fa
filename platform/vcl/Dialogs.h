#pragma once
// Message dialogs and the responder that answers dialogs in tests.
//
// Every dialog here is a form of the class library itself. While a
// TDialogResponder lives, a dialog does not wait for a person: it takes the
// responder's next answer, in the order the dialogs open. A dialog that opens
// with nothing queued throws EDialogUnanswered at once, so that a test never
// hangs on a window nobody sees.

#include <deque>
#include <functional>
#include <vector>

#include "platform/rtl/Sets.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
template <>
struct TSetTraits<TMsgDlgBtn> {
  static constexpr int Count = 12;
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

inline const TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The caption a button kind wears ("&Yes", ...) and the result it gives.
String MsgDlgButtonCaption(TMsgDlgBtn button);
TModalResult MsgDlgButtonResult(TMsgDlgBtn button);
// The title of a kind's dialog ("Information", ...); empty for mtCustom,
// whose dialog carries the application's title.
String MsgDlgTypeCaption(TMsgDlgType type);

// Builds the dialog without showing it: the text, the kind's icon, one
// button per kind in `buttons` in the order of TMsgDlgBtn, sized to the
// text. The default button is `defaultButton` when it is among the buttons
// and not Help (mbHelp means no choice), else the first of OK and Yes that
// is, else the first button but Help; Escape clicks Cancel, else No, else
// the only button. The caller owns the form.
TForm* CreateMessageDialog(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                           TMsgDlgBtn defaultButton = mbHelp);
Integer MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, Integer helpContext = 0);
Integer MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, Integer helpContext,
                   TMsgDlgBtn defaultButton);
// The same dialog at screen point (x, y); -1 centres it on that axis.
Integer MessageDlgPos(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, Integer helpContext, Integer x,
                      Integer y);
void ShowMessage(const String& msg);
// A message box by MB_ flags (buttons, icon, default button), answering the
// ID of the button (the mr values); what Application()->MessageBox shows.
Integer MessageBox(HWND owner, const String& text, const String& caption, UINT flags);

// ---------------------------------------------------------------------------
// The responder

class EDialogUnanswered : public Exception {
 public:
  using Exception::Exception;
};

// What a print dialog is answered with.
struct TPrintAnswer {
  Integer Copies = 1;
  Integer PrinterIndex = -1;  // -1 keeps the printer chosen
  bool AllPages = true;       // false: pages FromPage..ToPage
  Integer FromPage = 0;
  Integer ToPage = 0;
  bool PrintToFile = false;
  bool Landscape = false;     // the setup dialog's orientation
};

// One queued answer; the dialogs read the part that is theirs.
struct TDialogAnswer {
  enum TKind { Button, Files, Folder, Print, Cancel } Kind = Cancel;
  TModalResult Result = mrCancel;
  std::vector<String> Names;
  TPrintAnswer PrintSettings;
  // Called with the open dialog's form before the answer is taken, where a
  // dialog has one built (message dialogs).
  std::function<void(TForm*)> Inspect;
};

// While it lives, dialogs answer from its queue instead of waiting for a
// person. Responders nest: the newest answers, and the one before returns
// when it is destroyed.
class TDialogResponder {
 public:
  TDialogResponder();
  ~TDialogResponder();
  TDialogResponder(const TDialogResponder&) = delete;
  TDialogResponder& operator=(const TDialogResponder&) = delete;

  // A message dialog answered as if the button with result `result` were
  // clicked; `inspect` sees the dialog's form first.
  TDialogResponder& AnswerButton(TModalResult result, std::function<void(TForm*)> inspect = {});
  // An open or save dialog answered with these names (relative ones are
  // taken in the dialog's folder).
  TDialogResponder& AnswerFiles(std::vector<String> names);
  TDialogResponder& AnswerFolder(const String& folder);
  TDialogResponder& AnswerPrint(const TPrintAnswer& settings);
  // Any dialog dismissed: Cancel, or the cancel-like button of a message.
  TDialogResponder& AnswerCancel(std::function<void(TForm*)> inspect = {});

  // How many answers are still queued.
  Integer Pending() const { return static_cast<Integer>(FAnswers.size()); }
  // The texts of the message dialogs answered so far, in order.
  const std::vector<String>& Messages() const { return FMessages; }
  // The dialogs that found nothing queued. The exception they throw stops
  // where a window procedure ends (the window layer reports it there), so a
  // dialog asked from an event is failed through this list or OnUnanswered,
  // which a test sets to report a failure of its own.
  const std::vector<String>& Unanswered() const { return FUnanswered; }
  std::function<void(const String& what)> OnUnanswered;

  // The responder in charge, or nil; what the dialogs consult.
  static TDialogResponder* Current();
  // Takes the next answer for a dialog described by `what`; throws
  // EDialogUnanswered when there is none.
  TDialogAnswer Take(const String& what);
  void NoteMessage(const String& text) { FMessages.push_back(text); }

 private:
  std::deque<TDialogAnswer> FAnswers;
  std::vector<String> FMessages;
  std::vector<String> FUnanswered;
  TDialogResponder* FPrevious = nullptr;
};

// ---------------------------------------------------------------------------
// The open, save and folder dialogs

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden
};
template <>
struct TSetTraits<TOpenOption> {
  static constexpr int Count = 22;
};
using TOpenOptions = TSet<TOpenOption>;

// One entry of a dialog filter: its name and its masks ("*.txt;*.log").
struct TFilterEntry {
  String Name;
  std::vector<String> Masks;
};
// Reads "Name|*.ext;*.e2|Name|*.x": an entry without a pattern, or with an
// empty one, lists every file.
std::vector<TFilterEntry> ParseDialogFilter(const String& filter);
// Whether a file name matches a mask ("*" any run, "?" one character),
// without regard to case.
bool MatchesFileMask(const String& name, const String& mask);

class TCommonDialog : public TComponent {
  QM_CLASS(TCommonDialog, TComponent)
 public:
  explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
  virtual bool Execute() = 0;
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer value) { FHelpContext = value; }
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

 private:
  Integer FHelpContext = 0;
};

class TOpenDialog : public TCommonDialog {
  QM_CLASS(TOpenDialog, TCommonDialog)
 public:
  explicit TOpenDialog(TComponent* owner);
  ~TOpenDialog() override;
  // Asks for names; true when the user (or the responder) accepted some.
  bool Execute() override;

  const String& Title() const { return FTitle; }
  void SetTitle(const String& value) { FTitle = value; }
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& value) { FFilter = value; }
  // 1 for the filter's first entry; the entry chosen when Execute returns.
  Integer FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(Integer value) { FFilterIndex = value; }
  // Added, after a ".", to a name typed without an extension.
  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& value) { FDefaultExt = value; }
  // The name first shown, and the first name chosen.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& value) { FFileName = value; }
  // Every name chosen (one unless ofAllowMultiSelect), with their folders.
  TStrings* Files() const { return FFiles.get(); }
  const String& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& value) { FInitialDir = value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions value) { FOptions = value; }

 protected:
  // The dialog's title when Title is empty.
  virtual String DefaultTitle() const { return u"Open"; }
  virtual bool IsSaveDialog() const { return false; }
  // Checks the names by the options, asking through message dialogs where
  // they say so; true when the dialog may close with them.
  bool AcceptNames(const std::vector<String>& names);
  String FolderShown() const;

 private:
  friend class TFileDialogForm;
  String FTitle, FFilter, FDefaultExt, FFileName, FInitialDir;
  Integer FFilterIndex = 1;
  TOwned<TStrings> FFiles;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
  std::vector<String> ResolveNames(const std::vector<String>& typed) const;
};

class TSaveDialog : public TOpenDialog {
  QM_CLASS(TSaveDialog, TOpenDialog)
 public:
  explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}

 protected:
  String DefaultTitle() const override { return u"Save As"; }
  bool IsSaveDialog() const override { return true; }
};

enum TSelectDirExtOpt { sdNewFolder, sdShowEdit, sdShowShares, sdNewUI, sdShowFiles, sdValidateDir };
template <>
struct TSetTraits<TSelectDirExtOpt> {
  static constexpr int Count = 6;
};
using TSelectDirExtOpts = TSet<TSelectDirExtOpt>;

// Asks for a folder under `root` (empty: anywhere), starting at `directory`;
// true and `directory` set when one was chosen. sdNewFolder shows a button
// that makes a new folder in the one shown.
bool SelectDirectory(const String& caption, const String& root, String& directory,
                     TSelectDirExtOpts options = TSelectDirExtOpts{sdNewUI, sdNewFolder});

// ---------------------------------------------------------------------------
// The print and printer setup dialogs; what they choose goes to Printer().

enum TPrintRange { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
template <>
struct TSetTraits<TPrintDialogOption> {
  static constexpr int Count = 6;
};
using TPrintDialogOptions = TSet<TPrintDialogOption>;

class TPrintDialog : public TCommonDialog {
  QM_CLASS(TPrintDialog, TCommonDialog)
 public:
  explicit TPrintDialog(TComponent* owner) : TCommonDialog(owner) {}
  // True when printing was confirmed; the printer, its copies and (for the
  // setup dialog) its orientation are then set on Printer().
  bool Execute() override;

  Integer Copies() const { return FCopies; }
  void SetCopies(Integer value) { FCopies = value < 1 ? 1 : value; }
  Integer FromPage() const { return FFromPage; }
  void SetFromPage(Integer value) { FFromPage = value; }
  Integer ToPage() const { return FToPage; }
  void SetToPage(Integer value) { FToPage = value; }
  // The pages a range may name; MaxPage 0 puts no upper bound.
  Integer MinPage() const { return FMinPage; }
  void SetMinPage(Integer value) { FMinPage = value; }
  Integer MaxPage() const { return FMaxPage; }
  void SetMaxPage(Integer value) { FMaxPage = value; }
  TPrintRange PrintRange() const { return FPrintRange; }
  void SetPrintRange(TPrintRange value) { FPrintRange = value; }
  TPrintDialogOptions Options() const { return FOptions; }
  void SetOptions(TPrintDialogOptions value) { FOptions = value; }
  // Whether "Print to file" was ticked; offered with poPrintToFile.
  bool PrintToFile() const { return FPrintToFile; }
  void SetPrintToFile(bool value) { FPrintToFile = value; }

 protected:
  // Checks a choice; asks through a message dialog when a page range is
  // out of bounds, and answers whether the dialog may close with it.
  bool Accept(const TPrintAnswer& a);
  virtual String DialogTitle() const { return u"Print"; }

 private:
  friend class TPrintDialogForm;
  Integer FCopies = 1;
  Integer FFromPage = 0, FToPage = 0, FMinPage = 0, FMaxPage = 0;
  TPrintRange FPrintRange = prAllPages;
  TPrintDialogOptions FOptions;
  bool FPrintToFile = false;
};

class TPrinterSetupDialog : public TCommonDialog {
  QM_CLASS(TPrinterSetupDialog, TCommonDialog)
 public:
  explicit TPrinterSetupDialog(TComponent* owner) : TCommonDialog(owner) {}
  // The printer and its orientation, set on Printer() when confirmed.
  bool Execute() override;
};
