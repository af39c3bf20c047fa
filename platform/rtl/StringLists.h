#pragma once
// String lists: TStrings, the abstract list of strings with an object per
// string that editors, list boxes and settings build on, and TStringList,
// the plain one.
//
// Text files: LoadFromFile/LoadFromStream detect a byte-order mark (UTF-8,
// UTF-16 LE, UTF-16 BE) and read Windows-1252 otherwise; lines end at CR LF,
// CR or LF; the text ends at the first NUL character; a final line break adds
// no empty line. SaveToFile/SaveToStream write in the encoding that was read
// (with its mark) or the one given, each line followed by CR LF. SaveToFile
// writes a temporary file in the same folder and renames it over the old one
// only once it is written whole, so a failed save leaves the old file as it
// was. Damaged text decodes as TEncoding decodes it (U+FFFD for bad UTF-8,
// the odd last byte of UTF-16 dropped), and the list remembers it: saving
// it to a file then raises EEncodingError naming the file, so that no
// rewrite turns a damaged file into a different one unasked, until the
// caller accepts the change (SetHasReplacements(false)) or sets new text.
//
// Index errors raise EStringListError "List index out of bounds (%d)".

#include <functional>

#include "platform/rtl/Events.h"
#include "platform/rtl/Forward.h"
#include "platform/rtl/Objects.h"

class TStrings : public TPersistent {
  QM_CLASS(TStrings, TPersistent)
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  Integer Count() const { return GetCount(); }
  String Strings(Integer index) const { return Get(index); }
  void SetStrings(Integer index, const String& s) { Put(index, s); }
  TObject* Objects(Integer index) const { return GetObject(index); }
  void SetObjects(Integer index, TObject* obj) { PutObject(index, obj); }
  Integer Capacity() const { return GetCapacity(); }
  virtual void SetCapacity(Integer newCapacity);

  virtual Integer Add(const String& s);
  virtual Integer AddObject(const String& s, TObject* obj);
  void Append(const String& s) { Add(s); }
  virtual void AddStrings(TStrings* strings);
  void AddStrings(const TStringDynArray& strings);
  virtual void Insert(Integer index, const String& s) = 0;
  virtual void InsertObject(Integer index, const String& s, TObject* obj);
  virtual void Delete(Integer index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(Integer index1, Integer index2);
  virtual void Move(Integer curIndex, Integer newIndex);
  virtual Integer IndexOf(const String& s) const;
  virtual Integer IndexOfName(const String& name) const;
  virtual Integer IndexOfObject(TObject* obj) const;
  bool Equals(TStrings* strings) const;
  using TObject::Equals;
  void Assign(TPersistent* source) override;

  // Pairs "name=value" (with NameValueSeparator in place of "=").
  String Names(Integer index) const;  // '' for a string without separator
  String Values(const String& name) const;
  // Sets the value of name; an empty value deletes the pair.
  void SetValues(const String& name, const String& value);
  String ValueFromIndex(Integer index) const;
  void SetValueFromIndex(Integer index, const String& value);
  Char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(Char c) { FNameValueSeparator = c; }

  // Every string followed by LineBreak (CR LF unless set).
  String Text() const { return GetTextStr(); }
  void SetText(const String& text) {
    SetTextStr(text);
    FHasReplacements = false;
  }
  const String& LineBreak() const { return FLineBreak; }
  void SetLineBreak(const String& lineBreak) { FLineBreak = lineBreak; }

  // The strings joined by Delimiter; one is quoted with QuoteChar (quotes
  // inside doubled) when it holds the quote, the delimiter, or (unless
  // StrictDelimiter) a blank or control character. An empty string is
  // written as nothing ("a,,b"), only a list of one empty string as "".
  // Reading splits at the delimiter and, unless StrictDelimiter, at blanks
  // outside quotes.
  String DelimitedText() const;
  void SetDelimitedText(const String& text);
  // DelimitedText with "," and '"' and StrictDelimiter off, whatever the
  // list's own settings.
  String CommaText() const;
  void SetCommaText(const String& text);
  Char Delimiter() const { return FDelimiter; }
  void SetDelimiter(Char c) { FDelimiter = c; }
  Char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(Char c) { FQuoteChar = c; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool on) { FStrictDelimiter = on; }

  void BeginUpdate();
  void EndUpdate();

  void LoadFromFile(const String& fileName);
  void LoadFromFile(const String& fileName, TEncoding* encoding);
  virtual void LoadFromStream(TStream* stream);
  // With encoding nil the byte-order mark decides, else DefaultEncoding.
  virtual void LoadFromStream(TStream* stream, TEncoding* encoding);
  void SaveToFile(const String& fileName);
  void SaveToFile(const String& fileName, TEncoding* encoding);
  virtual void SaveToStream(TStream* stream);
  // With encoding nil: the one the list was read in, else DefaultEncoding.
  virtual void SaveToStream(TStream* stream, TEncoding* encoding);
  // The encoding the last load found (nil before any load).
  TEncoding* Encoding() const { return FEncoding; }
  // Whether the last load replaced or dropped damaged text; SaveToFile
  // refuses such a list until the caller accepts the change by setting it
  // false. Code that copies the text into a list of its own sets it true
  // there, so that the copy is refused as well.
  bool HasReplacements() const { return FHasReplacements; }
  void SetHasReplacements(bool on) { FHasReplacements = on; }
  TEncoding* DefaultEncoding() const { return FDefaultEncoding; }
  void SetDefaultEncoding(TEncoding* encoding);
  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool on) { FWriteBOM = on; }

