#pragma once
// Word wrap: buffer lines split into display rows no wider than the window,
// preferring to break before a word-break character. The editor makes the
// plug-in when WordWrap goes on, forwards every buffer change and window
// width to it, and reaches it only through the buffer-plug-in interface.

#include <cstdint>
#include <vector>

#include "editor/Types.h"
#include "platform/rtl/Interfaces.h"

namespace editor {

class TCustomSrcEdit;

// The three line operations answer the change in the number of rows.
struct ISrcEditBufferPlugin : virtual IInterface {
  virtual TDisplayCoord BufferToDisplayPos(const TBufferCoord& aPos) = 0;
  virtual TBufferCoord DisplayToBufferPos(const TDisplayCoord& aPos) = 0;
  virtual Integer RowCount() = 0;
  virtual Integer GetRowLength(Integer aRow) = 0;
  virtual Integer LinesInserted(Integer aIndex, Integer aCount) = 0;
  virtual Integer LinesDeleted(Integer aIndex, Integer aCount) = 0;
  virtual Integer LinesPutted(Integer aIndex, Integer aCount) = 0;
  virtual void DisplayChanged() = 0;
  virtual void Reset() = 0;
};

class TSrcWordWrapPlugin : public TInterfacedObject, public virtual ISrcEditBufferPlugin {
  QM_CLASS(TSrcWordWrapPlugin, TInterfacedObject)
 public:
  // aOwner: the editor, borrowed; it holds the plug-in.
  explicit TSrcWordWrapPlugin(TCustomSrcEdit* aOwner);

  TDisplayCoord BufferToDisplayPos(const TBufferCoord& aPos) override;
  TBufferCoord DisplayToBufferPos(const TDisplayCoord& aPos) override;
  Integer RowCount() override;
  // EListError "List index out of bounds (%d)" outside 1..RowCount.
  Integer GetRowLength(Integer aRow) override;
  Integer LinesInserted(Integer aIndex, Integer aCount) override;
  Integer LinesDeleted(Integer aIndex, Integer aCount) override;
  Integer LinesPutted(Integer aIndex, Integer aCount) override;
  void DisplayChanged() override;
  void Reset() override;

  Integer LineCount() const { return fLineCount; }
  Integer MinRowLength() const { return fMinRowLength; }
  Integer MaxRowLength() const { return fMaxRowLength; }
  // The row count of every line up to and including each one.
  const std::vector<Integer>& LineOffsets() const { return fLineOffsets; }

 private:
  // The rows of 0-based line aIndex's display form.
  void SplitLine(Integer aIndex, std::vector<uint16_t>& Rows);
  Integer ReWrapLine(Integer aIndex);
  void WrapLines();
  Integer RowsBefore(Integer aIndex) const { return aIndex > 0 ? fLineOffsets[static_cast<size_t>(aIndex - 1)] : 0; }
  void GrowLines(Integer Count);
  void GrowRows(Integer Count);

  std::vector<Integer> fLineOffsets;
  std::vector<uint16_t> fRowLengths;
  Integer fLineCapacity = 0;
  Integer fRowCapacity = 0;
  Integer fLineCount = 0;
  TCustomSrcEdit* fEditor;  // borrowed: the owner
  uint16_t fMinRowLength = 0;
  uint16_t fMaxRowLength = 0;
  // Reused by each re-wrap and insertion.
  std::vector<uint16_t> fSplit;
  std::vector<uint16_t> fInsertRows;
  std::vector<Integer> fInsertOffsets;
};

}  // namespace editor
