// An ini file kept in the registry.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Streams.h"
#include "platform/win/RegistryIniFile.h"
#include "TempFolder.h"

namespace {

class RegistryIniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("QUILLMAP_REGISTRY_DIR", Dir.Path().c_str(), 1);
    RegistryReload();
  }
  void TearDown() override { RegistryReload(); }
  TTempFolder Dir;
};

TEST_F(RegistryIniFileTest, SectionsAreSubkeysAndValuesKeepTheirTypes) {
  auto ini = MakeOwned<TRegistryIniFile>(u"\\Software\\Quillmap\\Layout\\");
  ini->WriteString(u"Bar0", u"Caption", u"Standard");
  ini->WriteInteger(u"Bar0", u"Left", -12);
  ini->WriteBool(u"Bar0", u"Visible", true);
  ini->WriteString(u"Bar1", u"Count", u"7");
  ini->WriteInteger(u"Bar1", u"Count", 8);  // a value stored as text stays text

  auto reg = MakeOwned<TRegistry>();
  ASSERT_TRUE(reg->OpenKeyReadOnly(u"\\Software\\Quillmap\\Layout\\Bar0"));
  EXPECT_EQ(reg->GetDataType(u"Left"), rdInteger);
  EXPECT_EQ(reg->ReadInteger(u"Left"), -12);
  ASSERT_TRUE(reg->OpenKeyReadOnly(u"\\Software\\Quillmap\\Layout\\Bar1"));
  EXPECT_EQ(reg->ReadString(u"Count"), u"8");

  EXPECT_EQ(ini->ReadString(u"Bar0", u"Caption", u"x"), u"Standard");
  EXPECT_EQ(ini->ReadString(u"Bar0", u"Missing", u"x"), u"x");
  EXPECT_EQ(ini->ReadString(u"NoSection", u"Caption", u"x"), u"x");
  EXPECT_EQ(ini->ReadInteger(u"Bar0", u"Left", 0), -12);
  EXPECT_EQ(ini->ReadString(u"Bar0", u"Left", u""), u"-12");  // a number read as text
  EXPECT_EQ(ini->ReadInteger(u"Bar1", u"Count", 0), 8);
  EXPECT_EQ(ini->ReadInteger(u"Bar0", u"Caption", 5), 5);  // text that is no number
  EXPECT_TRUE(ini->ReadBool(u"Bar0", u"Visible", false));
  EXPECT_TRUE(ini->ValueExists(u"Bar0", u"Left"));
  EXPECT_TRUE(ini->SectionExists(u"Bar1"));
  EXPECT_FALSE(ini->SectionExists(u"Bar9"));

  auto list = MakeOwned<TStringList>();
  ini->ReadSections(list.get());
  EXPECT_EQ(list->Count(), 2);
  ini->ReadSection(u"Bar0", list.get());
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Strings(0), u"Caption");
  ini->ReadSectionValues(u"Bar0", list.get());
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Strings(1), u"Left=-12");
  EXPECT_EQ(list->Strings(2), u"Visible=1");

  ini->DeleteKey(u"Bar0", u"Left");
  EXPECT_FALSE(ini->ValueExists(u"Bar0", u"Left"));
  ini->EraseSection(u"Bar0");
  EXPECT_FALSE(reg->KeyExists(u"\\Software\\Quillmap\\Layout\\Bar0"));
  EXPECT_TRUE(reg->KeyExists(u"\\Software\\Quillmap\\Layout\\Bar1"));
}

// A section that starts with "\" names its key from the root, as the file
// name does. A layout keeps its own values in the section of its path, and
// so in the file's key itself, where a layout exported from a Windows
// machine has them; it is erased and written again the same way.
TEST_F(RegistryIniFileTest, ASectionStartingWithABackslashIsAKeyFromTheRoot) {
  const String base = u"\\Software\\Quillmap\\Layout\\";
  auto ini = MakeOwned<TRegistryIniFile>(base);
  ini->WriteInteger(base, u"BarCount", 2);
  ini->WriteString(base + u"Items", u"Open", u"1");
  ini->WriteString(u"Bar0", u"Caption", u"Standard");

  auto reg = MakeOwned<TRegistry>();
  ASSERT_TRUE(reg->OpenKeyReadOnly(u"\\Software\\Quillmap\\Layout"));
  EXPECT_EQ(reg->ReadInteger(u"BarCount"), 2);
  EXPECT_FALSE(reg->KeyExists(u"Software"));  // nothing nested a second time below the file's key
  EXPECT_TRUE(reg->KeyExists(u"Items"));
  EXPECT_TRUE(reg->KeyExists(u"Bar0"));
  reg->CloseKey();
  EXPECT_EQ(ini->ReadInteger(base, u"BarCount", 0), 2);
  EXPECT_EQ(ini->ReadString(base + u"Items", u"Open", u""), u"1");
  EXPECT_TRUE(ini->ValueExists(base + u"Items", u"Open"));

  ini->EraseSection(base + u"Items");
  EXPECT_FALSE(reg->KeyExists(u"\\Software\\Quillmap\\Layout\\Items"));
  ini->EraseSection(base);
  EXPECT_FALSE(reg->KeyExists(u"\\Software\\Quillmap\\Layout"));
  EXPECT_TRUE(reg->KeyExists(u"\\Software\\Quillmap"));
  ini->WriteInteger(base, u"BarCount", 1);
  EXPECT_EQ(ini->ReadInteger(base, u"BarCount", 0), 1);

  // The root itself is no section: erasing it would take every key the user has.
  for (const char16_t* root : {u"\\", u"\\\\"}) {
    ini->EraseSection(root);
    EXPECT_TRUE(reg->KeyExists(u"\\Software\\Quillmap\\Layout")) << UTF8Encode(root);
  }
}