 protected:
  // Form files keep the lines as the list property "Strings".
  void DefineProperties(TFiler* filer) override;
  virtual String Get(Integer index) const = 0;
  virtual Integer GetCount() const = 0;
  virtual TObject* GetObject(Integer index) const;
  virtual void Put(Integer index, const String& s);
  virtual void PutObject(Integer index, TObject* obj);
  virtual Integer GetCapacity() const { return GetCount(); }
  virtual String GetTextStr() const;
  virtual void SetTextStr(const String& text);
  // Called when the update count leaves 0 (true) and when it returns (false).
  virtual void SetUpdateState(bool updating);
  virtual Integer CompareStrings(const String& s1, const String& s2) const;
  Integer UpdateCount() const { return FUpdateCount; }
  [[noreturn]] static void Error(const char16_t* msg, Integer data);
  [[noreturn]] static void Error(const char16_t* msg);

 private:
  Integer FUpdateCount = 0;
  String FLineBreak = u"\r\n";
  Char FDelimiter = u',';
  Char FQuoteChar = u'"';
  Char FNameValueSeparator = u'=';
  bool FStrictDelimiter = false;
  String JoinDelimited(Char delimiter, Char quote, bool strict) const;
  void SplitDelimited(const String& text, Char delimiter, Char quote, bool strict);
  bool FWriteBOM = true;
  TEncoding* FEncoding = nullptr;
  TEncoding* FDefaultEncoding = nullptr;  // nil means TEncoding::Default()
  bool FHasReplacements = false;
};

class TStringList;
// Negative, zero or positive as the string at index1 sorts before, with or
// after the one at index2.
using TStringListSortCompare = std::function<Integer(TStringList* list, Integer index1, Integer index2)>;

class TStringList : public TStrings {
  QM_CLASS(TStringList, TStrings)
 public:
  TStringList() = default;
  explicit TStringList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}
  TStringList(TDuplicates duplicates, bool sorted, bool caseSensitive);
  TStringList(TComponent*) = delete;  // keeps the class factory on the default constructor
  ~TStringList() override;

  Integer Add(const String& s) override;
  Integer AddObject(const String& s, TObject* obj) override;
  void Insert(Integer index, const String& s) override;
  void InsertObject(Integer index, const String& s, TObject* obj) override;
  void Delete(Integer index) override;
  void Clear() override;
  void Exchange(Integer index1, Integer index2) override;
  void Move(Integer curIndex, Integer newIndex) override;
  Integer IndexOf(const String& s) const override;
  void Assign(TPersistent* source) override;
  void SetCapacity(Integer newCapacity) override;

  // Binary search (meaningful on a sorted list): true and the first
  // matching index, or false and the index where s would go.
  virtual bool Find(const String& s, Integer& index) const;
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool on);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates d) { FDuplicates = d; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool on);
  // An owning list frees the object of a string it deletes, and all of
  // them on Clear and when it is freed.
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool on) { FOwnsObjects = on; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  String Get(Integer index) const override;
  Integer GetCount() const override { return static_cast<Integer>(FList.size()); }
  TObject* GetObject(Integer index) const override;
  void Put(Integer index, const String& s) override;
  void PutObject(Integer index, TObject* obj) override;
  Integer GetCapacity() const override { return static_cast<Integer>(FList.capacity()); }
  void SetTextStr(const String& text) override;
  void SetUpdateState(bool updating) override;
  Integer CompareStrings(const String& s1, const String& s2) const override;
  virtual void Changed();
  virtual void Changing();
  virtual void InsertItem(Integer index, const String& s, TObject* obj);

 private:
  struct TStringItem {
    String FString;
    TObject* FObject = nullptr;
  };
  void CheckIndex(Integer index) const;
  std::vector<TStringItem> FList;
  TDuplicates FDuplicates = dupIgnore;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
};
