/*
 * Loads MSBuild XML files and hands the projects and folders found in them to the dialog's lists.
 * Both file readers walk the children of the root element and send any exception to LoadError,
 * whose answer sets the flags that the loops test. No method here resets those flags, so a Cancel
 * also stops later calls until the flags are cleared from outside.
 */
#include "app/MSBuildFiles.h"

#include "app/AppStrings.h"
#include "app/DelphiPaths.h"
#include "foundation/FileUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/xml/XmlDom.h"

namespace app {

namespace {

// MSBuild files put their elements in a default namespace, and hand-made
// ones write names in any case: elements are known by their local name
// without case.
bool IsElement(const TXmlNode* node, StringView name) {
  return node->NodeType() == ntElement && SameText(node->LocalName(), name);
}

TXmlNode* FirstChildElement(const TXmlNode* parent, StringView name) {
  for (TXmlNode* child = parent->FirstChild(); child; child = child->NextSibling())
    if (IsElement(child, name)) return child;
  return nullptr;
}

}  // namespace

TMSBuildReader::TMSBuildReader(IProjectLists& Lists, ILoadErrorResponder& Responder)
    : FLists(Lists), FResponder(Responder) {}

void TMSBuildReader::LoadError(const String& FileName) {
  if (FIgnoreAllErrors) return;
  switch (FResponder.AskLoadError(Format(SErrorLoading, {FileName}))) {
    // Cancel only sets the flag; the running loop sees it at its next test.
    case TLoadErrorAnswer::Cancel: FCancelled = true; break;
    case TLoadErrorAnswer::All: FIgnoreAllErrors = true; break;
    case TLoadErrorAnswer::Ignore: break;
  }
}

bool TMSBuildReader::AddGroupProject(const String& FileName) {
  bool added = false;
  try {
    TOwned<TXmlDocument> doc = MakeOwned<TXmlDocument>();
    doc->LoadFromFile(FileName);
    TXmlNode* root = doc->DocumentElement();
    TXmlNode* group = root ? FirstChildElement(root, u"ItemGroup") : nullptr;
    // A file without an "ItemGroup" counts as read: the answer is false, but no error is raised.
    if (!group) return false;
    const String folder = ExtractFilePath(FileName);
    for (TXmlNode* child = group->FirstChild(); child && !FCancelled; child = child->NextSibling()) {
      if (!IsElement(child, u"Projects") || !child->HasAttribute(u"Include")) continue;
      // An absolute "Include" stands as it is: joined to the group's
      // folder it would name nothing.
      const String project = foundation::ExpandRelativePath(child->GetAttribute(u"Include"), folder);
      // For a group in "C:\work\", the include "lib\core.dproj" is added as
      // "C:\work\lib\core.dpr". The flag is only ever set, so a later refusal does not undo an
      // earlier success.
      if (FLists.AddRootFile(ChangeFileExt(project, u".dpr"))) added = true;
    }
  } catch (const Exception&) {
    LoadError(FileName);
    // Projects already handed to the list stay there, although the answer is false.
    return false;
  }
  return added;
}

void TMSBuildReader::AddProjectSearchPaths(const String& FileName) {
  try {
    TOwned<TXmlDocument> doc = MakeOwned<TXmlDocument>();
    doc->LoadFromFile(FileName);
    TXmlNode* root = doc->DocumentElement();
    if (!root) return;
    const String folder = ExtractFilePath(FileName);
    for (TXmlNode* group = root->FirstChild(); group && !FCancelled; group = group->NextSibling()) {
      if (!IsElement(group, u"PropertyGroup")) continue;
      // Takes the first such element of each group. A group's condition is not looked at, so the
      // paths of different build configurations are all added.
      TXmlNode* paths = FirstChildElement(group, u"DCC_UnitSearchPath");
      if (!paths) continue;
      String rest = paths->Text();
      while (!rest.empty() && !FCancelled) {
        const String piece = Trim(foundation::SplitFirstToken(rest, u";", true));
        // An empty piece (";;") names no folder; taken against the
        // project's folder it would add that folder.
        if (piece.empty()) continue;
        FLists.AddSearchPath(foundation::ExpandRelativePath(piece, folder));
      }
    }
  } catch (const Exception&) {
    LoadError(FileName);
  }
}

void TMSBuildReader::AddDprProjectSearchPaths(const String& DprFileName) {
  const String project = ChangeFileExt(DprFileName, u".dproj");
  // Tested beforehand, since loading a missing file would end in the error box.
  if (FileExists(project)) AddProjectSearchPaths(project);
}

void TMSBuildReader::AddDelphiLibraryPaths(TStrings* Lines, Integer Version) {
  TOwned<TStringList> paths = MakeOwned<TStringList>();
  // The result is not needed: on failure the list stays empty and the loop does not run.
  GetDelphiLibraryPaths(Version, paths.get(), true, true);
  Lines->BeginUpdate();
  // Ends the update on every way out, including an exception from AddSearchPath.
  TScopeExit endUpdate([Lines] { Lines->EndUpdate(); });
  for (Integer i = 0; i < paths->Count() && !FCancelled; ++i) {
    const String& path = paths->Strings(i);
    // Lines is searched afresh on each pass, because AddSearchPath may have added this folder
    // already as a subfolder of an earlier one.
    if (Lines->IndexOf(path) < 0 && DirectoryExists(path)) FLists.AddSearchPath(path);
  }
}

}  // namespace app
