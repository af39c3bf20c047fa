/*
 * Declares the text objects that LibraryStrs.cpp defines, the product name they are listed under,
 * and the two calls that add and remove that listing. Code uses a text through its object; the
 * listing also ties the object to a name in the repository.
 */
#pragma once
// The component base's own translatable texts, registered as the product
// "QuillmapKit".

#include "kit/core/Core.h"

namespace kit {

// A const at namespace level is private to each source file unless declared extern; with it, users
// share one object, the same whose address is registered.
extern const TqmResString swkCantCreateRegistryKey;
extern const TqmResString swkCantOpenRegistryKey;
extern const TqmResString swkErrorStoreObject;
extern const TqmResString swkConverterCantCreateStyleRepository;
extern const TqmResString swkLockedStateText;
extern const TqmResString wkSDateToday;
extern const TqmResString wkSDateYesterday;
extern const TqmResString wkSDateTomorrow;
extern const TqmResString wkSDateSunday;
extern const TqmResString wkSDateMonday;
extern const TqmResString wkSDateTuesday;
extern const TqmResString wkSDateWednesday;
extern const TqmResString wkSDateThursday;
extern const TqmResString wkSDateFriday;
extern const TqmResString wkSDateSaturday;
extern const TqmResString wkSDateFirst;
extern const TqmResString wkSDateSecond;
extern const TqmResString wkSDateThird;
extern const TqmResString wkSDateFourth;
extern const TqmResString wkSDateFifth;
extern const TqmResString wkSDateSixth;
extern const TqmResString wkSDateSeventh;
extern const TqmResString wkSDateBOM;
extern const TqmResString wkSDateEOM;
extern const TqmResString wkSDateNow;

inline constexpr const char16_t* wkLibraryProductName = u"QuillmapKit";

void InitializeLibraryStrsUnit();
void FinalizeLibraryStrsUnit();

}  // namespace kit
