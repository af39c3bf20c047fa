// Reads arbitrary bytes as what another X program puts in a selection or a
// drop: a text/uri-list and an "HTML Format" block. Anything read outside
// the bytes, a crash or a hang is a fault. The names taken from a list are
// absolute and hold no NUL, and the list we write of them reads back to the
// same names; the document of a block is a part of it (or the block itself
// without its trailing zeros); and the block we write of it gives back a
// document that holds it.
//
// The first byte is the length of this host's name, which follows; the
// rest is the selection.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/SelectionFormats.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "selection_formats: %s\n", what);
    std::abort();
  }
}

void TryUriList(std::string_view list, std::string_view host) {
  const std::vector<String> names = NamesFromUriList(list, host);
  for (const String& name : names)
    Check(!name.empty() && name[0] == u'/' && name.find(u'\0') == String::npos, "a name that is no absolute path");
  Check(NamesFromUriList(UriListFromNames(names), host) == names, "the list we wrote reads back to other names");
}

void TryHtml(std::string_view block) {
  const std::string document = HtmlFromClipboardHtml(block);
  std::string_view whole = block;
  while (!whole.empty() && whole.back() == '\0') whole.remove_suffix(1);
  Check(whole.find(document) != std::string_view::npos, "a document that is no part of the block");
  const std::string written = ClipboardHtmlFromHtml(document);
  Check(HtmlFromClipboardHtml(written).find(document) != std::string::npos,
        "the block we wrote gives a document without what it was made of");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view host = rest.substr(0, data[0]);
  rest.remove_prefix(host.size());
  TryUriList(rest, host);
  TryHtml(rest);
  return 0;
}
