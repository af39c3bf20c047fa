/*
 * Supplies one constant table of lower-case words that tests can loop over, so that they share a
 * single list.
 */
#pragma once
// The words the Pascal highlighter reserves wherever they stand, for the
// tests that go through them.

namespace editor_tests {

// Kept in alphabetical order, without a closing null entry: take the length from the array itself,
// by a range-for or std::size. Being inline, it can be included by several test sources and still
// be one object.
inline constexpr const char16_t* kUnconditionalPascalWords[] = {
      u"absolute", u"abstract", u"and", u"array", u"as", u"assembler", u"begin", u"case", u"class", u"const",
      u"constructor", u"default", u"destructor", u"div", u"do", u"downto", u"dynamic", u"else", u"except",
      u"export", u"external", u"far", u"file", u"finally", u"for", u"forward", u"function", u"goto", u"if",
      u"implementation", u"in", u"inherited", u"initialization", u"inline", u"interface", u"is", u"label",
      u"library", u"message", u"mod", u"near", u"nil", u"not", u"object", u"of", u"on", u"or", u"out",
      u"override", u"packed", u"pascal", u"private", u"procedure", u"program", u"protected", u"public",
      u"published", u"raise", u"record", u"register", u"repeat", u"set", u"shl", u"shr", u"string", u"then",
      u"to", u"try", u"type", u"unit", u"until", u"uses", u"var", u"virtual", u"while", u"with", u"xor"};

}  // namespace editor_tests
