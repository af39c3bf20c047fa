/*
 * Both helpers pass a graphic through a memory stream, so that tests can compare, cut short or
 * make up its stored form; loading rewinds the stream first, because writing leaves the position
 * at the end.
 */
#pragma once
// A graphic's stream form as bytes, for the picture tests.

#include <cstdint>

#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"

inline TBytes Saved(TGraphic* g) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  g->SaveToStream(s.get());
  const auto* p = static_cast<const uint8_t*>(s->Memory());
  return TBytes(p, p + s->Size());
}

inline void LoadBytes(TGraphic* g, const TBytes& bytes) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  if (!bytes.empty()) s->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  s->SetPosition(0);
  g->LoadFromStream(s.get());
}
