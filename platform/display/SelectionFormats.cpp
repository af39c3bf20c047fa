/*
 * Converts file lists and HTML between the strings other X programs exchange and the layer's own
 * formats, with no state kept between calls. Names travel as UTF-8 with percent escapes, and a
 * line that fails to parse is dropped while the rest of its list is still read. HTML is cut out of
 * a block by the byte offsets in its header and wrapped again with offsets counted the same way,
 * from the block's first byte.
 */
#include "platform/display/SelectionFormats.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/rtl/CodePages.h"

namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A NUL, written out or escaped, would end the name early wherever it is
// handed on as a C string: another file would be meant than the one sent.
std::optional<std::string> PercentDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\0') return std::nullopt;
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must be present: for "%4" i + 2 equals the size 2, and the whole name is
    // refused.
    if (i + 2 >= s.size()) return std::nullopt;
    int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    char c = static_cast<char>(hi * 16 + lo);
    if (c == 0) return std::nullopt;
    out += c;
    i += 2;
  }
  return out;
}

// The number after "Name:" in the header of an "HTML Format" block.
std::optional<long long> HeaderNumber(std::string_view header, std::string_view name) {
  size_t at = 0;
  for (;;) {
    // The name counts only at the start of a line; a match inside a line is passed over and the
    // search goes on behind it.
    at = header.find(name, at);
    if (at == std::string_view::npos) return std::nullopt;
    if (at == 0 || header[at - 1] == '\n' || header[at - 1] == '\r') break;
    at += name.size();
  }
  size_t i = at + name.size();
  bool negative = false;
  if (i < header.size() && header[i] == '-') {
    negative = true;
    ++i;
  }
  long long v = 0;
  size_t digits = 0;
  // Twelve digits keep v well inside long long. A thirteenth makes the result nothing rather than
  // a shortened number.
  while (i < header.size() && header[i] >= '0' && header[i] <= '9' && digits < 12) {
    v = v * 10 + (header[i] - '0');
    ++i;
    ++digits;
  }
  if (!digits || (i < header.size() && header[i] >= '0' && header[i] <= '9')) return std::nullopt;  // none, or too long
  return negative ? -v : v;
}

}  // namespace

std::string UriListFromNames(const std::vector<String>& names) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const String& name : names) {
    if (name.empty() || name[0] != u'/') continue;
    out += "file://";
    // Unsigned bytes keep c >> 4 inside kHex: byte 0xC3 becomes %C3, a space %20.
    for (unsigned char c : UTF8Encode(name)) {
      if (Unreserved(c)) {
        out += static_cast<char>(c);
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
    out += "\r\n";
  }
  return out;
}

std::vector<String> NamesFromUriList(std::string_view list, std::string_view hostName) {
  std::vector<String> names;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view line = list.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    constexpr std::string_view kScheme = "file://";
    if (line.size() < kScheme.size() || line.substr(0, kScheme.size()) != kScheme) continue;
    std::string_view rest = line.substr(kScheme.size());
    // The slash that ends the host stays in the path: localhost/tmp/a%20b gives the host localhost
    // and the name /tmp/a b.
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos) continue;
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost" && host != hostName) continue;
    std::optional<std::string> path = PercentDecode(rest.substr(slash));
    if (!path) continue;
    names.push_back(UTF8Decode(*path));
  }
  return names;
}

std::string HtmlFromClipboardHtml(std::string_view block) {
  while (!block.empty() && block.back() == '\0') block.remove_suffix(1);
  if (block.substr(0, 8) != "Version:") return std::string(block);
  // The header ends where the markup begins.
  std::string_view header = block.substr(0, std::min(block.find('<'), block.size()));
  auto start = HeaderNumber(header, "StartHTML:"), end = HeaderNumber(header, "EndHTML:");
  // A missing StartHTML is treated like -1. Both offsets are replaced together, so a start and an
  // end of different pairs never mix.
  if (!start || *start < 0) {
    start = HeaderNumber(header, "StartFragment:");
    end = HeaderNumber(header, "EndFragment:");
  }
  if (!start || !end) return std::string();
  long long size = static_cast<long long>(block.size());
  // This has to come before the casts, where a negative offset would turn into a huge size_t.
  if (*start < 0 || *end < *start || *end > size) return std::string();
  return std::string(block.substr(static_cast<size_t>(*start), static_cast<size_t>(*end - *start)));
}

std::string ClipboardHtmlFromHtml(std::string_view html) {
  constexpr std::string_view kPrefix = "<html><body>\r\n<!--StartFragment-->";
  constexpr std::string_view kSuffix = "<!--EndFragment-->\r\n</body>\r\n</html>";
  auto header = [](size_t startHtml, size_t endHtml, size_t startFragment, size_t endFragment) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n",
                  startHtml, endHtml, startFragment, endFragment);
    return std::string(buf);
  };
  // Offsets are padded to ten digits, so a header of zeros is as long as the real one, 105 bytes.
  // Two bytes of html then give a fragment from 139 to 141 and an EndHTML of 177.
  size_t headerSize = header(0, 0, 0, 0).size();
  size_t startFragment = headerSize + kPrefix.size(), endFragment = startFragment + html.size();
  std::string out = header(headerSize, endFragment + kSuffix.size(), startFragment, endFragment);
  out += kPrefix;
  out += html;
  out += kSuffix;
  return out;
}
