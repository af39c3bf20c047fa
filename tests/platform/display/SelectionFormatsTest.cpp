// The conversions between what X programs put in selections and the
// layer's clipboard formats: file URIs both ways, and the header of offsets
// around HTML, read only within the block.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/display/SelectionFormats.h"

namespace {

TEST(SelectionFormatsTest, FileNamesBecomeUrisAndComeBackUnchanged) {
  const std::vector<String> names = {u"/tmp/plain.txt", u"/tmp/with space#and%sign?.txt", u"/home/\u00fcber/\u20ac",
                                     u"/a/b;c=d&e"};
  std::string list = UriListFromNames(names);
  EXPECT_EQ(list.substr(0, list.find("\r\n")), "file:///tmp/plain.txt");
  EXPECT_NE(list.find("file:///tmp/with%20space%23and%25sign%3F.txt\r\n"), std::string::npos);
  EXPECT_EQ(NamesFromUriList(list, "box"), names);
  // Names that are not absolute paths have no URI.
  EXPECT_EQ(UriListFromNames({u"relative.txt", u""}), "");
}

TEST(SelectionFormatsTest, OnlyLocalFileUrisAreTaken) {
  struct TCase {
    std::string_view line;
    const char16_t* name;  // nil: left out
  };
  const TCase cases[] = {
      {"file:///tmp/x", u"/tmp/x"},
      {"file://localhost/tmp/x", u"/tmp/x"},
      {"file://box/tmp/x", u"/tmp/x"},  // this host's own name
      {"file://other/tmp/x", nullptr},
      {"file:/tmp/x", nullptr},
      {"file://", nullptr},
      {"FILE:///tmp/x", nullptr},
      {"https:///tmp/x", nullptr},
      {"# file:///tmp/x", nullptr},
      {"file:///tmp/%41%42", u"/tmp/AB"},
      {"file:///tmp/%4", nullptr},
      {"file:///tmp/%zz", nullptr},
      {"file:///tmp/%00", nullptr},
      {std::string_view("file:///tmp/a\0/etc/passwd", 25), nullptr},  // a NUL as it stands
      {"file:///tmp/trailing%", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<String> got = NamesFromUriList(std::string(c.line) + "\r\n", "box");
    if (c.name)
      EXPECT_EQ(got, std::vector<String>{c.name});
    else
      EXPECT_TRUE(got.empty());
  }
  // Lines may end in LF alone, the last one in nothing.
  EXPECT_EQ(NamesFromUriList("file:///a\nfile:///b", "box"), (std::vector<String>{u"/a", u"/b"}));
}

TEST(SelectionFormatsTest, HtmlBlocksGiveTheirDocumentWithinBounds) {
  // The layout the tree writes: a 97-byte header, then the document.
  const std::string prefix = "<html><body><!--StartFragment-->", suffix = "<!--EndFragment--></body></html>";
  const std::string fragment = "<table><tr><td>\xC3\xA4</td></tr></table>";
  auto header = [](long long sh, long long eh, long long sf, long long ef) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "Version:1.0\r\nStartHTML:%.8lld\r\nEndHTML:%.8lld\r\nStartFragment:%.8lld\r\nEndFragment:%.8lld\r\n",
                  sh, eh, sf, ef);
    return std::string(buf);
  };
  const long long start = static_cast<long long>(header(0, 0, 0, 0).size());
  const long long fragStart = start + static_cast<long long>(prefix.size());
  const long long fragEnd = fragStart + static_cast<long long>(fragment.size());
  const long long end = fragEnd + static_cast<long long>(suffix.size());
  const std::string body = prefix + fragment + suffix;
  // "-1" is written one character longer than eight digits.
  const long long d = static_cast<long long>(header(-1, -1, 0, 0).size()) - start;
  struct TCase {
    const char* what;
    std::string block;
    std::string document;
  };
  const TCase cases[] = {
      {"well formed, with its terminator", header(start, end, fragStart, fragEnd) + body + std::string(1, '\0'), body},
      {"no context: the fragment", header(-1, -1, fragStart + d, fragEnd + d) + body, fragment},
      {"end past the block", header(start, end + 1, fragStart, fragEnd) + body, ""},
      {"end before start", header(end, start, fragStart, fragEnd) + body, ""},
      {"a number too long", "Version:1.0\r\nStartHTML:99999999999999999999\r\nEndHTML:1\r\n<html>", ""},
      {"no offsets at all", "Version:1.0\r\n<html></html>", ""},
      {"no header: taken whole", "<p>plain</p>", "<p>plain</p>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HtmlFromClipboardHtml(c.block), c.document);
  }
}

TEST(SelectionFormatsTest, HtmlTakenInGetsAHeaderThatPointsAtIt) {
  for (const std::string& html : {std::string(), std::string("<b>bold \xE2\x82\xAC</b>"), std::string(5000, 'x')}) {
    std::string block = ClipboardHtmlFromHtml(html);
    std::string document = HtmlFromClipboardHtml(block);
    EXPECT_NE(document.find("<!--StartFragment-->" + html + "<!--EndFragment-->"), std::string::npos);
    // The fragment offsets frame the document exactly.
    size_t sf = block.find("StartFragment:"), ef = block.find("EndFragment:");
    ASSERT_NE(sf, std::string::npos);
    long long from = std::stoll(block.substr(sf + 14, 10)), to = std::stoll(block.substr(ef + 12, 10));
    EXPECT_EQ(block.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)), html);
  }
}

}  // namespace
