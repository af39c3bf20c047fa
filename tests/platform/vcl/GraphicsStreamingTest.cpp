// Colours in form files: by name where they have one, by number otherwise.

#include <gtest/gtest.h>

#include <cctype>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/GraphicsInfo.h"

namespace paint {

// Sends two small components through the form reader and writer and compares the text and the
// pixels that come out. The swatch carries one colour with a default; the plate owns a bitmap and
// a picture whose content travels as binary data. Form text goes into a memory stream, is read
// into a component, written as binary and turned back into text. A stream has to be rewound
// between writing and reading, and a class registered before a form naming it is read.
class TSwatch : public TComponent {
  QM_CLASS(TSwatch, TComponent)
 public:
  using TComponent::TComponent;
  // Must equal the default declared for the property. A default colour is left out of the form, so
  // a reader gets it from this initial value alone.
  TColor FColor = clWindow;
};
QM_CLASS_INFO(TSwatch, "Paint") {
  d.Property<alias::TColor>(u"Color", &TSwatch::FColor, &TSwatch::FColor).Default(clWindow);
}

// A component with a bitmap and a picture of its own, as forms hold them.
class TPlate : public TComponent {
  QM_CLASS(TPlate, TComponent)
 public:
  using TComponent::TComponent;
  // The bitmap and the picture are plain pointers made with the plate, so they are freed here.
  ~TPlate() override {
    FreeObject(FImage);
    FreeObject(FPicture);
  }
  TBitmap* Image() const { return FImage; }
  // Copies into the bitmap the plate already owns. The pointer stays the same and the caller keeps
  // its own object.
  void SetImage(TBitmap* value) { FImage->Assign(value); }
  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* value) { FPicture->Assign(value); }
  TBitmap* FImage = NewObject<TBitmap>();
  TPicture* FPicture = NewObject<TPicture>();
};
QM_CLASS_INFO(TPlate, "Paint") {
  d.Property(u"Image", &TPlate::Image, &TPlate::SetImage);
  d.Property(u"Picture", &TPlate::Picture, &TPlate::SetPicture);
}

}  // namespace paint

