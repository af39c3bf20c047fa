#pragma once
// What other X programs put in selections and drags, turned into the
// layer's clipboard formats and back: file lists as text/uri-list, HTML as
// plain documents (the layer's "HTML Format" carries a header of offsets).
// All input here comes from other programs: lengths and offsets are
// checked, and what does not parse is left out rather than guessed at.

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Types.h"

// One file:// URI per absolute name, percent-encoded, each line ending in
// CR LF; names that are not absolute paths are left out.
std::string UriListFromNames(const std::vector<String>& names);
// The local files of a uri-list: file:// URIs whose host is empty,
// "localhost" or `hostName`, percent-decoded. Comment lines, other schemes,
// other hosts, bad escapes and names holding a NUL are left out.
std::vector<String> NamesFromUriList(std::string_view list, std::string_view hostName);
// The document inside an "HTML Format" block: from StartHTML to EndHTML
// (or the fragment when StartHTML is -1); a block without the header is
// taken whole, one whose offsets run outside it gives nothing.
std::string HtmlFromClipboardHtml(std::string_view block);
// An "HTML Format" block (without terminating zero) around a document.
std::string ClipboardHtmlFromHtml(std::string_view html);
