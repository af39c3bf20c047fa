// The running executable's version information.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/rtl/CodePages.h"
#include "platform/win/LastError.h"
#include "platform/win/Modules.h"
#include "platform/win/Version.h"
#include "TempFolder.h"

namespace {

// Reads the executable's version block the way callers do: ask for the size, fetch the block into
// a buffer of that size, then query values by path. The queries answer pointers into the block, so
// it must outlive their use. The version is a setting of the process, and it has to be set before
// the block is read in order to appear in it. Other files, short buffers and blocks without
// version data must fail in a defined way.
std::vector<uint8_t> ReadBlock() {
  String exe = ExecutableFileName();
  DWORD handle = 7;
  DWORD size = GetFileVersionInfoSize(exe.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  std::vector<uint8_t> block(size);
  EXPECT_TRUE(GetFileVersionInfo(exe.c_str(), 0, size, block.data()));
  return block;
}

String QueryString(const std::vector<uint8_t>& block, const char16_t* path) {
  LPVOID p = nullptr;
  UINT len = 0;
  if (!VerQueryValue(block.data(), path, &p, &len)) return u"<none>";
  EXPECT_EQ(len, std::char_traits<Char>::length(static_cast<Char*>(p)) + 1);
  return static_cast<Char*>(p);
}

TEST(VersionTest, CompiledFromTheProjectVersion) {
  std::ifstream in(std::string(QM_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  // The matches refer into this string, so it has to be a variable that lives as long as they are
  // read.
  std::string cmake = text.str();
  ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\(Quillmap VERSION (\d+)\.(\d+)\.(\d+))")));
  TExecutableVersion v = CompiledExecutableVersion();
  EXPECT_EQ(v.Major, std::stoi(m[1]));
  EXPECT_EQ(v.Minor, std::stoi(m[2]));
  EXPECT_EQ(v.Release, std::stoi(m[3]));
}

TEST(VersionTest, FixedInformationAndStringsOfTheExecutable) {
  TExecutableVersion old = ExecutableVersion();
  SetExecutableVersion({6, 2, 1, 345});
  std::vector<uint8_t> block = ReadBlock();
  LPVOID p = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), u"\\", &p, &len));
  // The fixed information is 13 numbers of 4 bytes each.
  ASSERT_EQ(len, 52u);
  const auto* fixed = static_cast<VS_FIXEDFILEINFO*>(p);
  EXPECT_GE(static_cast<const void*>(fixed), static_cast<const void*>(block.data()));
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00060002u);
  // Each half of a number holds one part of the version: 6 and 2 give 0x00060002, and 1 and 345
  // give 0x00010159, since 345 is 0x159.
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00010159u);
  EXPECT_EQ(QueryString(block, u"\\StringFileInfo\\040904E4\\FileVersion"), u"6.2.1.345");
  // Names in the path are found without regard to case.
  EXPECT_EQ(QueryString(block, u"\\stringfileinfo\\040904e4\\productname"), u"Quillmap");
  EXPECT_EQ(QueryString(block, u"\\StringFileInfo\\040904E4\\NoSuchName"), u"<none>");
  // The strings exist for one language and code page only; another pair finds nothing.
  EXPECT_EQ(QueryString(block, u"\\StringFileInfo\\040704B0\\FileVersion"), u"<none>");
  ASSERT_TRUE(VerQueryValue(block.data(), u"\\VarFileInfo\\Translation", &p, &len));
  EXPECT_EQ(len, 4u);
  // The language comes first and the code page second, the same pair that is written as 040904E4
  // in the string paths.
  EXPECT_EQ(static_cast<WORD*>(p)[0], 0x0409);
  EXPECT_EQ(static_cast<WORD*>(p)[1], 0x04E4);
  SetExecutableVersion(old);
}

TEST(VersionTest, OtherFilesHaveNoneAndAShortBufferIsNeverReadPast) {
  TTempFolder dir;
  dir.Write("plain.txt", "x");
  String plain = UTF8ToString(dir.File("plain.txt")), missing = UTF8ToString(dir.File("missing"));
  // Both files answer size 0, so only the last error tells a file without version information from
  // a missing one.
  EXPECT_EQ(GetFileVersionInfoSize(plain.c_str(), nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(GetFileVersionInfoSize(missing.c_str(), nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  uint8_t buf[16];
  EXPECT_FALSE(GetFileVersionInfo(plain.c_str(), 0, sizeof buf, buf));

  // Room for the fixed information but not the strings.
  String exe = ExecutableFileName();
  // A short buffer is not an error when fetching. The 52 bytes of fixed information fit into 70
  // and can be queried, but the string lies beyond the end, so its query fails with length 0.
  std::vector<uint8_t> part(70);
  ASSERT_TRUE(GetFileVersionInfo(exe.c_str(), 0, 70, part.data()));
  LPVOID p = nullptr;
  UINT len = 0;
  EXPECT_TRUE(VerQueryValue(part.data(), u"\\", &p, &len));
  EXPECT_FALSE(VerQueryValue(part.data(), u"\\StringFileInfo\\040904E4\\FileVersion", &p, &len));
  EXPECT_EQ(len, 0u);
  uint8_t junk[64] = {};
  // A buffer that never held a version block is refused even for the root path.
  EXPECT_FALSE(VerQueryValue(junk, u"\\", &p, &len));
}

}  // namespace
