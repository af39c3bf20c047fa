#pragma once
// The base of the link label: a windowless control that turns the class
// library's component notifications (CM_ messages) into methods, so that a
// descendant reacts to a font change or the mouse entering by overriding one
// instead of writing a message handler. Each method's own body is the
// default processing of its message.

#include "platform/vcl/Controls.h"

struct THintInfo;

namespace support {

// Marks a control of this family; answered by the component's own
// uncounted IInterface.
struct IAuxExControl : virtual IInterface {
  QM_IID(IAuxExControl, "{8E6579C3-D683-4562-AFAB-D23C8526E386}")
};

// A query message of the family without a class-library name: answers 1
// when the control's class implements the interface of IID_AuxDesignQuery.
inline constexpr UINT CM_AUXDESIGNQUERY = CM_BASE + 2000;
inline constexpr TGUID IID_AuxDesignQuery = MakeGUID("{76942BC0-2A6E-4DC4-BFC9-8E110DB7F601}");

class TAuxExGraphicControl : public TGraphicControl, public virtual IAuxExControl {
  QM_CLASS(TAuxExGraphicControl, TGraphicControl)
  QM_INTERFACES(IAuxExControl)
 public:
  explicit TAuxExGraphicControl(TComponent* owner);

  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor value) { FHintColor = value; }
  bool MouseOver() const { return FMouseOver; }
  // nil: the application's hint window class.
  THintWindowClass HintWindowClass() const { return FHintWindowClass; }
  void SetHintWindowClass(THintWindowClass value) { FHintWindowClass = value; }

  // These hide TControl's events of the same names: the family fires its
  // own, around the mouse-over flag.
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnParentColorChanged;

 protected:
  void WndProc(TMessage& message) override;

  virtual void NotifyTextChanged();
  virtual bool HandleDialogChar(Word key, TShiftState shift);
  virtual bool HandleHitTest(Integer x, Integer y);

  virtual void NotifyFocusChanged(TWinControl* control);
  virtual void NotifyVisibleChanged();
  virtual void NotifyEnabledChanged();
  virtual void NotifyColorChanged();
  virtual void NotifyFontChanged();
  virtual void NotifyParentFontChanged();
  virtual void NotifyParentColorChanged();
  virtual void NotifyParentShowHintChanged();
  virtual bool HandleHintShow(THintInfo& hintInfo);
  virtual void HandleMouseEnter(TControl* control);
  virtual void HandleMouseLeave(TControl* control);

 private:
  // Hands a message rebuilt from a method's arguments to the class
  // library's processing, past the dispatch of WndProc.
  LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam);

  TColor FHintColor = clDefault;
  bool FMouseOver = false;
  THintWindowClass FHintWindowClass = nullptr;
};

}  // namespace support
