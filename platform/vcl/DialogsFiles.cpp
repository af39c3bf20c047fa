// The open, save and folder dialogs: forms with list boxes of folders and
// files, a name edit and a drop-down list of the filter's entries, or, in
// tests, the responder's names; both go through the same checks of the
// options.

#include <algorithm>

#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/internal/Dialogs.h"

using dialogs_detail::kGap;

namespace {

// The folder's subfolders (sorted, ".." first when it has a parent) and its
// files that match one of the masks.
void ListFolder(const String& folder, const std::vector<String>& masks, std::vector<String>* dirs,
                std::vector<String>* files) {
  TSearchRec sr;
  if (FindFirst(IncludeTrailingPathDelimiter(folder) + u"*", faAnyFile, sr) == 0) {
    do {
      if (sr.Name == u"." || sr.Name == u"..") continue;
      if (sr.Attr & faDirectory) {
        if (dirs) dirs->push_back(sr.Name);
      } else if (files && std::any_of(masks.begin(), masks.end(),
                                      [&](const String& m) { return MatchesFileMask(sr.Name, m); })) {
        files->push_back(sr.Name);
      }
    } while (FindNext(sr) == 0);
    FindClose(sr);
  }
  if (dirs) std::sort(dirs->begin(), dirs->end());
  if (files) std::sort(files->begin(), files->end());
}

String ParentFolder(const String& folder) { return ExtractFileDir(ExcludeTrailingPathDelimiter(folder)); }

// Names typed into the edit: one name, or, for several, names in double
// quotes ("a.txt" "b.txt").
std::vector<String> SplitTypedNames(const String& text) {
  std::vector<String> names;
  if (text.find(u'"') == String::npos) {
    String t = Trim(text);
    if (!t.empty()) names.push_back(t);
    return names;
  }
  size_t i = 0;
  while ((i = text.find(u'"', i)) != String::npos) {
    const size_t end = text.find(u'"', i + 1);
    if (end == String::npos) break;
    if (end > i + 1) names.push_back(text.substr(i + 1, end - i - 1));
    i = end + 1;
  }
  return names;
}

bool InsideRoot(const String& folder, const String& root) {
  if (root.empty()) return true;
  const String r = IncludeTrailingPathDelimiter(ExpandFileName(root));
  return IncludeTrailingPathDelimiter(folder).starts_with(r);
}

// Shows a folder in a dialog's lists: its path, its subfolders (".." first
// where the parent lies within `root`) and, given a file list, its files
// that match one of the masks. Nothing is chosen in the lists afterwards.
void ShowFolder(const String& folder, const std::vector<String>& masks, const String& root, TLabel* path,
                TListBox* folders, TListBox* files) {
  std::vector<String> dirs, names;
  ListFolder(folder, masks, &dirs, files ? &names : nullptr);
  const String parent = ParentFolder(folder);
  if (parent != ExcludeTrailingPathDelimiter(folder) && InsideRoot(parent, root)) dirs.insert(dirs.begin(), u"..");
  auto fill = [](TListBox* list, const std::vector<String>& items) {
    list->Items()->BeginUpdate();
    list->Clear();
    for (const String& i : items) list->Items()->Add(i);
    list->Items()->EndUpdate();
    list->SetTopIndex(0);
  };
  fill(folders, dirs);
  if (files) fill(files, names);
  path->SetCaption(folder);
}

// Whether the mouse is over the item a list has chosen: a double click
// beside the items chooses nothing.
bool PointedAt(TListBox* list) {
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(list->Handle(), &p);
  const Integer i = list->ItemAtPos(Point(p.x, p.y), true);
  return i >= 0 && i == list->ItemIndex();
}

// The folder a list's chosen entry names, seen from `folder`.
String ChosenFolder(const String& folder, TListBox* list) {
  const String item = list->Items()->Strings(list->ItemIndex());
  return item == u".." ? ParentFolder(folder) : IncludeTrailingPathDelimiter(folder) + item;
}

}  // namespace

// ---------------------------------------------------------------------------
// Filters and masks

