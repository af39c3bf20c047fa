// Loads arbitrary bytes as an XML document. Bytes that are not a document
// may raise EXmlError (a parse error or one of the model's refusals);
// anything else (a crash, a leak, a hang, an uncaught exception) is a fault.
// A document that loads must also survive being written: what we write,
// plain or indented, must load again and write back to the same bytes.
//
// The first byte picks the reader's whitespace mode; the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/xml/XmlDom.h"

namespace {

void SameAfterReload(const std::string& written, TXmlSaveOptions options, bool preserve) {
  TOwned<TXmlDocument> again = MakeOwned<TXmlDocument>();
  again->SetPreserveWhiteSpace(preserve);
  try {
    again->LoadFromBytes(written);
  } catch (const EXmlError&) {
    std::abort();  // we wrote something that we cannot read
  }
  if (again->SaveToBytes(options) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool preserve = data[0] & 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  TOwned<TXmlDocument> doc = MakeOwned<TXmlDocument>();
  doc->SetPreserveWhiteSpace(preserve);
  try {
    doc->LoadFromBytes(bytes);
  } catch (const EXmlError&) {
    return 0;
  }
  if (TXmlNode* root = doc->DocumentElement()) {
    root->SelectNodes(u"//*");
    root->SelectNodes(u"*/..");
    root->Text();
  }
  const TXmlSaveOptions plain{xoDeclareEncoding};
  const TXmlSaveOptions indented{xoIndent, xoByteOrderMark};
  SameAfterReload(doc->SaveToBytes(plain), plain, preserve);
  // Indenting settles after one round: the blanks it adds are dropped on
  // reading, or kept as blanks between markup, which indenting replaces.
  SameAfterReload(doc->SaveToBytes(indented), indented, preserve);
  return 0;
}
