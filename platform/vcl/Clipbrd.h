#pragma once
// The class library's clipboard object over the window layer's clipboard.
// Open and Close nest: the system clipboard opens with the first Open and
// closes with the last Close, so that several operations can run as one.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Objects.h"
#include "platform/win/WinTypes.h"

QM_EXCEPTION(EClipboardException, Exception)

// The unit's resource strings.
inline constexpr const char16_t* SCannotOpenClipboard = u"Cannot open clipboard";

class TClipboard : public TPersistent {
  QM_CLASS(TClipboard, TPersistent)
 public:
  TClipboard() = default;
  ~TClipboard() override;
  TClipboard(const TClipboard&) = delete;
  TClipboard& operator=(const TClipboard&) = delete;

  // Raises EClipboardException "Cannot open clipboard" while another owner
  // holds it.
  virtual void Open();
  virtual void Close();
  // Empties the clipboard.
  virtual void Clear();

  bool HasFormat(Word format);
  Integer FormatCount();
  Word Formats(Integer index);

  // The block of a format, still the clipboard's (0 when absent).
  HANDLE GetAsHandle(Word format);
  // Hands the block to the clipboard, emptying it first unless something
  // was already added inside the same Open.
  void SetAsHandle(Word format, HANDLE value);
  // A copy of the bytes under a format.
  void SetBuffer(Word format, const void* buffer, Integer size);

  // The Unicode text (CF_UNICODETEXT), '' when there is none.
  String AsText();
  void SetAsText(const String& value);

 private:
  void Adding();

  Integer FOpenRefCount = 0;
  bool FEmptied = false;
};

// The process's clipboard object, made on first use.
TClipboard* Clipboard();
// Replaces it (the caller owns both); answers the one it replaces.
TClipboard* SetClipboard(TClipboard* newClipboard);
