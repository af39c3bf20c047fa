#pragma once
// Text files read whole into one String, as fast as the bytes allow. The
// result is exactly what TStrings::LoadFromFile followed by Text() gives:
// a byte-order mark picks UTF-8, UTF-16 LE or UTF-16 BE (the mark is not
// part of the text), Windows-1252 is read without one; CR LF, a lone CR and
// a lone LF each end a line and come out as CR LF; the text ends at the
// first NUL; the last line gets its CR LF whether or not the file ended
// with a break, and a final break adds no empty line. Damaged text decodes
// as the string list decodes it (U+FFFD for each ill-formed part of UTF-8,
// the odd last byte of UTF-16 dropped), and the reader remembers it as the
// list does: damage anywhere in the file, also after a NUL, counts.
//
// Readers that go through file after file (the unit parser) keep one
// TTextFileReader so that its buffers are reused, and one that reads only
// the beginning of most files has it decode them part by part; everyone
// else calls ReadTextFile or DecodeText.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Forward.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/WholeReads.h"

// The decoded text of one file at a time. Not a class-library object: a
// plain value that owns two growing buffers and is never shared.
class TTextFileReader {
 public:
  TTextFileReader();
  ~TTextFileReader();
  TTextFileReader(const TTextFileReader&) = delete;
  TTextFileReader& operator=(const TTextFileReader&) = delete;

  // Reads and decodes the file. Opening fails as TFileStream fails
  // (EFOpenError); after a failure the reader holds no text.
  void ReadFile(const String& fileName);
  // Reads the file as ReadFile does but decodes text of one byte a
  // character (ANSI, UTF-8) in parts of about `partBytes` bytes (at least
  // one), the first one now: a reader that looks only at the beginning of
  // a file, as the unit parser mostly does, then decodes no more than it
  // needs. LineCount() and HasReplacements() are the whole file's at once.
  void OpenFile(const String& fileName, size_t partBytes);
  // Adds the next part to the text; false when the text is whole already.
  bool DecodeMore();
  bool Whole() const { return FWhole; }
  // Decodes bytes already in memory.
  void Decode(const uint8_t* bytes, size_t count);

  // The text decoded so far, valid until the next read or decode; its
  // characters stay where they are while more parts are added.
  StringView Text() const { return StringView(FText.get(), FLength); }
  // The number of lines, as the string list's Count() would be.
  Integer LineCount() const;
  // The encoding found, one of TEncoding's standard four, so that a save
  // can write the text back as it was; nil before the first read.
  TEncoding* Encoding() const { return FEncoding; }
  // Whether damaged text was replaced or dropped, as the string list's
  // HasReplacements() would say after loading the same bytes.
  bool HasReplacements() const { return FReplaced; }

 private:
  void Reserve(size_t units);
  void Start(const uint8_t* bytes, size_t count, size_t partBytes);
  void DecodePart();

  TByteBlock FBytes;  // the file's bytes, kept from one file to the next
  std::unique_ptr<Char[]> FText;
  size_t FTextCapacity = 0;
  size_t FLength = 0;
  Integer FLineCount = 0;  // of the text decoded so far
  mutable Integer FRestLines = -1;  // of the bytes not decoded yet, once counted
  TEncoding* FEncoding = nullptr;
  // Decoding in parts: the bytes not decoded yet, and how.
  const uint8_t* FNext = nullptr;
  const uint8_t* FEnd = nullptr;
  size_t FPartBytes = 0;
  bool FUtf8 = false;
  bool FWhole = true;
  bool FReplaced = false;
};

// The text of a file or of bytes in memory, with the encoding found and,
// when asked for, the number of lines and whether damaged text was replaced.
String ReadTextFile(const String& fileName, TEncoding*& encoding, Integer* lineCount = nullptr,
                    bool* replaced = nullptr);
String DecodeText(const uint8_t* bytes, size_t count, TEncoding*& encoding, Integer* lineCount = nullptr,
                  bool* replaced = nullptr);

// The byte of `bytes` (a whole file, its mark included) where character
// `index` of its text begins, the text being what the reader above decodes
// from these bytes with `encoding` (the reader's Encoding(); nil finds it
// again): a line break counts as the reader's CR LF however the file writes
// it, an ill-formed part of UTF-8 as its one U+FFFD. A rewriter finds where
// a name the parser placed in the text stands in the file's own bytes, and
// writes the file back changed there only. The second unit of a character
// the file writes as one (the LF of a lone CR or LF, the low half of a pair
// from four UTF-8 bytes) answers the byte after the character; the end of
// the text, the break the reader adds after a last line included, answers
// the byte where the text ends (the file's end or its NUL); -1 for an index
// below 0 or past the text.
//
// A caller that asks for rising indexes of one file passes the same place
// each time: the walk starts where the last one stopped, so that the file is
// walked once rather than from its start for every index.
struct TTextPlace {
  size_t Byte = 0;  // 0: the start of the file, before its mark
  Int64 Index = 0;
  bool LineOpen = false;
};
Int64 TextIndexToByteOffset(const uint8_t* bytes, size_t count, TEncoding* encoding, Int64 index,
                            TTextPlace* place = nullptr);