std::vector<TFilterEntry> ParseDialogFilter(const String& filter) {
  std::vector<TFilterEntry> list;
  std::vector<String> parts;
  size_t start = 0;
  while (start <= filter.size() && !filter.empty()) {
    const size_t bar = filter.find(u'|', start);
    parts.push_back(filter.substr(start, bar == String::npos ? String::npos : bar - start));
    if (bar == String::npos) break;
    start = bar + 1;
  }
  for (size_t i = 0; i < parts.size(); i += 2) {
    TFilterEntry e;
    e.Name = parts[i];
    const String pattern = i + 1 < parts.size() ? parts[i + 1] : String();
    size_t s = 0;
    while (s <= pattern.size()) {
      const size_t semi = pattern.find(u';', s);
      String m = Trim(pattern.substr(s, semi == String::npos ? String::npos : semi - s));
      if (!m.empty()) e.Masks.push_back(m);
      if (semi == String::npos) break;
      s = semi + 1;
    }
    // Nothing to match by: every file.
    if (e.Masks.empty()) e.Masks.push_back(u"*");
    if (e.Name.empty() && i + 1 >= parts.size()) continue;  // a trailing "|"
    list.push_back(std::move(e));
  }
  if (list.empty()) list.push_back(TFilterEntry{String(), {u"*"}});
  return list;
}

