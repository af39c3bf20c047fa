#pragma once
// Encoded strings of the configuration store: a 16-byte key digested from a
// pass phrase, two-key triple DES block by block, and Base64 text.
//
// This hides a value from a casual look into a settings file; it does not
// protect it from anyone who has the program: the default pass phrase is
// public and the block layout has no chaining and no salt, so equal texts
// give equal stored values.

#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Forward.h"
#include "platform/rtl/Types.h"

namespace foundation {

// Ciphertext that cannot be ours: shorter than a block, cut off inside a
// block, or a final block whose count byte is out of range.
QM_EXCEPTION(ECipherException, Exception)

// The pass phrase the store uses when a caller gives no key. Values written
// under one pass phrase read back only under the same one.
inline constexpr const Char* BuiltInPassPhrase =
    u"Quillmap.Tarvix-Config/7f3a;settings&projects:obfuscated,not-secret!(x)";
// The environment variable that replaces the built-in pass phrase for the
// whole process when it is set and not empty (its text is taken as UTF-8).
inline constexpr const char* PassPhraseVariable = "QUILLMAP_ENCODING_PASSPHRASE";
// The pass phrase in force: the variable's text, else the built-in one.
String GetDefaultPassPhrase();

// Base64 of the triple-DES ciphertext of the text's UTF-16LE bytes under the
// key digested from the pass phrase; empty when either is empty.
String EncryptStringWithPassPhrase(const String& text, const String& passPhrase);
// The way back; empty when either is empty. Raises ECipherException for
// ciphertext that is not ours and Exception "Invalid Base64 Character" for
// text that is not Base64.
String DecryptStringWithPassPhrase(const String& text, const String& passPhrase);

// Fills `key` (keySize bytes, at most 256) with the pass-phrase digest of
// the pass phrase's UTF-16LE bytes.
void DeriveKeyFromPassPhrase(void* key, Integer keySize, const String& passPhrase);

// Encrypts (then Base64) or Base64-decodes (then decrypts) with a 16-byte key.
String TripleDesProcessString(const String& text, const uint8_t* key, bool encrypt);
// Processes the input from its position to its end into the output. Each
// 8-byte block on its own: E(K1), D(K2), E(K1) with K1 the key's first eight
// bytes and K2 the next eight. Encrypting appends one final block holding
// the 0 to 7 bytes left over and their count in its last byte, so the output
// is a whole number of blocks, one more than the input fills.
void TripleDesProcessStream(TStream* input, TStream* output, const uint8_t* key, bool encrypt);

// Bytes to Base64 text of 16-bit characters (standard alphabet, "="
// padding, no line breaks), and back. Decoding drops an incomplete final
// group of characters.
void Base64EncodeStream(TStream* input, TStream* output);
void Base64DecodeStream(TStream* input, TStream* output);

}  // namespace foundation
