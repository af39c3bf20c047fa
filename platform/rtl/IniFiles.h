#pragma once
// Ini files: sections of name=value lines, behind the abstract TCustomIniFile
// that layout and settings code writes against, so that the same code can
// store into a text file (TIniFile, TMemIniFile) or the registry
// (TRegistryIniFile, in the window layer).
//
// The text form: "[Section]" lines start sections, "Name=Value" lines hold
// values, lines starting with ";" are comments; blanks around names, values
// and section names do not count. Sections and names compare without regard
// to case (Unicode case folding, as AnsiSameText does).
//
// Reading files: the byte-order mark decides (UTF-8, UTF-16 LE/BE),
// Windows-1252 otherwise. Writing: in the encoding given, else in the one
// read; a file without a mark stays Windows-1252 unless it would then lose
// a character, and is written as UTF-8 with a mark instead, so that a save
// never turns characters into "?". Files are written whole to a new file
// that then replaces the old one.
//
// A section, name or value holding a line break or a NUL character, or a
// name holding "=", cannot be written as a line and read back the same: the
// text files refuse it with EIniFileException rather than write a file that
// reads back differently.

#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Forward.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/Types.h"

QM_EXCEPTION(EIniFileException, Exception)

class TCustomIniFile : public TObject {
  QM_CLASS(TCustomIniFile, TObject)
 public:
  explicit TCustomIniFile(const String& fileName) : FFileName(fileName) {}
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  // The file (or, for the registry, the key) the object works on.
  const String& FileName() const { return FFileName; }

  // The primitives every store implements. ReadString answers `def` when
  // the value is not there (an empty value is there). ReadSection fills
  // `strings` with the names of a section's values, ReadSections with the
  // section names, ReadSectionValues with "Name=Value" lines; each clears
  // the list first. UpdateFile writes what is pending to the store.
  virtual String ReadString(const String& section, const String& ident, const String& def) = 0;
  virtual void WriteString(const String& section, const String& ident, const String& value) = 0;
  virtual void ReadSection(const String& section, TStrings* strings) = 0;
  virtual void ReadSections(TStrings* strings) = 0;
  virtual void ReadSectionValues(const String& section, TStrings* strings) = 0;
  virtual void EraseSection(const String& section) = 0;
  virtual void DeleteKey(const String& section, const String& ident) = 0;
  virtual void UpdateFile() = 0;

  // Typed values, on top of ReadString/WriteString unless a store keeps
  // types of its own. Integers read decimal, "$" hex or "0x" hex, and
  // answer `def` for anything else; booleans are written "1"/"0" and read
  // as an integer (0 is false); floats and date-times use FloatToStr /
  // DateTimeToStr and answer `def` for text that does not convert.
  virtual Integer ReadInteger(const String& section, const String& ident, Integer def);
  virtual void WriteInteger(const String& section, const String& ident, Integer value);
  virtual bool ReadBool(const String& section, const String& ident, bool def);
  virtual void WriteBool(const String& section, const String& ident, bool value);
  virtual Double ReadFloat(const String& section, const String& ident, Double def);
  virtual void WriteFloat(const String& section, const String& ident, Double value);
  virtual TDateTime ReadDateTime(const String& section, const String& ident, TDateTime def);
  virtual void WriteDateTime(const String& section, const String& ident, TDateTime value);

  // Binary data as text of two upper-case hex digits per byte.
  // WriteBinaryStream stores the stream from its position to its end;
  // ReadBinaryStream writes the bytes at the stream's position (which ends
  // up after them) and answers how many there were. Decoding stops at the
  // first pair that is not hex, so that only real data is written.
  virtual Integer ReadBinaryStream(const String& section, const String& ident, TStream* value);
  virtual void WriteBinaryStream(const String& section, const String& ident, TStream* value);

  // Whether a section has at least one value, and whether a value is there.
  virtual bool SectionExists(const String& section);
  virtual bool ValueExists(const String& section, const String& ident);

 protected:
  // For a store that can move to another file (TMemIniFile::Rename).
  void SetFileName(const String& fileName) { FFileName = fileName; }

 private:
  String FFileName;
};

// The whole file in memory: read once when made, written by UpdateFile
// only. GetStrings gives the text form (each section followed by an empty
// line; comments are not kept), SetStrings replaces the content by parsed
// lines.
class TMemIniFile : public TCustomIniFile {
  QM_CLASS(TMemIniFile, TCustomIniFile)
 public:
  // Reads the file when it exists; damaged text reads with replacements as
  // the string list reads it, and UpdateFile then refuses to write the file
  // (EEncodingError). With an encoding, that encoding reads and writes the
  // file, as it is asked to.
  explicit TMemIniFile(const String& fileName, TEncoding* encoding = nullptr);
  ~TMemIniFile() override;

  String ReadString(const String& section, const String& ident, const String& def) override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  void ReadSection(const String& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  void ReadSectionValues(const String& section, TStrings* strings) override;
  void EraseSection(const String& section) override;
  void DeleteKey(const String& section, const String& ident) override;
  bool ValueExists(const String& section, const String& ident) override;
  // Writes the whole content to FileName (nothing for an empty name).
  void UpdateFile() override;

  void Clear();
  void GetStrings(TStrings* list);
  void SetStrings(TStrings* list);
  // Works on another file from now on, which FileName then names; with
  // `reload`, reads it (emptied when it does not exist).
  void Rename(const String& fileName, bool reload);

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value) { FCaseSensitive = value; }
  TEncoding* Encoding() const { return FEncoding; }
  void SetEncoding(TEncoding* encoding) { FEncoding = encoding; }

 private:
  struct TSection;
  TSection* FindSection(const String& name);
  Integer FindKey(const TSection& section, const String& ident) const;
  bool Same(const String& a, const String& b) const;
  void LoadValues();

  std::vector<std::unique_ptr<TSection>> FSections;
  bool FCaseSensitive = false;
  TEncoding* FEncoding = nullptr;
  bool FHasReplacements = false;
};

// A file read and written value by value, as the system's profile
// functions do: every read sees the file as it is on disk now, every change
// is written at once, and the file's comments, blank lines and layout are
// kept. Values in matching single or double quotes come back without them.
// A file whose text is damaged reads with replacements, and a change to it
// raises EEncodingError instead of writing them back. A change that cannot
// be written raises EIniFileException "Unable to write to <file name>".
class TIniFile : public TCustomIniFile {
  QM_CLASS(TIniFile, TCustomIniFile)
 public:
  explicit TIniFile(const String& fileName);
  ~TIniFile() override;

  String ReadString(const String& section, const String& ident, const String& def) override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  void ReadSection(const String& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  void ReadSectionValues(const String& section, TStrings* strings) override;
  void EraseSection(const String& section) override;
  void DeleteKey(const String& section, const String& ident) override;
  // Changes are on disk already; this only makes sure of it.
  void UpdateFile() override;

 private:
  struct TState;
  void Refresh();
  void Store();
  std::unique_ptr<TState> FState;
};