TEST_F(RegistryIniFileTest, BinaryStreamsAreBinaryValues) {
  auto ini = MakeOwned<TRegistryIniFile>(u"Software\\Quillmap\\Bin");
  auto in = MakeOwned<TMemoryStream>();
  uint8_t bytes[] = {0, 1, 0xFE, 0xFF, 0x10};
  in->WriteBuffer(bytes, 5);
  in->SetPosition(1);  // from the position to the end
  ini->WriteBinaryStream(u"S", u"Glyph", in.get());
  auto reg = MakeOwned<TRegistry>();
  ASSERT_TRUE(reg->OpenKeyReadOnly(u"\\Software\\Quillmap\\Bin\\S"));
  EXPECT_EQ(reg->GetDataType(u"Glyph"), rdBinary);
  EXPECT_EQ(reg->GetDataSize(u"Glyph"), 4);

  auto out = MakeOwned<TMemoryStream>();
  EXPECT_EQ(ini->ReadBinaryStream(u"S", u"Glyph", out.get()), 4);
  EXPECT_EQ(out->Size(), 4);
  auto list = MakeOwned<TStringList>();
  ini->ReadSectionValues(u"S", list.get());
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Strings(0), u"Glyph=01FEFF10");

  ini->WriteString(u"S", u"Hex", u"0A0B");  // as an ini file would hold it
  auto text = MakeOwned<TMemoryStream>();
  EXPECT_EQ(ini->ReadBinaryStream(u"S", u"Hex", text.get()), 2);
  EXPECT_EQ(ini->ReadBinaryStream(u"S", u"None", text.get()), 0);
}

// A stream that says it holds 3 GB and has none of it.
class TVastStream : public TStream {
  QM_CLASS(TVastStream, TStream)
 public:
  Integer Read(void*, Integer) override { return 0; }
  Integer Write(const void*, Integer count) override { return count; }
  Int64 Seek(Int64 offset, TSeekOrigin origin) override {
    FPos = origin == soBeginning ? offset : origin == soCurrent ? FPos + offset : Size() + offset;
    return FPos;
  }
  Int64 Size() override { return Int64{3} << 30; }
  Int64 FPos = 0;
};
QM_CLASS_IMPL(TVastStream)

TEST_F(RegistryIniFileTest, BinaryStreamsAboveAThirtyTwoBitCountAreRefused) {
  auto ini = MakeOwned<TRegistryIniFile>(u"Software\\Quillmap\\Bin");
  ini->WriteString(u"S", u"Glyph", u"kept");
  auto vast = MakeOwned<TVastStream>();
  try {
    ini->WriteBinaryStream(u"S", u"Glyph", vast.get());
    ADD_FAILURE() << "3 GB written with a 32-bit count";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), u"Failed to set data for 'Glyph'");
  }
  EXPECT_EQ(ini->ReadString(u"S", u"Glyph", u""), u"kept");
}

TEST_F(RegistryIniFileTest, UpdateFileSavesAndReadOnlyNeverCreates) {
  {
    auto ro = MakeOwned<TRegistryIniFile>(u"\\Software\\Absent", KEY_READ);
    EXPECT_EQ(ro->ReadString(u"S", u"x", u"def"), u"def");
    auto list = MakeOwned<TStringList>();
    ro->ReadSections(list.get());
    EXPECT_EQ(list->Count(), 0);
    EXPECT_THROW(ro->WriteString(u"S", u"x", u"y"), ERegistryException);
  }
  auto reg = MakeOwned<TRegistry>();
  EXPECT_FALSE(reg->KeyExists(u"\\Software\\Absent"));

  auto ini = MakeOwned<TRegistryIniFile>(u"\\Software\\Saved");
  ini->WriteString(u"S", u"x", u"y");
  EXPECT_FALSE(Dir.Exists("HKEY_CURRENT_USER.reg"));
  ini->UpdateFile();
  EXPECT_TRUE(Dir.Exists("HKEY_CURRENT_USER.reg"));
}

}  // namespace
