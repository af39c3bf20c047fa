#pragma once
// The string tree's in-place editor: a link the tree drives through
// ILTEditLink, and the edit control it places over the cell, which talks
// back to the tree for Tab, Enter, Escape and focus loss.

#include <memory>

#include "platform/vcl/StdCtrls.h"
#include "tree/LazyStringTree.h"

namespace tree {

class TLTEdit;

class TStringEditLink : public TInterfacedObject, public virtual ILTEditLink {
  QM_CLASS(TStringEditLink, TInterfacedObject)
  QM_INTERFACES(ILTEditLink)
 public:
  TStringEditLink();
  ~TStringEditLink() override;

  bool BeginEdit() override;
  bool CancelEdit() override;
  bool EndEdit() override;
  TRect GetBounds() override;
  bool PrepareEdit(TBaseLazyTree* tree, PLazyNode node, TColumnIndex column) override;
  void ProcessMessage(TMessage& message) override;
  void SetBounds(const TRect& r) override;

  // The edit control; nil once it has gone. Setting another releases the
  // old one.
  TLTEdit* Edit() const;
  void SetEdit(TLTEdit* value);

 private:
  friend class TLTEdit;
  // The control frees itself (Release) once the link lets it go; the watch
  // tells whether it is still there.
  TLTEdit* FEdit = nullptr;
  std::shared_ptr<const bool> FEditAlive;
  TCustomLazyStringTree* FTree = nullptr;  // borrowed: the tree being edited
  PLazyNode FNode = nullptr;
  TColumnIndex FColumn = ColumnNone;
  TAlignment FAlignment = taLeftJustify;
  TRect FTextBounds;
  bool FStopping = false;
};

class TLTEdit : public TCustomEdit {
  QM_CLASS(TLTEdit, TCustomEdit)
 public:
  explicit TLTEdit(TStringEditLink* link);

  // Sizes a single-line editor to its text (kept at least 30 wide by the
  // link), repainting the part of the cell it uncovers.
  virtual void FitEditorToText();
  // Frees the control from its own message loop once the current message
  // is done; at once when it has no window.
  virtual void Release();
  std::shared_ptr<const bool> Watch() const { return FLife.Watch(); }

  using TCustomEdit::SetAutoSize;

 protected:
  void CreateParams(TCreateParams& params) override;
  void WndProc(TMessage& message) override;

 private:
  friend class TStringEditLink;
  // Keys the editor takes for the tree: true when the key is done with.
  bool EditKeyDown(TMessage& message);
  void CutLinks();
  Ref<ILTEditLink> FRefLink;  // keeps the link alive while the control exists
  TStringEditLink* FLink;      // borrowed: the same link
};

// The edit control's own message to fit itself to its text.
constexpr UINT CM_AUTOADJUST = CM_BASE + 2005;

}  // namespace tree
