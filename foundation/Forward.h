#pragma once
// Forward declarations of the foundation library's classes, for headers that
// need only a pointer or a reference.

namespace foundation {

class ETarvixError;
class TFileInfo;
class TPascalTokeniser;
struct TPascalToken;
class TPascalUnitExtractor;
class TUnitInfo;
class TUsedUnitInfo;
struct IUnitInfo;
struct IUsedUnitInfo;
struct ITarvixConfiguration;
struct ITarvixXMLConfiguration;
struct ITarvixFlatXMLConfiguration;
struct IConfigurationProvider;
class TBaseTarvixConfiguration;
class TBaseTarvixXMLConfiguration;
class TTarvixThreadSafeXMLConfiguration;
class ECipherException;
class TTarvixHelp;

}  // namespace foundation
