#include "support/LinkLabelTools.h"

namespace support {

TStaticObject::TStaticObject() { throw EGenericToolsError(SCannotInstantiate); }

bool TStringTools::BeginsWith(StringView s, StringView subS) { return s.substr(0, subS.size()) == subS; }

bool TStringTools::EndsWith(StringView s, StringView subS) {
  return subS.size() <= s.size() && s.substr(s.size() - subS.size()) == subS;
}

String TStringTools::RemoveCRLF(StringView s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
      ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

String TStringTools::EscapeBackslashes(StringView s) {
  String out;
  out.reserve(s.size());
  for (Char c : s) {
    out += c;
    if (c == u'\\') out += c;
  }
  return out;
}

bool TStringTools::Replace(StringView oldSubstr, StringView newSubstr, String& s) {
  if (oldSubstr.empty()) return false;
  if (newSubstr.find(oldSubstr) != StringView::npos) {
    String out;
    bool replaced = false;
    size_t from = 0;
    for (size_t at; (at = s.find(oldSubstr, from)) != String::npos; from = at + oldSubstr.size()) {
      out.append(s, from, at - from).append(newSubstr);
      replaced = true;
    }
    if (replaced) s = out.append(s, from, String::npos);
    return replaced;
  }
  // Nothing before the last replacement less the length of oldSubstr has
  // changed, and it held no occurrence: the search restarts there rather
  // than at the start, with the same result.
  bool replaced = false;
  size_t from = 0;
  for (size_t at; (at = s.find(oldSubstr, from)) != String::npos;) {
    s.replace(at, oldSubstr.size(), newSubstr);
    replaced = true;
    from = at >= oldSubstr.size() - 1 ? at - (oldSubstr.size() - 1) : 0;
  }
  return replaced;
}

String TStringTools::DecodeAngleEntities(StringView s) {
  // Neither entity can be made by decoding the other, nor can two of them
  // overlap, so one pass gives what replacing all "&lt;" and then all
  // "&gt;" gives.
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    StringView rest = s.substr(i, 4);
    if (rest == u"&lt;" || rest == u"&gt;") {
      out += rest[1] == u'l' ? u'<' : u'>';
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool TGraphicTools::IsPointInRect(const TRect& rect, const TPoint& p) {
  return rect.Left <= p.X && p.X <= rect.Right && rect.Top <= p.Y && p.Y <= rect.Bottom;
}

const TRect* TRectList::Get(Integer index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &FList[static_cast<size_t>(index)];
}

}  // namespace support

QM_CLASS_IMPL(support::EGenericToolsError)
QM_CLASS_IMPL(support::TStaticObject)
QM_CLASS_IMPL(support::TStringTools)
QM_CLASS_IMPL(support::TGraphicTools)
QM_CLASS_IMPL(support::TRectList)