bool MatchesFileMask(const String& name, const String& mask) {
  // "*.*" means every name, with or without a dot, as the file systems of
  // the dialogs' origin list them.
  if (mask == u"*.*" || mask == u"*") return true;
  const String n = LowerCase(name);
  const String m = LowerCase(mask);
  // Iterative matching with one remembered star: linear in practice, and no
  // recursion however many stars a mask has.
  size_t ni = 0, mi = 0, starM = String::npos, starN = 0;
  while (ni < n.size()) {
    if (mi < m.size() && (m[mi] == u'?' || m[mi] == n[ni])) {
      ++ni;
      ++mi;
    } else if (mi < m.size() && m[mi] == u'*') {
      starM = mi++;
      starN = ni;
    } else if (starM != String::npos) {
      mi = starM + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == u'*') ++mi;
  return mi == m.size();
}

// ---------------------------------------------------------------------------
// TOpenDialog

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner), FFiles(NewObject<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

String TOpenDialog::FolderShown() const {
  if (!FInitialDir.empty()) return ExpandFileName(FInitialDir);
  const String dir = ExtractFileDir(FFileName);
  if (!dir.empty() && DirectoryExists(dir)) return ExpandFileName(dir);
  return GetCurrentDir();
}

std::vector<String> TOpenDialog::ResolveNames(const std::vector<String>& typed) const {
  std::vector<String> names;
  const String folder = IncludeTrailingPathDelimiter(FolderShown());
  for (String n : typed) {
    if (n.empty()) continue;
    if (!n.starts_with(u"/")) n = folder + n;
    n = ExpandFileName(n);
    if (!FDefaultExt.empty() && ExtractFileExt(n).empty()) {
      String ext = FDefaultExt;
      if (ext.starts_with(u".")) ext.erase(0, 1);
      n += u"." + ext;
    }
    names.push_back(n);
  }
  return names;
}

bool TOpenDialog::AcceptNames(const std::vector<String>& names) {
  if (names.empty()) return false;
  for (const String& n : names) {
    const String dir = ExtractFileDir(n);
    if (DirectoryExists(n)) {
      // A folder is no file: nothing to open or save.
      MessageDlg(Format(u"%s\nThe name is a folder.\nType the name of a file.", {n}), mtWarning,
                 TMsgDlgButtons{mbOK}, 0);
      return false;
    }
    if ((FOptions.Contains(ofPathMustExist) || FOptions.Contains(ofFileMustExist) || IsSaveDialog()) &&
        !DirectoryExists(dir)) {
      MessageDlg(Format(u"%s\nPath does not exist.\nCheck the path and try again.", {n}), mtWarning,
                 TMsgDlgButtons{mbOK}, 0);
      return false;
    }
    if (FOptions.Contains(ofFileMustExist) && !FileExists(n)) {
      MessageDlg(Format(u"%s\nFile not found.\nCheck the file name and try again.", {n}), mtWarning,
                 TMsgDlgButtons{mbOK}, 0);
      return false;
    }
    if (IsSaveDialog() && FOptions.Contains(ofOverwritePrompt) && FileExists(n) &&
        MessageDlg(Format(u"%s already exists.\nDo you want to replace it?", {n}), mtConfirmation, mbYesNo, 0) !=
            mrYes)
      return false;
  }
  FFiles->Clear();
  for (const String& n : names) FFiles->Add(n);
  FFileName = names.front();
  if (!FOptions.Contains(ofNoChangeDir)) SetCurrentDir(ExtractFileDir(FFileName));
  return true;
}

// The dialog's form: the folder shown, its subfolders and its files by the
// filter chosen in list boxes, a name edit and the filter's entries in a
// drop-down list. Enter takes the default button, which opens the folder
// chosen while the folder list has the focus and else takes the name.
class TFileDialogForm : public TForm {
  QM_CLASS(TFileDialogForm, TForm)
 public:
  TFileDialogForm(TOpenDialog* dialog) : TForm(static_cast<TComponent*>(nullptr)), FDialog(dialog) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(kWidth, 306);
    FFilters = ParseDialogFilter(dialog->Filter());
    FFilter = std::clamp<Integer>(dialog->FilterIndex(), 1, static_cast<Integer>(FFilters.size())) - 1;
    FFolder = dialog->FolderShown();
    constexpr Integer listTop = 46, listHeight = 186, foldersWidth = 170;
    constexpr Integer filesLeft = foldersWidth + 2 * kGap, editLeft = 100, buttonLeft = kWidth - kGap - 75;

    FPath = AddLabel(String(), kGap, kGap, nullptr);
    FPath->SetShowAccelChar(false);
    // Made in the order Tab goes: the name, the files, the folders, the type.
    FName = Add<TEdit>(u"FileName", editLeft, 244);
    FName->SetWidth(buttonLeft - kGap - editLeft);
    FName->SetText(ExtractFileName(dialog->FileName()));
    FFiles = Add<TListBox>(u"FileList", filesLeft, listTop);
    FFiles->SetBounds(filesLeft, listTop, kWidth - kGap - filesLeft, listHeight);
    FFiles->SetMultiSelect(dialog->Options().Contains(ofAllowMultiSelect));
    FFolders = Add<TListBox>(u"FolderList", kGap, listTop);
    FFolders->SetBounds(kGap, listTop, foldersWidth, listHeight);
    FType = Add<TComboBox>(u"FileType", editLeft, 276);
    FType->SetStyle(csDropDownList);
    FType->SetWidth(buttonLeft - kGap - editLeft);
    for (const TFilterEntry& e : FFilters) FType->Items()->Add(e.Name);
    FType->SetItemIndex(FFilter);
    AddLabel(u"&Folders:", kGap, 28, FFolders);
    AddLabel(u"F&iles:", filesLeft, 28, FFiles);
    AddLabel(u"File &name:", kGap, 248, FName);
    AddLabel(dialog->IsSaveDialog() ? u"Save as &type:" : u"Files of &type:", kGap, 280, FType);
    auto* ok = Add<TButton>(u"OK", buttonLeft, 242);
    ok->SetCaption(dialog->IsSaveDialog() ? u"&Save" : u"&Open");
    ok->SetWidth(75);
    ok->SetDefault(true);
    ok->OnClick = [this](TObject*) { Confirm(); };
    auto* cancel = Add<TButton>(u"Cancel", buttonLeft, 274);
    cancel->SetCaption(u"Cancel");
    cancel->SetWidth(75);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);

    FType->OnSelect = [this](TObject*) {
      if (FType->ItemIndex() < 0 || FType->ItemIndex() == FFilter) return;
      FFilter = FType->ItemIndex();
      Refill();
    };
    FFolders->OnDblClick = [this](TObject*) {
      if (PointedAt(FFolders)) OpenChosenFolder();
    };
    FFiles->OnClick = [this](TObject*) { NameTheChosenFiles(); };
    FFiles->OnDblClick = [this](TObject*) {
      if (PointedAt(FFiles)) Confirm();
    };
    Refill();
    SetActiveControl(FName);
  }

 private:
  static constexpr Integer kWidth = 480;

  template <class T>
  T* Add(const String& name, Integer left, Integer top) {
    T* c = NewObject<T>(this);
    static_cast<TComponent*>(c)->SetName(name);
    c->SetParent(this);
    c->SetLeft(left);
    c->SetTop(top);
    return c;
  }
  TLabel* AddLabel(const String& caption, Integer left, Integer top, TWinControl* focus) {
    TLabel* l = NewObject<TLabel>(this);
    l->SetParent(this);
    l->SetLeft(left);
    l->SetTop(top);
    l->SetCaption(caption);
    l->SetFocusControl(focus);
    return l;
  }
  void Refill() {
    ShowFolder(FFolder, FFilters[static_cast<size_t>(FFilter)].Masks, String(), FPath, FFolders, FFiles);
  }
  void OpenChosenFolder() {
    if (FFolders->ItemIndex() < 0) return;
    FFolder = ChosenFolder(FFolder, FFolders);
    Refill();
  }
  // The files chosen in the list, into the name edit: one name, or several
  // in double quotes.
  void NameTheChosenFiles() {
    std::vector<String> chosen;
    for (Integer i = 0; i < FFiles->Count(); ++i)
      if (FFiles->Selected(i)) chosen.push_back(FFiles->Items()->Strings(i));
    if (chosen.empty()) return;
    String text;
    if (chosen.size() == 1) {
      text = chosen.front();
    } else {
      for (const String& c : chosen) text += (text.empty() ? u"\"" : u" \"") + c + u"\"";
    }
    FName->SetText(text);
  }
  void Confirm() {
    if (ActiveControl() == FFolders && FFolders->ItemIndex() >= 0) {
      OpenChosenFolder();
      return;
    }
    const String saved = FDialog->FInitialDir;
    FDialog->FInitialDir = FFolder;
    std::vector<String> names = FDialog->ResolveNames(SplitTypedNames(FName->Text()));
    FDialog->FInitialDir = saved;
    if (names.size() > 1 && !FDialog->Options().Contains(ofAllowMultiSelect)) names.resize(1);
    if (names.size() == 1 && DirectoryExists(names.front())) {
      // A folder typed into the name: the dialog goes there.
      FFolder = names.front();
      FName->SetText(String());
      Refill();
      return;
    }
    if (FDialog->AcceptNames(names)) {
      FDialog->SetFilterIndex(FFilter + 1);
      SetModalResult(mrOk);
    }
  }

  TOpenDialog* FDialog;
  std::vector<TFilterEntry> FFilters;
  Integer FFilter = 0;
  String FFolder;
  TLabel* FPath = nullptr;
  TListBox* FFolders = nullptr;
  TListBox* FFiles = nullptr;
  TEdit* FName = nullptr;
  TComboBox* FType = nullptr;
};
QM_CLASS_IMPL(TFileDialogForm)

