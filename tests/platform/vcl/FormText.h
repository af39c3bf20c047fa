#pragma once
// A component in the text form that form files are kept in, and text read
// into a component, for the streaming tests.

#include <string>

#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"

inline std::string TextOfForm(TComponent* c) {
  TOwned<TMemoryStream> bin = MakeOwned<TMemoryStream>();
  TOwned<TWriter> writer = MakeOwned<TWriter>(bin.get());
  writer->WriteRootComponent(c);
  writer.reset();
  bin->SetPosition(0);
  TOwned<TMemoryStream> text = MakeOwned<TMemoryStream>();
  ObjectBinaryToText(bin.get(), text.get());
  return std::string(static_cast<const char*>(text->Memory()), static_cast<size_t>(text->Size()));
}

// The text in a stream, at its start.
inline TOwned<TMemoryStream> StreamOfText(const std::string& text) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  if (!text.empty()) s->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
  s->SetPosition(0);
  return s;
}

inline void ReadFormText(TComponent* into, const std::string& text) {
  ReadComponentFromStream(StreamOfText(text).get(), into);
}
