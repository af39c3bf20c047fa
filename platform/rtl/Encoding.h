#pragma once
// Text encodings: how a String becomes bytes in a file and back. The four
// standard encodings (ANSI = Windows-1252, UTF-8, UTF-16 LE as "Unicode",
// UTF-16 BE) are process-wide singletons that nobody frees; Default is the
// ANSI one, as on a Windows machine set to a western code page.
//
// Damaged text decodes as Windows decodes it: each invalid or truncated
// UTF-8 sequence (each maximal ill-formed part of one) becomes U+FFFD, and
// the odd last byte of UTF-16 is dropped. Decode says whether that
// happened, so that readers can keep a damaged file from being rewritten
// unasked. Windows-1252 maps every byte, so ANSI text is never damaged.

#include <cstddef>

#include "platform/rtl/Objects.h"

class TEncoding : public TObject {
  QM_CLASS(TEncoding, TObject)
 public:
  // The byte-order mark written before text in this encoding (empty for ANSI).
  virtual TBytes GetPreamble() const = 0;
  virtual TBytes GetBytes(StringView s) const = 0;
  TBytes GetBytes(const Char* s) const { return GetBytes(StringView(s)); }
  // Decodes count bytes, replacing damaged text.
  virtual String GetString(const uint8_t* bytes, size_t count) const = 0;
  // The same, setting replaced when anything was replaced or dropped (it is
  // never cleared, so one flag can gather a whole file's parts).
  virtual String Decode(const uint8_t* bytes, size_t count, bool& replaced) const;
  String GetString(const TBytes& bytes) const { return GetString(bytes.data(), bytes.size()); }
  // The bytes from index on, count of them; EEncodingError when the range
  // lies outside the buffer.
  String GetString(const TBytes& bytes, Integer index, Integer count) const;
  virtual Cardinal CodePage() const = 0;
  virtual String EncodingName() const = 0;
  virtual bool IsSingleByte() const { return false; }

  static TEncoding* ANSI();
  static TEncoding* UTF8();
  static TEncoding* Unicode();           // UTF-16 little endian
  static TEncoding* BigEndianUnicode();  // UTF-16 big endian
  static TEncoding* Default();           // ANSI
  // The encoding of a Windows code page number (1252, 65001, 1200, 1201);
  // EEncodingError "Code page %d is not supported" for any other.
  static TEncoding* GetEncoding(Integer codePage);
  static bool IsStandardEncoding(const TEncoding* encoding);
  // Frees an encoding the caller made itself; the standard ones stay.
  static void FreeEncoding(TEncoding* encoding);

  // Looks at the start of a buffer. With encoding nil it detects a
  // byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE), sets encoding to the one
  // found or to defaultEncoding (Default when nil) and returns the length of
  // the mark. With encoding given, it returns the length of that encoding's
  // mark when the buffer starts with it, else 0.
  static Integer GetBufferEncoding(const uint8_t* buffer, size_t count, TEncoding*& encoding,
                                   TEncoding* defaultEncoding = nullptr);
  static Integer GetBufferEncoding(const TBytes& buffer, TEncoding*& encoding,
                                   TEncoding* defaultEncoding = nullptr) {
    return GetBufferEncoding(buffer.data(), buffer.size(), encoding, defaultEncoding);
  }
};
