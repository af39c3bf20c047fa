// Arbitrary bytes as a key-stroke stream (form data read into an editor's
// table). Whatever the input, only the stream read error escapes, and then
// the table is the one before; a table that loads saves as the count and
// one 10-byte record a stroke, and reads back the same.

#include <cstdint>

#include "editor/KeyCmds.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streams.h"
#include "tests/fuzz/Check.h"

using namespace editor;

namespace {

TBytes Saved(const TSrcEditKeyStrokes* strokes) {
  TOwned<TBytesStream> out = MakeOwned<TBytesStream>();
  strokes->SaveToStream(out.get());
  TBytes bytes = out->Bytes();
  bytes.resize(static_cast<size_t>(out->Size()));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TOwned<TSrcEditKeyStrokes> strokes = MakeOwned<TSrcEditKeyStrokes>(nullptr);
  strokes->ResetDefaults();
  const TBytes before = Saved(strokes.get());
  TOwned<TBytesStream> in = MakeOwned<TBytesStream>(TBytes(data, data + size));
  try {
    strokes->LoadFromStream(in.get());
  } catch (EReadError&) {
    Check(Saved(strokes.get()) == before, "a failed load changed the table");
    return 0;
  }
  const TBytes after = Saved(strokes.get());
  Check(after.size() == 4 + 10 * static_cast<size_t>(strokes->Count()), "a table saves as count and records");
  TOwned<TSrcEditKeyStrokes> again = MakeOwned<TSrcEditKeyStrokes>(nullptr);
  TOwned<TBytesStream> back = MakeOwned<TBytesStream>(after);
  again->LoadFromStream(back.get());
  Check(Saved(again.get()) == after, "a saved table reads back the same");
  return 0;
}
