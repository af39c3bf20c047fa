#pragma once
// Forward declarations of the run-time library's classes, for headers that
// need only a pointer or a reference.

class TObject;
class TPersistent;
class TComponent;
class TFiler;
class Exception;
class TStream;
class TStrings;
class TStringList;
class TEncoding;
class TThread;
class TCollection;
class TCollectionItem;
