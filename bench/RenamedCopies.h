// The code bases the scanning benchmarks scan: every unit file or folder
// below a tree, and renamed copies of trees, so that one corpus can be
// scanned at several sizes with every copy's units its own.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "foundation/Classes.h"
#include "foundation/FileUtils.h"
#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"

namespace bench {

inline bool IsUnitFile(const String& name) {
  const String ext = LowerCase(ExtractFileExt(name));
  return ext == u".pas" || ext == u".dpr" || ext == u".dpk";
}

// Every entry below the folder (links to folders not entered), sorted.
inline std::vector<String> Below(const String& dir, bool folders) {
  std::vector<String> out;
  if (folders) out.push_back(ExcludeTrailingPathDelimiter(ExpandFileName(dir)));
  TOwned<foundation::TFileInfoList> found(foundation::FindFiles(dir, u"*", true, folders, true));
  for (Integer i = 0; i < found->Count(); ++i) {
    foundation::TFileInfo* f = found->Items(i);
    if (folders ? f->IsDir() : (!f->IsDir() && IsUnitFile(f->Filename()))) out.push_back(f->Filename());
  }
  std::sort(out.begin() + (folders ? 1 : 0), out.end());
  return out;
}

// The file's text and the places, from the end, where a name it declares or
// uses ends, as the parser recorded them.
struct TNamePlaces {
  String Code;
  std::vector<size_t> Ends;
};

inline TNamePlaces NamePlaces(const String& file, foundation::TPascalUnitExtractor& extractor) {
  TNamePlaces p;
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  lines->LoadFromFile(file);
  p.Code = lines->Text();
  Ref<foundation::IUnitInfo> info;
  try {
    extractor.GetUsedUnits(file, info);
  } catch (const Exception&) {
    return p;
  }
  auto add = [&](Integer position, String name) {
    while (!name.empty() && (name.back() <= u' ')) name.pop_back();
    const size_t at = static_cast<size_t>(position);
    if (!name.empty() && at + name.size() <= p.Code.size() && p.Code.compare(at, name.size(), name) == 0)
      p.Ends.push_back(at + name.size());
  };
  if (info->DelphiUnitNamePosition() > 0) add(info->DelphiUnitNamePosition(), info->DelphiUnitName());
  foundation::TUsedUnitList* used = info->UsedUnits();
  for (Integer i = 0; i < used->Count(); ++i) add(used->Items(i)->Position(), used->Items(i)->DelphiUnitName());
  std::sort(p.Ends.rbegin(), p.Ends.rend());
  return p;
}

// Copy j of each tree under base/j/t (t the tree's number), renamed.
inline void WriteCopies(const std::vector<String>& trees, const String& base, int copies) {
  TOwned<foundation::TPascalUnitExtractor> extractor = MakeOwned<foundation::TPascalUnitExtractor>(nullptr);
  for (size_t t = 0; t < trees.size(); ++t) {
    const String tree = IncludeTrailingPathDelimiter(ExpandFileName(trees[t]));
    for (const String& file : Below(tree, false)) {
      const String rel = file.substr(tree.size());
      const TNamePlaces places = NamePlaces(file, *extractor);
      for (int j = 0; j < copies; ++j) {
        const String suffix = u"_" + IntToStr(j);
        String code = places.Code;
        for (size_t e : places.Ends) code.insert(e, suffix);
        const String dir = base + u"/" + IntToStr(j) + u"/" + IntToStr(static_cast<Int64>(t)) + u"/" +
                           ExtractFilePath(rel);
        const String name = foundation::ExtractFileNameNoExt(rel) + suffix + ExtractFileExt(rel);
        std::filesystem::create_directories(UTF8Encode(dir));
        const std::string bytes = "\xEF\xBB\xBF" + UTF8Encode(code);
        std::FILE* out = std::fopen(UTF8Encode(dir + name).c_str(), "wb");
        if (!out) continue;
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
      }
    }
  }
}

}  // namespace bench
