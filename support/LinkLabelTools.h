#pragma once
// Small tools of the link label: classes that hold only class methods, text
// helpers and the point-in-rectangle test the hit tests share.

#include <vector>

#include "platform/rtl/Types.h"
#include "support/Types.h"

namespace support {

QM_EXCEPTION(EGenericToolsError, EAuxException)

inline constexpr const char16_t* SCannotInstantiate = u"This class cannot be instantiated";

// The base of classes that hold only class methods: making one raises
// EGenericToolsError "This class cannot be instantiated".
class TStaticObject : public TObject {
  QM_CLASS(TStaticObject, TObject)
 public:
  TStaticObject();
};

class TStringTools : public TStaticObject {
  QM_CLASS(TStringTools, TStaticObject)
 public:
  // Case-sensitive.
  static bool BeginsWith(StringView s, StringView subS);
  static bool EndsWith(StringView s, StringView subS);
  // Drops every CR LF pair; a lone CR or LF stays.
  static String RemoveCRLF(StringView s);
  static String EscapeBackslashes(StringView s);
  // Replaces the first occurrence of oldSubstr until none is left, looking
  // from the start again after each replacement; True when anything was
  // replaced. An empty oldSubstr replaces nothing. When newSubstr contains
  // oldSubstr that loop would never end, so then each occurrence of the
  // original text is replaced once, from left to right.
  static bool Replace(StringView oldSubstr, StringView newSubstr, String& s);
  // The caption's two entities, "&lt;" and "&gt;", decoded in one pass.
  static String DecodeAngleEntities(StringView s);
};

class TGraphicTools : public TStaticObject {
  QM_CLASS(TGraphicTools, TStaticObject)
 public:
  // The right and bottom edges count as inside.
  static bool IsPointInRect(const TRect& rect, const TPoint& p);
};

// Copies of rectangles, in the order they were added.
class TRectList : public TObject {
  QM_CLASS(TRectList, TObject)
 public:
  void AddRect(const TRect& rect) { FList.push_back(rect); }
  const TRect* Get(Integer index) const;
  Integer Count() const { return static_cast<Integer>(FList.size()); }
  virtual void Clear() { FList.clear(); }

 private:
  std::vector<TRect> FList;
};

}  // namespace support
