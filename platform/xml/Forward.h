#pragma once
// Forward declarations of the XML document model's classes, for headers that
// need only a pointer or a reference.

class TXmlDocument;
class TXmlNode;
class EXmlError;
class EXmlParseError;