namespace {

std::string RoundTrip(const std::string& text, TColor* read) {
  // The reader creates the component from the class name in the text, so the name has to be known
  // first.
  RegisterClass(paint::TSwatch::StaticClass());
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  in->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
  // Writing leaves the position at the end; without this the reader would find no data.
  in->SetPosition(0);
  TOwned<paint::TSwatch> swatch(dynamic_cast<paint::TSwatch*>(ReadComponentFromStream(in.get(), nullptr)));
  *read = swatch->FColor;
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>(), out = MakeOwned<TMemoryStream>();
  MakeOwned<TWriter>(binary.get())->WriteRootComponent(swatch.get());
  binary->SetPosition(0);
  ObjectBinaryToText(binary.get(), out.get());
  return std::string(static_cast<const char*>(out->Memory()), out->Size());
}

TEST(TGraphicStreamingTest, ColoursReadAndWriteByName) {
  // Numbers that equal a named colour are written by that name: 65280 is 0x00FF00, pure green, and
  // -16777201 is 0xFF00000F, the system colour with index 15. 0x123456 has no name and stays a
  // number.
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
  // The error comes up while reading, before RoundTrip stores a colour or writes anything.
  EXPECT_THROW(RoundTrip("object S: TSwatch\r\n  Color = clNoSuchColour\r\nend\r\n", &read), EReadError);
}

std::string FormText(TComponent* component) {
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>(), out = MakeOwned<TMemoryStream>();
  MakeOwned<TWriter>(binary.get())->WriteRootComponent(component);
  binary->SetPosition(0);
  ObjectBinaryToText(binary.get(), out.get());
  return std::string(static_cast<const char*>(out->Memory()), out->Size());
}

TOwned<paint::TPlate> PlateOf(const std::string& text) {
  RegisterClass(paint::TPlate::StaticClass());
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  in->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
  in->SetPosition(0);
  return TOwned<paint::TPlate>(dynamic_cast<paint::TPlate*>(ReadComponentFromStream(in.get(), nullptr)));
}

// The hexadecimal digits of a binary property, without the line breaks.
std::string BinaryOf(const std::string& text, const std::string& name) {
  // Returns an empty string when the property is missing. Otherwise the scan starts 4 characters
  // after the name, just past " = {", and stops at the closing brace.
  size_t at = text.find(name + " = {");
  if (at == std::string::npos) return "";
  std::string hex;
  for (size_t i = at + name.size() + 4; i < text.size() && text[i] != '}'; ++i)
    if (std::isxdigit(static_cast<unsigned char>(text[i]))) hex += text[i];
  return hex;
}

TEST(TGraphicStreamingTest, BitmapsAndPicturesKeepTheirPixelsInFormData) {
  TOwned<paint::TPlate> plate(NewObject<paint::TPlate>(nullptr));
  // The name becomes part of the text, as in "object P: TPlate", so both sides of the comparison
  // at the end carry it.
  plate->SetName(u"P");
  std::string empty = FormText(plate.get());
  EXPECT_EQ(empty.find("Data"), std::string::npos) << "no data for an empty bitmap or picture:\n" << empty;

  TBitmap* image = plate->Image();
  image->SetPixelFormat(pf32bit);
  image->SetSize(16, 16);
  image->Canvas()->Brush()->SetColor(clTeal);
  image->Canvas()->FillRect(Rect(0, 0, 16, 16));
  image->Canvas()->SetPixels(3, 12, clYellow);
  TOwned<TBitmap> shown = MakeOwned<TBitmap>(4, 2);
  shown->Canvas()->Brush()->SetColor(clRed);
  shown->Canvas()->FillRect(Rect(0, 0, 4, 2));
  plate->Picture()->SetGraphic(shown.get());

  std::string text = FormText(plate.get());
  // The BMP file after its length: 1078 bytes for 16 x 16 at 32 bits.
  std::string data = BinaryOf(text, "Image.Data");
  // 14 bytes of file header, 40 of info header and 16 * 16 * 4 = 1024 of pixels make 1078. With
  // the 4-byte length before them that is 1082 bytes, at two digits each.
  EXPECT_EQ(data.size(), 2u * 1082) << text;
  // 36 04 00 00 is 0x436 = 1078, low byte first; 42 4D are the letters BM.
  EXPECT_EQ(data.substr(0, 12), "36040000424D");
  // The picture's graphic class as a short string, then that class's data.
  std::string picture = BinaryOf(text, "Picture.Data");
  // 07 is the length, and the seven bytes after it spell TBitmap. Those 8 bytes and a 4-byte data
  // length fill 24 digits, so BM follows at digit 24.
  EXPECT_EQ(picture.substr(0, 16), "07544269746D6170");
  EXPECT_EQ(picture.substr(24, 4), "424D");

  TOwned<paint::TPlate> back = PlateOf(text);
  ASSERT_EQ(back->Image()->Width(), 16);
  EXPECT_EQ(back->Image()->PixelFormat(), pf32bit);
  EXPECT_EQ(back->Image()->Canvas()->Pixels(3, 12), clYellow);
  EXPECT_EQ(back->Image()->Canvas()->Pixels(0, 0), clTeal);
  auto* graphic = dynamic_cast<TBitmap*>(back->Picture()->Graphic());
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(graphic->Width(), 4);
  EXPECT_EQ(graphic->Canvas()->Pixels(3, 1), clRed);
  EXPECT_EQ(FormText(back.get()), text) << "written again, the same bytes";
}

TEST(TGraphicStreamingTest, PicturesOfEmptyGraphicsReadBack) {
  // A picture asked for its icon or bitmap holds an empty one of that class.
  for (bool icon : {true, false}) {
    SCOPED_TRACE(icon ? "icon" : "bitmap");
    TOwned<paint::TPlate> plate(NewObject<paint::TPlate>(nullptr));
    plate->SetName(u"P");
    // The cast gives both branches one type. The call also creates the empty graphic that is then
    // written.
    TGraphic* made = icon ? static_cast<TGraphic*>(plate->Picture()->Icon()) : plate->Picture()->Bitmap();
    std::string text = FormText(plate.get());
    TOwned<paint::TPlate> back = PlateOf(text);
    TGraphic* graphic = back->Picture()->Graphic();
    ASSERT_NE(graphic, nullptr) << text;
    EXPECT_EQ(graphic->ClassType(), made->ClassType());
    EXPECT_TRUE(graphic->Empty());
  }
}

TEST(TGraphicStreamingTest, DamagedPictureDataFailsTheRead) {
  // A length past the data, a BMP file that is none, and a cut length.
  for (const char* hex : {"10000000424D0000", "04000000504B0304", "0400"}) {
    SCOPED_TRACE(hex);
    try {
      // The first value promises 16 bytes and brings 4, the second holds 4 bytes starting with PK,
      // and the third ends after 2 of the 4 length bytes.
      PlateOf(std::string("object P: TPlate\r\n  Image.Data = {\r\n    ") + hex + "}\r\nend\r\n");
      FAIL() << "read damaged data";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(u"Bitmap image is not valid"), String::npos) << UTF8Encode(e.Message());
    }
  }
  // A picture of a class that is no picture format reads as no picture.
  TOwned<paint::TPlate> plate = PlateOf("object P: TPlate\r\n  Picture.Data = {\r\n    0454466F6F00}\r\nend\r\n");
  EXPECT_EQ(plate->Picture()->Graphic(), nullptr);
}

}  // namespace
