#include "foundation/config/CipherProcs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/WholeReads.h"

namespace foundation {

namespace {

const Char* const SInvalidFileFormat = u"Invalid file format";
const Char* const SInvalidBase64Char = u"Invalid Base64 Character";

// --- Bytes and streams -------------------------------------------------------

using TByteText = std::string;

TByteText ReadRest(TStream* stream) {
  TByteBlock bytes;
  ReadWhole(stream, bytes);
  return TByteText(bytes.View());
}

void WriteAll(TStream* stream, const TByteText& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    size_t chunk = std::min<size_t>(bytes.size() - done, 1u << 30);
    stream->WriteBuffer(bytes.data() + done, static_cast<Integer>(chunk));
    done += chunk;
  }
}

TByteText Utf16LeBytes(const String& text) {
  TByteText bytes;
  AppendUTF16Bytes(bytes, text);
  return bytes;
}

String FromUtf16LeBytes(const TByteText& bytes) {
  // An odd final byte cannot make a character and is dropped.
  return UTF16BytesToString(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

uint32_t LoadLE(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void StoreLE(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// --- DES (FIPS 46-3) -----------------------------------------------------------

// Tables number the bits from 1 at the most significant end, as the
// standard prints them.
const uint8_t IP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                        62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                        57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                        61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
const uint8_t FP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                        38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                        36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                        34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
const uint8_t E[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                       12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                       22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
const uint8_t P[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                       2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
const uint8_t PC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                         35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                         46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
const uint8_t PC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                         26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                         51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
const uint8_t Shifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
const uint8_t SBox[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

uint64_t Permute(uint64_t in, int inBits, const uint8_t* table, int outBits) {
  uint64_t out = 0;
  for (int i = 0; i < outBits; ++i) out = out << 1 | ((in >> (inBits - table[i])) & 1);
  return out;
}

struct TDesContext {
  uint64_t SubKeys[16];  // in the order the rounds use them
};

void DesSetup(const uint8_t* key, bool encrypt, TDesContext& ctx) {
  uint64_t k = 0;
  for (int i = 0; i < 8; ++i) k = k << 8 | key[i];
  // PC1 skips the parity bits.
  uint64_t cd = Permute(k, 64, PC1, 56);
  uint32_t c = static_cast<uint32_t>(cd >> 28) & 0x0FFFFFFF;
  uint32_t d = static_cast<uint32_t>(cd) & 0x0FFFFFFF;
  for (int round = 0; round < 16; ++round) {
    for (int s = 0; s < Shifts[round]; ++s) {
      c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
      d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
    }
    uint64_t sub = Permute(static_cast<uint64_t>(c) << 28 | d, 56, PC2, 48);
    ctx.SubKeys[encrypt ? round : 15 - round] = sub;
  }
}

uint32_t Feistel(uint32_t r, uint64_t subKey) {
  uint64_t e = Permute(r, 32, E, 48) ^ subKey;
  uint32_t out = 0;
  for (int i = 0; i < 8; ++i) {
    unsigned six = static_cast<unsigned>(e >> (42 - 6 * i)) & 0x3F;
    unsigned row = ((six >> 4) & 2) | (six & 1);
    unsigned col = (six >> 1) & 0xF;
    out = out << 4 | SBox[i][row][col];
  }
  return static_cast<uint32_t>(Permute(out, 32, P, 32));
}

uint64_t DesBlock(uint64_t block, const TDesContext& ctx) {
  uint64_t x = Permute(block, 64, IP, 64);
  uint32_t l = static_cast<uint32_t>(x >> 32);
  uint32_t r = static_cast<uint32_t>(x);
  for (int round = 0; round < 16; ++round) {
    uint32_t next = l ^ Feistel(r, ctx.SubKeys[round]);
    l = r;
    r = next;
  }
  // The halves leave the last round swapped.
  return Permute(static_cast<uint64_t>(r) << 32 | l, 64, FP, 64);
}

struct TTripleDesContext {
  TDesContext K1;
  TDesContext K2;
};

void TripleDesSetup(const uint8_t* key, bool encrypt, TTripleDesContext& ctx) {
  DesSetup(key, encrypt, ctx.K1);
  DesSetup(key + 8, !encrypt, ctx.K2);
}

void TripleDesBlock(uint8_t* block, const TTripleDesContext& ctx) {
  uint64_t x = 0;
  for (int i = 0; i < 8; ++i) x = x << 8 | block[i];
  x = DesBlock(DesBlock(DesBlock(x, ctx.K1), ctx.K2), ctx.K1);
  for (int i = 7; i >= 0; --i) {
    block[i] = static_cast<uint8_t>(x);
    x >>= 8;
  }
}

// Each 8-byte block on its own. Encrypting appends a final block that holds
// the 0 to 7 bytes left over and their count in its last byte; decrypting
// keeps all of every whole block but the last, and of the last only as many
// bytes as its count says.
TByteText TripleDesProcess(const TByteText& in, const uint8_t* key, bool encrypt) {
  if (!encrypt && in.size() < 8) throw ECipherException(SInvalidFileFormat);
  TTripleDesContext ctx;
  TripleDesSetup(key, encrypt, ctx);
  const size_t full = in.size() / 8;
  const size_t whole = encrypt ? full : full - 1;
  TByteText out;
  out.reserve((whole + 1) * 8);
  uint8_t block[8];
  for (size_t b = 0; b < whole; ++b) {
    std::memcpy(block, in.data() + b * 8, 8);
    TripleDesBlock(block, ctx);
    out.append(reinterpret_cast<char*>(block), 8);
  }
  if (encrypt) {
    const size_t rest = in.size() % 8;
    std::memset(block, 0, 8);
    std::memcpy(block, in.data() + full * 8, rest);
    block[7] = static_cast<uint8_t>(rest);
    TripleDesBlock(block, ctx);
    out.append(reinterpret_cast<char*>(block), 8);
  } else {
    std::memcpy(block, in.data() + whole * 8, 8);
    TripleDesBlock(block, ctx);
    // A count above 7 was never written by us; taking it would read past the block.
    if (block[7] > 7) throw ECipherException(SInvalidFileFormat);
    out.append(reinterpret_cast<char*>(block), block[7]);
  }
  return out;
}

// --- Base64 ------------------------------------------------------------------

const char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Four characters for a group of one to three bytes, "=" for each byte
// the group lacks.
void EncodeGroup(const uint8_t* bytes, size_t count, String& out) {
  uint32_t v = static_cast<uint32_t>(bytes[0]) << 16;
  if (count > 1) v |= static_cast<uint32_t>(bytes[1]) << 8;
  if (count > 2) v |= bytes[2];
  out += static_cast<Char>(Base64Alphabet[v >> 18]);
  out += static_cast<Char>(Base64Alphabet[(v >> 12) & 63]);
  out += count > 1 ? static_cast<Char>(Base64Alphabet[(v >> 6) & 63]) : u'=';
  out += count > 2 ? static_cast<Char>(Base64Alphabet[v & 63]) : u'=';
}

String Base64Encode(const TByteText& in) {
  String out;
  out.reserve((in.size() + 2) / 3 * 4);
  const auto* bytes = reinterpret_cast<const uint8_t*>(in.data());
  for (size_t i = 0; i < in.size(); i += 3) EncodeGroup(bytes + i, std::min<size_t>(3, in.size() - i), out);
  return out;
}

// The six bits of a Base64 character; raises for anything else.
uint32_t Base64Value(Char c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  // Punctuation between "+" and "z" outside the alphabet, and "=" where no
  // padding can stand, are as foreign as any character outside that range.
  throw Exception(SInvalidBase64Char);
}

TByteText Base64Decode(const String& in) {
  TByteText out;
  out.reserve(in.size() / 4 * 3);
  for (size_t i = 0; i + 4 <= in.size(); i += 4) {
    const Char* g = in.data() + i;
    uint32_t v = Base64Value(g[0]) << 18 | Base64Value(g[1]) << 12;
    // A third "=" leaves one byte, a fourth alone two.
    size_t count = 3;
    if (g[2] == u'=') {
      if (g[3] != u'=') throw Exception(SInvalidBase64Char);
      count = 1;
    } else {
      v |= Base64Value(g[2]) << 6;
      if (g[3] == u'=') count = 2;
      else v |= Base64Value(g[3]);
    }
    for (size_t k = 0; k < count; ++k) out += static_cast<char>(v >> (16 - 8 * k));
  }
  return out;
}

// --- Pass-phrase digest ----------------------------------------------------------

// The first 256 bytes of the fractional part of pi in binary.
const uint8_t PiBytes[256] = {
    0x24, 0x3F, 0x6A, 0x88, 0x85, 0xA3, 0x08, 0xD3, 0x13, 0x19, 0x8A, 0x2E, 0x03, 0x70, 0x73, 0x44,
    0xA4, 0x09, 0x38, 0x22, 0x29, 0x9F, 0x31, 0xD0, 0x08, 0x2E, 0xFA, 0x98, 0xEC, 0x4E, 0x6C, 0x89,
    0x45, 0x28, 0x21, 0xE6, 0x38, 0xD0, 0x13, 0x77, 0xBE, 0x54, 0x66, 0xCF, 0x34, 0xE9, 0x0C, 0x6C,
    0xC0, 0xAC, 0x29, 0xB7, 0xC9, 0x7C, 0x50, 0xDD, 0x3F, 0x84, 0xD5, 0xB5, 0xB5, 0x47, 0x09, 0x17,
    0x92, 0x16, 0xD5, 0xD9, 0x89, 0x79, 0xFB, 0x1B, 0xD1, 0x31, 0x0B, 0xA6, 0x98, 0xDF, 0xB5, 0xAC,
    0x2F, 0xFD, 0x72, 0xDB, 0xD0, 0x1A, 0xDF, 0xB7, 0xB8, 0xE1, 0xAF, 0xED, 0x6A, 0x26, 0x7E, 0x96,
    0xBA, 0x7C, 0x90, 0x45, 0xF1, 0x2C, 0x7F, 0x99, 0x24, 0xA1, 0x99, 0x47, 0xB3, 0x91, 0x6C, 0xF7,
    0x08, 0x01, 0xF2, 0xE2, 0x85, 0x8E, 0xFC, 0x16, 0x63, 0x69, 0x20, 0xD8, 0x71, 0x57, 0x4E, 0x69,
    0xA4, 0x58, 0xFE, 0xA3, 0xF4, 0x93, 0x3D, 0x7E, 0x0D, 0x95, 0x74, 0x8F, 0x72, 0x8E, 0xB6, 0x58,
    0x71, 0x8B, 0xCD, 0x58, 0x82, 0x15, 0x4A, 0xEE, 0x7B, 0x54, 0xA4, 0x1D, 0xC2, 0x5A, 0x59, 0xB5,
    0x9C, 0x30, 0xD5, 0x39, 0x2A, 0xF2, 0x60, 0x13, 0xC5, 0xD1, 0xB0, 0x23, 0x28, 0x60, 0x85, 0xF0,
    0xCA, 0x41, 0x79, 0x18, 0xB8, 0xDB, 0x38, 0xEF, 0x8E, 0x79, 0xDC, 0xB0, 0x60, 0x3A, 0x18, 0x0E,
    0x6C, 0x9E, 0x0E, 0x8B, 0xB0, 0x1E, 0x8A, 0x3E, 0xD7, 0x15, 0x77, 0xC1, 0xBD, 0x31, 0x4B, 0x27,
    0x78, 0xAF, 0x2F, 0xDA, 0x55, 0x60, 0x5C, 0x60, 0xE6, 0x55, 0x25, 0xF3, 0xAA, 0x55, 0xAB, 0x94,
    0x57, 0x48, 0x98, 0x62, 0x63, 0xE8, 0x14, 0x40, 0x55, 0xCA, 0x39, 0x6A, 0x2A, 0xAB, 0x10, 0xB6,
    0xB4, 0xCC, 0x5C, 0x34, 0x11, 0x41, 0xE8, 0xCE, 0xA1, 0x54, 0x86, 0xAF, 0x7C, 0x72, 0xE9, 0x93,
};

void WordMix(uint32_t& aa, uint32_t& bb, uint32_t& cc, uint32_t& dd) {
  aa += dd; dd += aa; aa ^= aa >> 7;
  bb += aa; aa += bb; bb ^= bb << 13;
  cc += bb; bb += cc; cc ^= cc >> 17;
  dd += cc; cc += dd; dd ^= dd << 9;
  aa += dd; dd += aa; aa ^= aa >> 3;
  bb += aa; aa += bb; bb ^= bb << 7;
  cc += bb; bb += cc; cc ^= dd >> 15;  // dd, not cc: the digest is defined so
  dd += cc; cc += dd; dd ^= dd << 11;
}

// The block cipher that scrambles the digest buffer: a Feistel network over
// 16-byte blocks with the word mix as its round function.
struct TMixContext {
  int Rounds = 8;
  uint32_t SubKeys[16][2] = {};
};

void MixSetup(const uint32_t key[4], int rounds, TMixContext& ctx) {
  ctx.Rounds = std::clamp(rounds, 4, 16);
  const uint32_t salts[4] = {0x55555555u, 0xAAAAAAAAu, 0x33333333u, 0xCCCCCCCCu};
  for (int s = 0; s < 4; ++s) {
    uint32_t a = key[0], b = salts[s], c = key[1], d = salts[s];
    uint32_t e = key[2], f = salts[s], g = key[3], h = salts[s];
    for (int n = 0; n < 8; ++n) {
      a ^= b << 11; d += a; b += c;
      b ^= c >> 2;  e += b; c += d;
      c ^= d << 8;  f += c; d += e;
      d ^= e >> 16; g += d; e += f;
      e ^= f << 10; h += e; f += g;
      f ^= g >> 4;  a += f; g += h;
      g ^= h << 8;  b += g; h += a;
      h ^= a >> 9;  c += h; a += b;
    }
    uint32_t* sub = ctx.SubKeys[s * 4];
    sub[0] = a; sub[1] = b; sub[2] = c; sub[3] = d;
    sub[4] = e; sub[5] = f; sub[6] = g; sub[7] = h;
  }
}

void MixEncryptBlock(uint8_t* block, const TMixContext& ctx) {
  uint32_t r0 = LoadLE(block), r1 = LoadLE(block + 4), l0 = LoadLE(block + 8), l1 = LoadLE(block + 12);
  for (int k = 0; k < ctx.Rounds; ++k) {
    uint32_t aa = r0, bb = ctx.SubKeys[k][0], cc = r1, dd = ctx.SubKeys[k][1];
    WordMix(aa, bb, cc, dd);
    std::swap(aa, cc);
    std::swap(bb, dd);
    WordMix(aa, bb, cc, dd);
    uint32_t n0 = l0 ^ aa ^ bb, n1 = l1 ^ cc ^ dd;
    l0 = r0;
    l1 = r1;
    r0 = n0;
    r1 = n1;
  }
  StoreLE(block, l0);
  StoreLE(block + 4, l1);
  StoreLE(block + 8, r0);
  StoreLE(block + 12, r1);
}

class TPassPhraseDigest {
 public:
  TPassPhraseDigest() { std::memcpy(FDigest, PiBytes, sizeof FDigest); }

  void Update(const uint8_t* data, size_t size) {
    for (size_t n = 0; n < size; ++n) {
      uint8_t b = data[n];
      FDigest[FIndex] ^= b;
      FIndex = (FIndex + 1) & 0xFF;
      FWords[FKeyIndex / 4] ^= static_cast<uint32_t>(b) << (8 * (FKeyIndex % 4));
      if (++FKeyIndex == 8) {
        uint32_t aa = FWords[3], bb = FWords[2], cc = FWords[1], dd = FWords[0];
        for (int i = 0; i < 4; ++i) WordMix(aa, bb, cc, dd);
        FWords[0] = aa;
        FWords[1] = bb;
        FWords[2] = cc;
        FWords[3] = dd;
        FKeyIndex = 0;
      }
    }
  }

  // The 256-byte digest; the object is spent afterwards.
  const uint8_t* Final() {
    static const uint8_t pad[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    Update(pad, 8 - FKeyIndex);
    TMixContext ctx;
    MixSetup(FWords, 8, ctx);
    for (int b = 0; b < 16; ++b) MixEncryptBlock(FDigest + b * 16, ctx);
    return FDigest;
  }

 private:
  uint8_t FDigest[256];
  unsigned FIndex = 0;
  uint32_t FWords[4] = {0x55555555u, 0x55555555u, 0x55555555u, 0x55555555u};
  unsigned FKeyIndex = 0;
};

}  // namespace

String GetDefaultPassPhrase() {
  const char* value = std::getenv(PassPhraseVariable);
  if (value && *value) return UTF8ToString(value);
  return BuiltInPassPhrase;
}

void DeriveKeyFromPassPhrase(void* key, Integer keySize, const String& passPhrase) {
  TByteText bytes = Utf16LeBytes(passPhrase);
  TPassPhraseDigest digest;
  digest.Update(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const uint8_t* d = digest.Final();
  std::memcpy(key, d, static_cast<size_t>(std::clamp(keySize, 0, 256)));
}

namespace {

// Empty text or an empty pass phrase gives empty text without any cipher work.
String ProcessWithPassPhrase(const String& text, const String& passPhrase, bool encrypt) {
  if (text.empty() || passPhrase.empty()) return String();
  uint8_t key[16];
  DeriveKeyFromPassPhrase(key, sizeof key, passPhrase);
  return TripleDesProcessString(text, key, encrypt);
}

}  // namespace

String TripleDesProcessString(const String& text, const uint8_t* key, bool encrypt) {
  if (encrypt) return Base64Encode(TripleDesProcess(Utf16LeBytes(text), key, true));
  return FromUtf16LeBytes(TripleDesProcess(Base64Decode(text), key, false));
}

void TripleDesProcessStream(TStream* input, TStream* output, const uint8_t* key, bool encrypt) {
  WriteAll(output, TripleDesProcess(ReadRest(input), key, encrypt));
}

void Base64EncodeStream(TStream* input, TStream* output) {
  WriteAll(output, Utf16LeBytes(Base64Encode(ReadRest(input))));
}

void Base64DecodeStream(TStream* input, TStream* output) {
  WriteAll(output, Base64Decode(FromUtf16LeBytes(ReadRest(input))));
}

String EncryptStringWithPassPhrase(const String& text, const String& passPhrase) {
  return ProcessWithPassPhrase(text, passPhrase, true);
}

String DecryptStringWithPassPhrase(const String& text, const String& passPhrase) {
  return ProcessWithPassPhrase(text, passPhrase, false);
}

}  // namespace foundation

QM_CLASS_IMPL(foundation::ECipherException)
