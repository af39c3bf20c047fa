#pragma once
// The contract between a control that offers its rows and columns and a
// data-export engine: the export options and types, the two provider
// interfaces, and the engine's column collection with the fields a
// provider fills in. No engine or writer is part of the system.

#include <cstdint>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/rtl/Variants.h"

namespace ui {

enum TExportOption : uint8_t {
  eoFixedWidthColumns,
  eoCalculateColumnWidthsInChars,
  eoAddColumnHeadings,
  eoSelectedOnly,
  eoIncludeHierarchy,
};

}  // namespace ui

template <>
struct TSetTraits<ui::TExportOption> {
  static constexpr int Count = 5;
};

namespace ui {

// One byte, as the engine keeps it.
using TExportOptions = TSet<TExportOption>;
QM_ENUM_INFO(TExportOption, "TExportOption",
             {"eoFixedWidthColumns", "eoCalculateColumnWidthsInChars", "eoAddColumnHeadings", "eoSelectedOnly",
              "eoIncludeHierarchy"})
QM_SET_INFO(TExportOptions, "TExportOptions")

enum TExportType : uint8_t { etLazyGrid, etLazyTree, etMemo, etChart };
QM_ENUM_INFO(TExportType, "TExportType", {"etLazyGrid", "etLazyTree", "etMemo", "etChart"})

// One column of an export: its place in the collection (the item's
// Index), a name, a caption, a display name, a width and whether it shows.
class TExportColumn : public TCollectionItem {
  QM_CLASS(TExportColumn, TCollectionItem)
 public:
  explicit TExportColumn(TCollection* collection = nullptr) : TCollectionItem(collection) {}
  const String& Name() const { return FName; }
  void SetName(const String& value) { FName = value; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value) { FCaption = value; }
  void SetDisplayName(const String& value) override { FDisplayName = value; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer value) { FWidth = value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }

 protected:
  String GetDisplayName() override { return FDisplayName.empty() ? FName : FDisplayName; }

 private:
  String FName, FCaption, FDisplayName;
  Integer FWidth = 0;
  bool FVisible = true;
};

class TExportColumns : public TCollection {
  QM_CLASS(TExportColumns, TCollection)
 public:
  TExportColumns() : TCollection(TExportColumn::StaticClass()) {}
  TExportColumn* AddExportColumn() { return static_cast<TExportColumn*>(Add()); }
  TExportColumn* Items(int index) const { return static_cast<TExportColumn*>(TCollection::Items(index)); }
};

struct IExportProvider : virtual IInterface {
  QM_IID(IExportProvider, "{7FF4957E-77A9-44CF-B197-0F7C932F50A0}")
  virtual void GetExportDescription(String& Description) = 0;
  virtual TExportType GetExportType() = 0;
};

struct IDataExportProvider : virtual IExportProvider {
  QM_IID(IDataExportProvider, "{2D78C631-1496-4DAE-BA51-97AD373D24A0}")
  virtual bool ExportEof() = 0;
  virtual void ExportFirst() = 0;
  virtual void ExportNext() = 0;
  virtual void GetExportValue(TExportColumn* Column, Variant& Value) = 0;
  virtual void GetExportColumns(TExportColumns* Columns) = 0;
  virtual Integer GetExportRecordCount() = 0;
  virtual void SetExportOptions(TExportOptions Options) = 0;
  virtual TExportOptions GetSupportedExportOptions() = 0;
  virtual Integer GetExportSelectedCount() = 0;
  virtual void BeginExport() = 0;
  virtual void EndExport() = 0;
  virtual bool GetHasColumnHeadings() = 0;
};

}  // namespace ui
