#include "support/Strings.h"

#include <memory>

#include "platform/win/Locale.h"

namespace support {

namespace {
struct TTables {
  Word Types[65536];
  Char Case[3][65536];  // lower, upper, reflected
};
TTables& Tables() {
  static const std::unique_ptr<TTables> t = std::make_unique<TTables>();
  return *t;
}
}  // namespace

void BuildCharTypeTable() {
  static Char all[65536];
  for (int i = 0; i < 65536; ++i) all[i] = static_cast<Char>(i);
  GetStringTypeEx(LOCALE_USER_DEFAULT, CT_CTYPE1, all, 65536, Tables().Types);
}

void BuildCaseMapTable() {
  TTables& t = Tables();
  for (int i = 0; i < 65536; ++i) t.Case[0][i] = t.Case[1][i] = static_cast<Char>(i);
  CharLowerBuff(t.Case[0], 65536);
  CharUpperBuff(t.Case[1], 65536);
  for (int i = 0; i < 65536; ++i) {
    const Char ch = static_cast<Char>(i), lower = t.Case[0][i], upper = t.Case[1][i];
    t.Case[2][i] = upper == ch && lower != ch ? lower : lower == ch && upper != ch ? upper : ch;
  }
}

bool IsLowerChar(Char ch) { return Tables().Types[ch] & C1_LOWER; }
bool IsUpperChar(Char ch) { return Tables().Types[ch] & C1_UPPER; }
Char CharLower(Char ch) { return Tables().Case[0][ch]; }
Char CharUpper(Char ch) { return Tables().Case[1][ch]; }
Char CharReflect(Char ch) { return Tables().Case[2][ch]; }

}  // namespace support
