#include "foundation/config/CipherProcs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"

namespace foundation {
namespace {

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

std::string ToHex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

TOwned<TMemoryStream> StreamOf(const std::string& bytes) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  if (!bytes.empty()) s->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  s->SetPosition(0);
  return s;
}

std::string BytesOf(TMemoryStream* s) {
  return std::string(static_cast<const char*>(s->Memory()), static_cast<size_t>(s->Size()));
}

std::string Process(const std::string& input, const std::string& key, bool encrypt) {
  TOwned<TMemoryStream> in = StreamOf(input);
  TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
  TripleDesProcessStream(in.get(), out.get(), reinterpret_cast<const uint8_t*>(key.data()), encrypt);
  return BytesOf(out.get());
}

// With both halves of the key equal, E(K) D(K) E(K) is single DES: the
// standard's known answers show the cipher itself. Two different halves
// show the order E(K1), D(K2), E(K1) with K1 the first eight key bytes:
// swapping the halves or the directions gives other blocks.
TEST(TripleDesTest, KnownAnswers) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      // FIPS 81, electronic codebook example: "Now is the time for all ".
      {"0123456789ABCDEF0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
      {"0123456789ABCDEF0123456789ABCDEF", "4E6F77206973207468652074696D6520666F7220616C6C20",
       "3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53"},
      // The textbook example of the algorithm's own description.
      {"133457799BBCDFF1133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
      // Two keys.
      {"0123456789ABCDEFFEDCBA9876543210", "0123456789ABCDEF", "1A4D672DCA6CB335"},
      {"FEDCBA98765432100123456789ABCDEF", "0123456789ABCDEF", "E02E4FD4DC850651"},
      {"0123456789ABCDEF23456789ABCDEF01", "4E6F772069732074", "B7835779EE26ACB7"},
  };
  for (const Case& c : cases) {
    std::string out = Process(FromHex(c.plain), FromHex(c.key), true);
    ASSERT_EQ(out.size(), FromHex(c.plain).size() + 8) << c.key << " " << c.plain;
    EXPECT_EQ(ToHex(out.substr(0, out.size() - 8)), c.cipher) << c.key << " " << c.plain;
  }
}

TEST(TripleDesTest, TwoKeysRoundTripAndDifferFromSingleDes) {
  std::string key = FromHex("0123456789ABCDEFFEDCBA9876543210");
  std::string single = FromHex("0123456789ABCDEF0123456789ABCDEF");
  for (size_t n : {0u, 1u, 7u, 8u, 9u, 16u, 23u}) {
    std::string plain;
    for (size_t i = 0; i < n; ++i) plain += static_cast<char>(i * 37 + 1);
    std::string cipher = Process(plain, key, true);
    // One final block with the count always follows the whole blocks.
    EXPECT_EQ(cipher.size(), (n / 8 + 1) * 8) << n;
    EXPECT_EQ(Process(cipher, key, false), plain) << n;
    EXPECT_NE(cipher, Process(plain, single, true)) << n;
  }
  // Blocks are processed each on its own: equal blocks give equal ciphertext.
  std::string twice = Process(FromHex("00112233445566770011223344556677"), key, true);
  EXPECT_EQ(twice.substr(0, 8), twice.substr(8, 8));
}

TEST(TripleDesTest, CiphertextThatCannotBeOursIsAnInvalidFileFormat) {
  std::string key(16, '\x5A');
  std::string good = Process("abc", key, true);
  // Bytes after the last whole block are ignored.
  EXPECT_EQ(Process(good + "xyz", key, false), "abc");
  for (const std::string& bad : {std::string(), std::string("1234567")}) {
    try {
      Process(bad, key, false);
      ADD_FAILURE() << "no exception for " << bad.size() << " bytes";
    } catch (const ECipherException& e) {
      EXPECT_EQ(e.Message(), u"Invalid file format");
    }
  }
  // A final block whose count byte is above 7: find one by decrypting
  // random-looking blocks until one decrypts so (about 31 in 32 do).
  bool sawBadCount = false;
  for (int i = 0; i < 8 && !sawBadCount; ++i) {
    std::string block = FromHex("0011223344556677");
    block[0] = static_cast<char>(i);
    try {
      std::string plain = Process(block, key, false);
      EXPECT_LE(plain.size(), 7u);
    } catch (const ECipherException& e) {
      EXPECT_EQ(e.Message(), u"Invalid file format");
      sawBadCount = true;
    }
  }
  EXPECT_TRUE(sawBadCount);
}

String Base64(const std::string& bytes) {
  TOwned<TMemoryStream> in = StreamOf(bytes);
  TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
  Base64EncodeStream(in.get(), out.get());
  std::string raw = BytesOf(out.get());
  String text;
  for (size_t i = 0; i + 1 < raw.size(); i += 2)
    text += static_cast<Char>(static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8);
  return text;
}

std::string FromBase64(const String& text) {
  std::string raw;
  for (Char c : text) {
    raw += static_cast<char>(c & 0xFF);
    raw += static_cast<char>(c >> 8);
  }
  TOwned<TMemoryStream> in = StreamOf(raw);
  TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
  Base64DecodeStream(in.get(), out.get());
  return BytesOf(out.get());
}

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
  struct Case {
    const char* bytes;
    const char16_t* text;
  } cases[] = {{"", u""},         {"f", u"Zg=="},         {"fo", u"Zm8="},        {"foo", u"Zm9v"},
               {"foob", u"Zm9vYg=="}, {"fooba", u"Zm9vYmE="}, {"foobar", u"Zm9vYmFy"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Base64(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(FromBase64(c.text), c.bytes) << c.bytes;
  }
  // Longer than one 45-byte chunk, every byte value: chunking changes nothing.
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  String text = Base64(all);
  EXPECT_EQ(text.size(), 344u);
  EXPECT_EQ(text.find(u'\n'), String::npos);
  EXPECT_EQ(FromBase64(text), all);
}

TEST(Base64Test, ForeignCharactersAreRefused) {
  for (const char16_t* bad : {u"Zm9v Zg==", u"Zm9*", u"Zm9~", u"Zm9{", u"Zm\u00e99", u"Zm9-", u"=m9v", u"Z=9v"}) {
    try {
      FromBase64(bad);
      ADD_FAILURE() << UTF8Encode(bad);
    } catch (const ECipherException&) {
      ADD_FAILURE() << "wrong class for " << UTF8Encode(bad);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Invalid Base64 Character") << UTF8Encode(bad);
    }
  }
  // An incomplete final group is dropped.
  EXPECT_EQ(FromBase64(u"Zm9vYg"), "foo");
}

TEST(EncodedStringTest, BlockAndBase64LengthRules) {
  struct Case {
    const char16_t* text;
    size_t cipherBytes;
  } cases[] = {
      {u"x", 8},          // 2 bytes and the count in one block
      {u"abc", 8},        // 6 bytes
      {u"abcd", 16},      // 8 bytes: a data block and a block with count 0
      {u"abcdefghi", 24}, // 18 bytes
  };
  for (const Case& c : cases) {
    String stored = EncryptStringWithPassPhrase(c.text, u"secret");
    EXPECT_EQ(stored.size(), (c.cipherBytes + 2) / 3 * 4) << UTF8Encode(c.text);
    EXPECT_EQ(FromBase64(stored).size(), c.cipherBytes) << UTF8Encode(c.text);
    EXPECT_EQ(DecryptStringWithPassPhrase(stored, u"secret"), c.text);
  }
  String one = EncryptStringWithPassPhrase(u"x", u"secret");
  EXPECT_EQ(one.size(), 12u);
  EXPECT_EQ(one.back(), u'=');
}

TEST(EncodedStringTest, RoundTripsAreDeterministicAndBoundToThePassPhrase) {
  const String texts[] = {u"p@ss w\u00f6rd", u"\U0001F600 emoji and \u4e2d\u6587", String(300, u'z'), u"a"};
  for (const String& text : texts) {
    String stored = EncryptStringWithPassPhrase(text, u"one phrase");
    EXPECT_EQ(stored, EncryptStringWithPassPhrase(text, u"one phrase"));
    EXPECT_EQ(DecryptStringWithPassPhrase(stored, u"one phrase"), text);
    EXPECT_NE(stored, EncryptStringWithPassPhrase(text, u"One phrase"));
    // Another phrase reads other text or fails; never the text.
    try {
      EXPECT_NE(DecryptStringWithPassPhrase(stored, u"another phrase"), text);
    } catch (const ECipherException&) {
    }
  }
  EXPECT_EQ(EncryptStringWithPassPhrase(u"", u"k"), u"");
  EXPECT_EQ(EncryptStringWithPassPhrase(u"text", u""), u"");
  EXPECT_EQ(DecryptStringWithPassPhrase(u"", u"k"), u"");
  EXPECT_EQ(DecryptStringWithPassPhrase(u"Zm9v", u""), u"");
}

// The digest of the pass phrase's UTF-16LE bytes, for phrases that leave
// 0, 2 or 6 bytes of a key block before the final padding.
TEST(EncodedStringTest, KeyDigestKnownAnswers) {
  struct Case {
    const char16_t* phrase;
    const char* key;
  } cases[] = {
      {u"", "0BD132AA831C56AC1F92E61084A342D2"},
      {u"a", "C00E24AD2D3FE2D4D084B8A17B77606B"},
      {u"abc", "32C47F689ED674419BB4D120376097D6"},
      {u"abcd", "696CD105457C097EFBA1924A6BDF106E"},
      {u"abcdefgh", "79E424D49CC5A9A8FA6DA7E9876F9244"},
      {u"Quillmap pass phrase!", "0AC027653119CE0C0302EFF6FE0FD19C"},
  };
  for (const Case& c : cases) {
    uint8_t key[16];
    DeriveKeyFromPassPhrase(key, 16, c.phrase);
    EXPECT_EQ(ToHex(std::string(reinterpret_cast<const char*>(key), 16)), c.key) << UTF8Encode(c.phrase);
  }
}

TEST(EncodedStringTest, KeyDigestDependsOnEveryByteOfThePhrase) {
  uint8_t a[16], b[16], c[16], again[16];
  DeriveKeyFromPassPhrase(a, 16, u"abcdefgh");
  DeriveKeyFromPassPhrase(b, 16, u"abcdefgi");
  DeriveKeyFromPassPhrase(c, 16, u"");
  DeriveKeyFromPassPhrase(again, 16, u"abcdefgh");
  EXPECT_EQ(0, std::memcmp(a, again, 16));
  EXPECT_NE(0, std::memcmp(a, b, 16));
  EXPECT_NE(0, std::memcmp(a, c, 16));
  // The key is the start of the 256-byte digest.
  uint8_t longer[32];
  DeriveKeyFromPassPhrase(longer, 32, u"abcdefgh");
  EXPECT_EQ(0, std::memcmp(a, longer, 16));
}

// Stored files hold values made by this digest and cipher: a change to
// either would make every stored value unreadable.
TEST(EncodedStringTest, StoredValuesStayReadable) {
  EXPECT_EQ(EncryptStringWithPassPhrase(u"Quillmap", BuiltInPassPhrase), u"HS9Ha5pSjOyqxxqzU3eijAk8XVZWswUU");
  EXPECT_EQ(EncryptStringWithPassPhrase(u"p", u"key"), u"cL7xpwJDCoU=");
  EXPECT_EQ(DecryptStringWithPassPhrase(u"HS9Ha5pSjOyqxxqzU3eijAk8XVZWswUU", BuiltInPassPhrase), u"Quillmap");
}

TEST(EncodedStringTest, DefaultPassPhraseComesFromTheEnvironmentWhenSet) {
  const char* old = std::getenv(PassPhraseVariable);
  std::string saved = old ? old : "";
  ::unsetenv(PassPhraseVariable);
  EXPECT_EQ(GetDefaultPassPhrase(), BuiltInPassPhrase);
  EXPECT_EQ(String(BuiltInPassPhrase).size(), 71u);
  ::setenv(PassPhraseVariable, "", 1);
  EXPECT_EQ(GetDefaultPassPhrase(), BuiltInPassPhrase);
  ::setenv(PassPhraseVariable, "mine \xC3\xA4", 1);
  EXPECT_EQ(GetDefaultPassPhrase(), u"mine \u00e4");
  if (old) ::setenv(PassPhraseVariable, saved.c_str(), 1);
  else ::unsetenv(PassPhraseVariable);
}

}  // namespace
}  // namespace foundation