bool TOpenDialog::Execute() {
  const String title = FTitle.empty() ? DefaultTitle() : FTitle;
  return dialogs_detail::RunDialog(
      this, u"file dialog \"" + title + u"\"",
      [&](const TDialogAnswer& a) {
        if (a.Kind != TDialogAnswer::Files)
          throw EDialogUnanswered(u"The file dialog \"" + title + u"\" was answered with something else than names");
        if (a.Names.size() > 1 && !FOptions.Contains(ofAllowMultiSelect))
          throw EDialogUnanswered(u"The file dialog \"" + title + u"\" takes one name only");
        return AcceptNames(ResolveNames(a.Names));
      },
      [&] {
        TOwned<TFileDialogForm> form = MakeOwned<TFileDialogForm>(this);
        form->SetCaption(title);
        return form;
      });
}

// ---------------------------------------------------------------------------
// Folder selection

namespace {

// A chosen folder passes when it exists and lies under the root.
bool AcceptFolder(const String& folder, const String& root) {
  if (!DirectoryExists(folder) || !InsideRoot(folder, root)) {
    MessageDlg(Format(u"%s\nThe folder does not exist or cannot be chosen here.", {folder}), mtWarning,
               TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  return true;
}

// The folder dialog's form: the folder shown and its subfolders in a list
// box. A double click, or Enter while the list has chosen one, opens a
// subfolder; OK (or Enter with none chosen) takes the folder shown.
class TFolderDialogForm : public TForm {
  QM_CLASS(TFolderDialogForm, TForm)
 public:
  TFolderDialogForm(const String& root, const String& start, TSelectDirExtOpts options)
      : TForm(static_cast<TComponent*>(nullptr)), FRoot(root), FFolder(start) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(kWidth, kHeight);
    FPath = NewObject<TLabel>(this);
    FPath->SetParent(this);
    FPath->SetShowAccelChar(false);
    FPath->SetBounds(kGap, kGap, kWidth - 2 * kGap, 16);
    FList = NewObject<TListBox>(this);
    static_cast<TComponent*>(FList)->SetName(u"FolderList");
    FList->SetParent(this);
    FList->SetBounds(kGap, 30, kWidth - 2 * kGap, 240);
    FList->OnDblClick = [this](TObject*) {
      if (PointedAt(FList)) OpenChosen();
    };
    Integer x = kGap;
    if (options.Contains(sdNewFolder)) {
      TButton* make = AddButton(u"NewFolder", u"&Make New Folder", x, 120);
      make->OnClick = [this](TObject*) {
        String name = IncludeTrailingPathDelimiter(FFolder) + u"New Folder";
        for (int i = 2; DirectoryExists(name) || FileExists(name); ++i)
          name = IncludeTrailingPathDelimiter(FFolder) + Format(u"New Folder (%d)", {i});
        if (!CreateDir(name)) {
          MessageDlg(Format(u"The folder %s could not be made.", {name}), mtError, TMsgDlgButtons{mbOK}, 0);
          return;
        }
        FFolder = name;
        Refill();
      };
      x += 120 + kGap;
    }
    TButton* ok = AddButton(u"OK", u"OK", kWidth - 2 * (75 + kGap), 75);
    ok->SetDefault(true);
    ok->OnClick = [this](TObject*) {
      if (ActiveControl() == FList && FList->ItemIndex() >= 0) {
        OpenChosen();
        return;
      }
      if (AcceptFolder(FFolder, FRoot)) SetModalResult(mrOk);
    };
    TButton* cancel = AddButton(u"Cancel", u"Cancel", kWidth - 75 - kGap, 75);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    Refill();
    SetActiveControl(FList);
  }
  const String& Folder() const { return FFolder; }

 private:
  static constexpr Integer kWidth = 340, kHeight = 320;

  TButton* AddButton(const String& name, const String& caption, Integer left, Integer width) {
    TButton* b = NewObject<TButton>(this);
    static_cast<TComponent*>(b)->SetName(name);
    b->SetParent(this);
    b->SetCaption(caption);
    b->SetBounds(left, kHeight - kGap - 25, width, 25);
    return b;
  }
  void Refill() { ShowFolder(FFolder, {}, FRoot, FPath, FList, nullptr); }
  void OpenChosen() {
    FFolder = ChosenFolder(FFolder, FList);
    Refill();
  }
  String FRoot, FFolder;
  TLabel* FPath = nullptr;
  TListBox* FList = nullptr;
};
QM_CLASS_IMPL(TFolderDialogForm)

}  // namespace

bool SelectDirectory(const String& caption, const String& root, String& directory, TSelectDirExtOpts options) {
  const String start = ExpandFileName(!directory.empty() && DirectoryExists(directory) ? directory
                                      : !root.empty()                                  ? root
                                                                                       : GetCurrentDir());
  if (TDialogResponder* r = TDialogResponder::Current()) {
    for (;;) {
      TDialogAnswer a = r->Take(u"folder dialog \"" + caption + u"\"");
      if (a.Kind == TDialogAnswer::Cancel) return false;
      if (a.Kind != TDialogAnswer::Folder || a.Names.empty())
        throw EDialogUnanswered(u"The folder dialog \"" + caption + u"\" was answered with something else than a folder");
      String folder = a.Names.front();
      if (!folder.starts_with(u"/")) folder = IncludeTrailingPathDelimiter(start) + folder;
      folder = ExcludeTrailingPathDelimiter(ExpandFileName(folder));
      if (AcceptFolder(folder, root)) {
        directory = folder;
        return true;
      }
    }
  }
  TOwned<TFolderDialogForm> form = MakeOwned<TFolderDialogForm>(root, start, options);
  form->SetCaption(caption.empty() ? String(u"Browse for Folder") : caption);
  if (form->ShowModal() != mrOk) return false;
  directory = form->Folder();
  return true;
}
