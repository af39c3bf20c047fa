// The component base's resource strings and their product registration.
#include "kit/core/LibraryStrs.h"

namespace kit {

// The registry texts keep the "\" their callers' key paths follow.
const TqmResString swkCantCreateRegistryKey{u"Can't create the registry key: \\%s"};
const TqmResString swkCantOpenRegistryKey{u"Can't open the registry key: \\%s"};
// The %s takes the caller's argument, so a translated text has to keep it.
const TqmResString swkErrorStoreObject{u"Error store %s object"};
const TqmResString swkConverterCantCreateStyleRepository{u"Can't create the Style Repository"};
const TqmResString swkLockedStateText{u"Please wait..."};
const TqmResString wkSDateToday{u"today"};
const TqmResString wkSDateYesterday{u"yesterday"};
const TqmResString wkSDateTomorrow{u"tomorrow"};
const TqmResString wkSDateSunday{u"Sunday"};
const TqmResString wkSDateMonday{u"Monday"};
const TqmResString wkSDateTuesday{u"Tuesday"};
const TqmResString wkSDateWednesday{u"Wednesday"};
const TqmResString wkSDateThursday{u"Thursday"};
const TqmResString wkSDateFriday{u"Friday"};
const TqmResString wkSDateSaturday{u"Saturday"};
const TqmResString wkSDateFirst{u"first"};
const TqmResString wkSDateSecond{u"second"};
const TqmResString wkSDateThird{u"third"};
const TqmResString wkSDateFourth{u"fourth"};
const TqmResString wkSDateFifth{u"fifth"};
const TqmResString wkSDateSixth{u"sixth"};
const TqmResString wkSDateSeventh{u"seventh"};
const TqmResString wkSDateBOM{u"bom"};
const TqmResString wkSDateEOM{u"eom"};
const TqmResString wkSDateNow{u"now"};

namespace {

// Callback given to RegisterProduct; it fills the product with one name and address for each
// string. The names repeat the C++ identifiers, so they stay the same when a text is translated. A
// new string needs its definition above, an extern line in the header and a row here; without the
// row it still compiles but is not listed under the product.
void AddLibraryResourceStrings(TqmProductResourceStrings* product) {
  // Pairs a name with the string object's address, so Add receives the object itself and not its
  // present wording.
  struct TNamed {
    const char16_t* Name;
    const TqmResString* Address;
  };
  // The table and the objects it points to have static lifetime, so the pointers passed to Add
  // stay valid after this function returns.
  static const TNamed kStrings[] = {
      {u"swkCantCreateRegistryKey", &swkCantCreateRegistryKey},
      {u"swkCantOpenRegistryKey", &swkCantOpenRegistryKey},
      {u"swkErrorStoreObject", &swkErrorStoreObject},
      {u"swkConverterCantCreateStyleRepository", &swkConverterCantCreateStyleRepository},
      {u"swkLockedStateText", &swkLockedStateText},
      {u"wkSDateToday", &wkSDateToday},
      {u"wkSDateYesterday", &wkSDateYesterday},
      {u"wkSDateTomorrow", &wkSDateTomorrow},
      {u"wkSDateSunday", &wkSDateSunday},
      {u"wkSDateMonday", &wkSDateMonday},
      {u"wkSDateTuesday", &wkSDateTuesday},
      {u"wkSDateWednesday", &wkSDateWednesday},
      {u"wkSDateThursday", &wkSDateThursday},
      {u"wkSDateFriday", &wkSDateFriday},
      {u"wkSDateSaturday", &wkSDateSaturday},
      {u"wkSDateFirst", &wkSDateFirst},
      {u"wkSDateSecond", &wkSDateSecond},
      {u"wkSDateThird", &wkSDateThird},
      {u"wkSDateFourth", &wkSDateFourth},
      {u"wkSDateFifth", &wkSDateFifth},
      {u"wkSDateSixth", &wkSDateSixth},
      {u"wkSDateSeventh", &wkSDateSeventh},
      {u"wkSDateBOM", &wkSDateBOM},
      {u"wkSDateEOM", &wkSDateEOM},
      {u"wkSDateNow", &wkSDateNow},
  };
  for (const TNamed& s : kStrings) product->Add(s.Name, s.Address);
}

}  // namespace

void InitializeLibraryStrsUnit() {
  // Without a repository the registration is skipped quietly, and the strings can still be used
  // directly as constants.
  if (TqmResourceStringsRepository* r = qmGlobalResourceStringsRepository())
    r->RegisterProduct(wkLibraryProductName, &AddLibraryResourceStrings);
}

void FinalizeLibraryStrsUnit() {
  // The repository is asked for again rather than remembered, so one that is already gone is
  // simply skipped. The name has to be the one used for registering.
  if (TqmResourceStringsRepository* r = qmGlobalResourceStringsRepository()) r->UnRegisterProduct(wkLibraryProductName);
}

}  // namespace kit
