#pragma once
// Which revision of each support unit is linked: every unit registers a
// record of version-control keywords at start-up under its module and
// removes it at its end. Only the executable registers here, so the
// registry is an object of the process, made on first use.

#include <memory>
#include <vector>

#include "platform/rtl/Objects.h"
#include "platform/win/WinTypes.h"

namespace support {

// The keyword texts of one unit, constants of the registering unit.
struct TUnitVersionInfo {
  const char16_t* RCSfile;
  const char16_t* Revision;
  const char16_t* Date;
  const char16_t* LogPath;
  const char16_t* Extra;
  void* Data;
};
using PUnitVersionInfo = const TUnitVersionInfo*;

class TUnitVersion : public TObject {
  QM_CLASS(TUnitVersion, TObject)
 public:
  explicit TUnitVersion(PUnitVersionInfo info) : FInfo(info) {}
  PUnitVersionInfo Info() const { return FInfo; }
  // The file name from "$RCSfile: name,v $" or "$URL: path/name $".
  String RCSfile() const;
  // The number from "$Revision: n $".
  String Revision() const;
  // The text inside "$Date: ... $".
  String Date() const;
  String LogPath() const;
  String Extra() const;
  void* Data() const { return FInfo->Data; }
  // The date and time that Date gives; 0 when it shows no date.
  TDateTime DateTime() const;
  // LogPath, RCSfile, Revision and Date joined by TAB, then TAB and Extra
  // when there is one.
  String Summary() const;

 private:
  PUnitVersionInfo FInfo;
};

class TUnitVersioningModule : public TObject {
  QM_CLASS(TUnitVersioningModule, TObject)
 public:
  explicit TUnitVersioningModule(HINSTANCE instance) : FInstance(instance) {}
  HINSTANCE Instance() const { return FInstance; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // EListError outside the items.
  TUnitVersion* Items(Integer index) const;
  void Add(PUnitVersionInfo info);
  // The item of that very record, else -1.
  Integer FindInfoIndex(PUnitVersionInfo info) const;
  // The first item of the file (without regard to case) and, unless logPath
  // is "*", of the log path; -1 / nil when none.
  Integer IndexOf(const String& rcsFile, const String& logPath = u"*") const;
  TUnitVersion* FindUnit(const String& rcsFile, const String& logPath = u"*") const;

 private:
  HINSTANCE FInstance;
  std::vector<TOwned<TUnitVersion>> FItems;
};

// Supplies records for modules that do not register themselves.
class TCustomUnitVersioningProvider : public TObject {
  QM_CLASS(TCustomUnitVersioningProvider, TObject)
 public:
  virtual void LoadModuleUnitVersioningInfo(HINSTANCE) {}
  virtual void ReleaseModuleUnitVersioningInfo(HINSTANCE) {}
};
using TUnitVersioningProviderClass = TClass;

class TUnitVersioning : public TObject {
  QM_CLASS(TUnitVersioning, TObject)
 public:
  // The module of the instance gets the record unless it holds that very
  // one already; a new instance gets a new module.
  virtual void Add(HINSTANCE instance, PUnitVersionInfo info);
  // Removes the last module of the instance; the providers are told.
  virtual void UnregisterModule(HINSTANCE instance);

  // These three first drop the modules that are no longer loaded.
  Integer Count();
  TUnitVersion* Items(Integer index);  // nil out of range
  Integer ModuleCount();
  // EListError outside the modules.
  TUnitVersioningModule* Modules(Integer index) const;
  TUnitVersion* FindUnit(const String& rcsFile, const String& logPath = u"*") const;
  Integer IndexOf(const String& rcsFile, const String& logPath = u"*") const;
  // Makes a provider of the class unless one of exactly that class exists.
  void RegisterProvider(TUnitVersioningProviderClass providerClass);
  void LoadModuleUnitVersioningInfo(HINSTANCE instance);

 private:
  void PruneModules();

  std::vector<TOwned<TUnitVersioningModule>> FModules;
  std::vector<TOwned<TCustomUnitVersioningProvider>> FProviders;
};

// The process's registry, made on first use; nil after the shut-down.
TUnitVersioning* AcquireUnitVersioningRegistry();
void AddUnitVersionInfo(HINSTANCE instance, PUnitVersionInfo info);
void RemoveUnitVersionInfo(HINSTANCE instance);
// Frees the registry; nothing registers after it.
void ShutDownUnitVersioningRegistry();
// For tests: a registry again, as at start.
void ResetUnitVersioningRegistry();

}  // namespace support
