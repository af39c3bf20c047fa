// Colours in form files: by name where they have one, by number otherwise.

#include <gtest/gtest.h>

#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/GraphicsInfo.h"

namespace paint {

class TSwatch : public TComponent {
  QM_CLASS(TSwatch, TComponent)
 public:
  using TComponent::TComponent;
  TColor FColor = clWindow;
  QM_CLASS_INFO("Paint") { d.Property<alias::TColor>(u"Color", &TSwatch::FColor, &TSwatch::FColor).Default(clWindow); }
};

}  // namespace paint

namespace {

std::string RoundTrip(const std::string& text, TColor* read) {
  RegisterClass(paint::TSwatch::StaticClass());
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  in->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
  in->SetPosition(0);
  TOwned<paint::TSwatch> swatch(dynamic_cast<paint::TSwatch*>(ReadComponentFromStream(in.get(), nullptr)));
  *read = swatch->FColor;
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>(), out = MakeOwned<TMemoryStream>();
  MakeOwned<TWriter>(binary.get())->WriteRootComponent(swatch.get());
  binary->SetPosition(0);
  ObjectBinaryToText(binary.get(), out.get());
  return std::string(static_cast<const char*>(out->Memory()), out->Size());
}

TEST(GraphicsStreaming, ColoursReadAndWriteByName) {
  struct Case {
    std::string value;
    TColor color;
    std::string written;
  } cases[] = {
      {"clBtnFace", clBtnFace, "clBtnFace"},
      {"65280", clLime, "clLime"},
      {"1193046", 0x123456, "1193046"},
      {"-16777201", clBtnFace, "clBtnFace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TColor read = 0;
    std::string text = RoundTrip("object S: TSwatch\r\n  Color = " + c.value + "\r\nend\r\n", &read);
    EXPECT_EQ(read, c.color);
    EXPECT_EQ(text, "object S: TSwatch\r\n  Color = " + c.written + "\r\nend\r\n");
  }
  TColor read = 0;
  EXPECT_EQ(RoundTrip("object S: TSwatch\r\n  Color = clWindow\r\nend\r\n", &read), "object S: TSwatch\r\nend\r\n")
      << "the default is not written";
  EXPECT_THROW(RoundTrip("object S: TSwatch\r\n  Color = clNoSuchColour\r\nend\r\n", &read), EReadError);
}

}  // namespace
