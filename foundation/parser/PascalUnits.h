#pragma once
// Reading a Pascal source file for the dependency scan. We keep only what
// the scan and the rename after it use: the file's kind and declared name,
// its line count, and each entry of its uses (or contains) clauses with the
// places the rename will edit. A real parser would buy nothing here and
// would stop at the first construct it does not know, so the tokeniser
// finds a handful of keywords and we split the clauses at "," and ";".
//
// Positions are 0-based indexes into the code as the string list gives it,
// every line ended by CR LF (so a line break is two characters whatever the
// file used) and counted in UTF-16 units: the rename edits that very text.
// No name can stand at index 0, so 0 doubles as "not known".

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/Forward.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Interfaces.h"

namespace foundation {

enum TDelphiFileType : uint8_t { ftUnknown, ftPAS, ftDPR, ftDPK, ftLIB };
enum TUsedUnitType : uint8_t { utInterface, utImplementation, utContains };

inline constexpr std::array<const Char*, 5> DelphiFileTypeNames{u"Unknown", u"Pascal", u"Program", u"Package",
                                                                 u"Library"};
inline constexpr std::array<const Char*, 3> UsedUnitTypeNames{u"Interface", u"Implementation", u"Contains"};

// One entry of a uses or contains clause.
struct IUsedUnitInfo : virtual IInterface {
  QM_IID(IUsedUnitInfo, "{C44B91EB-DA95-49DC-91F0-E0E3B2828610}")
  virtual Integer Position() = 0;
  virtual Integer InFilePosition() = 0;
  virtual String DelphiUnitName() = 0;
  virtual TUsedUnitType UsesType() = 0;
  virtual Integer Order() = 0;
  virtual void SetPosition(Integer value) = 0;
  virtual void SetInFilePosition(Integer value) = 0;
  virtual void SetDelphiUnitName(const String& value) = 0;
  virtual void SetUsesType(TUsedUnitType value) = 0;
  virtual void SetOrder(Integer value) = 0;
};

using TUsedUnitList = TList<Ref<IUsedUnitInfo>>;

// One parsed source file.
struct IUnitInfo : virtual IInterface {
  QM_IID(IUnitInfo, "{F8DDA5FC-AF2B-4B35-A662-F15120502477}")
  virtual String DelphiUnitName() = 0;
  virtual TDelphiFileType DelphiFileType() = 0;
  virtual String Filename() = 0;
  virtual Integer LineCount() = 0;
  virtual Integer DelphiUnitNamePosition() = 0;
  virtual TUsedUnitList* UsedUnits() = 0;
  virtual String PreviousUnitName() = 0;
  virtual void SetDelphiUnitName(const String& value) = 0;
  virtual void SetDelphiFileType(TDelphiFileType value) = 0;
  virtual void SetFilename(const String& value) = 0;
  virtual void SetLineCount(Integer value) = 0;
  virtual void SetDelphiUnitNamePosition(Integer value) = 0;
  virtual void SetPreviousUnitName(const String& value) = 0;
};

class TUnitInfo : public TInterfacedObject, public IUnitInfo {
  QM_CLASS(TUnitInfo, TInterfacedObject)
  QM_INTERFACES(IUnitInfo)
 public:
  TUnitInfo();
  ~TUnitInfo() override;

  String DelphiUnitName() override { return FDelphiUnitName; }
  TDelphiFileType DelphiFileType() override { return FDelphiFileType; }
  String Filename() override { return FFilename; }
  Integer LineCount() override { return FLineCount; }
  Integer DelphiUnitNamePosition() override { return FDelphiUnitNamePosition; }
  TUsedUnitList* UsedUnits() override { return FUsedUnits; }
  String PreviousUnitName() override { return FPreviousUnitName; }
  void SetDelphiUnitName(const String& value) override { FDelphiUnitName = value; }
  void SetDelphiFileType(TDelphiFileType value) override { FDelphiFileType = value; }
  void SetFilename(const String& value) override { FFilename = value; }
  void SetLineCount(Integer value) override { FLineCount = value; }
  void SetDelphiUnitNamePosition(Integer value) override { FDelphiUnitNamePosition = value; }
  void SetPreviousUnitName(const String& value) override { FPreviousUnitName = value; }

 private:
  String FDelphiUnitName;
  String FFilename;
  Integer FLineCount = 0;
  Integer FDelphiUnitNamePosition = 0;
  TDelphiFileType FDelphiFileType = ftUnknown;
  TUsedUnitList* FUsedUnits;
  String FPreviousUnitName;
};

class TUsedUnitInfo : public TInterfacedObject, public IUsedUnitInfo {
  QM_CLASS(TUsedUnitInfo, TInterfacedObject)
  QM_INTERFACES(IUsedUnitInfo)
 public:
  Integer Position() override { return FPosition; }
  Integer InFilePosition() override { return FInFilePosition; }
  String DelphiUnitName() override { return FDelphiUnitName; }
  TUsedUnitType UsesType() override { return FUsesType; }
  Integer Order() override { return FOrder; }
  void SetPosition(Integer value) override { FPosition = value; }
  void SetInFilePosition(Integer value) override { FInFilePosition = value; }
  void SetDelphiUnitName(const String& value) override { FDelphiUnitName = value; }
  void SetUsesType(TUsedUnitType value) override { FUsesType = value; }
  void SetOrder(Integer value) override { FOrder = value; }

 private:
  String FDelphiUnitName;
  Integer FPosition = 0;
  Integer FInFilePosition = 0;
  TUsedUnitType FUsesType = utInterface;
  Integer FOrder = 0;
};

// Reads source files into unit information. One extractor serves every file
// of a scan, from one thread at a time.
class TPascalUnitExtractor : public TComponent {
  QM_CLASS(TPascalUnitExtractor, TComponent)
 public:
  explicit TPascalUnitExtractor(TComponent* AOwner);
  ~TPascalUnitExtractor() override;

  // Reads the file into a fresh TUnitInfo, which replaces what `UnitInfo`
  // held. Answers false for a file that is no unit, program, package or
  // library, so that the scan can pass it by. A file that cannot be read
  // raises, and the scan stops on it; `UnitInfo` then already names the
  // file, so the caller can say which one failed.
  bool GetUsedUnits(const String& UnitFileName, Ref<IUnitInfo>& UnitInfo);

 private:
  bool ParseCode(TUnitInfo& info);
  void ReadClause(TUnitInfo& info, TUsedUnitType usesType);

  class TFileText;  // the reader's text as the tokeniser asks for it

  TPascalTokeniser* FTokeniser;   // walks the whole file
  TPascalTokeniser* FTokeniser2;  // one clause entry at a time
  std::unique_ptr<TFileText> FText;  // reads each file's text, kept for its memory
};

}  // namespace foundation
