// Feeds arbitrary bytes to a skin as a plain skin stream, as a container,
// and through the container reader by index and by name. Only the errors a
// damaged skin stream is meant to raise may escape: the stream's damage
// and format errors, the stream read error, an unknown property class, a
// property of the wrong kind where an old stream keeps its details, and
// the imaging library's error for an image that does not decode. A skin
// that loads must save bytes that load into a skin saving the same bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/gdiplus/GdiPlus.h"
#include "kit/skins/Skins.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streams.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/HandleCount.h"

using namespace kit;

namespace {

TOwned<TMemoryStream> StreamOf(const uint8_t* data, size_t size) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  if (size) s->WriteBuffer(data, static_cast<Integer>(size));
  s->SetPosition(0);
  return s;
}

std::vector<uint8_t> BytesOf(TMemoryStream* s) {
  const auto* p = static_cast<const uint8_t*>(s->Memory());
  return std::vector<uint8_t>(p, p + s->Size());
}

// Runs one load; true when it succeeded, false for an error a damaged
// stream may raise. Anything else escapes and ends the run.
template <class F>
bool Expected(F load) {
  try {
    load();
    return true;
  } catch (const EqmSkin&) {
  } catch (const EReadError&) {
  } catch (const EClassNotFound&) {
  } catch (const EInvalidCast&) {
  } catch (const EqmGdipException&) {
  }
  return false;
}

// A loaded skin saves, loads again and saves the same bytes. Saving may
// meet an image whose bytes never decoded, which is that image's error.
void CheckRoundTrip(TqmSkin* skin) {
  // A skin that read a stream has both icons, its own or the defaults; one
  // without is as it was made, when the reader found no skin to load.
  if (skin->Details()->GetIcon(sis16)->Empty()) return;
  TOwned<TMemoryStream> first = MakeOwned<TMemoryStream>();
  try {
    skin->SaveToStream(first.get());
  } catch (const EqmGdipException&) {
    return;
  }
  first->SetPosition(0);
  TOwned<TqmSkin> again = MakeOwned<TqmSkin>();
  Check(Expected([&] { again->LoadFromStream(first.get()); }), "a saved skin does not load");
  TOwned<TMemoryStream> second = MakeOwned<TMemoryStream>();
  again->SaveToStream(second.get());
  Check(BytesOf(first.get()) == BytesOf(second.get()), "a saved skin loads into another skin");
}

void TrySkin(const uint8_t* data, size_t size) {
  {
    TOwned<TMemoryStream> in = StreamOf(data, size);
    TOwned<TqmSkin> skin = MakeOwned<TqmSkin>();
    if (Expected([&] { skin->LoadFromStream(in.get()); })) CheckRoundTrip(skin.get());
  }
  {
    TOwned<TMemoryStream> in = StreamOf(data, size);
    TOwned<TqmSkin> skin = MakeOwned<TqmSkin>();
    if (Expected([&] { skin->LoadFromBinaryStream(in.get()); })) CheckRoundTrip(skin.get());
  }
  TOwned<TMemoryStream> in = StreamOf(data, size);
  TOwned<TqmSkinBinaryReader> reader;
  if (!Expected([&] { reader = MakeOwned<TqmSkinBinaryReader>(in.get()); })) return;
  for (int i = -1; i <= reader->Count() && i < 4; ++i) {
    TOwned<TqmSkin> skin = MakeOwned<TqmSkin>();
    bool found = false;
    if (Expected([&] { found = reader->LoadSkin(skin.get(), i); }) && found) CheckRoundTrip(skin.get());
    if (i < 0 || i >= reader->Count()) continue;
    TOwned<TqmSkin> byName = MakeOwned<TqmSkin>();
    Expected([&] { reader->LoadSkin(byName.get(), reader->GetSkinName(i)); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunLeavingNoHandle([&] { TrySkin(data, size); });
  return 0;
}
