// The registry store and its functions: loading the registry editor's export
// files, saving them back, the documented error codes, and TRegistry on top.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringLists.h"
#include "platform/win/LastError.h"
#include "platform/win/Registry.h"
#include "platform/win/RegistryApi.h"
#include "EnvScope.h"
#include "GrowthRatio.h"
#include "TempFolder.h"

namespace {

// A file as the registry editor writes it: UTF-16 LE with a mark and CR LF.
std::string EditorExport(const std::string& utf8Text) {
  // Turns each bare "\n" into CR LF before converting, so "a\nb" leaves as a, CR, LF, b. Text that
  // already holds CR LF would come out with two CRs per line; the callers here pass bare "\n".
  std::string crlf;
  for (char c : utf8Text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  String text = UTF8ToString(crlf);
  std::string bytes = "\xFF\xFE";
  for (Char c : text) {
    // Low byte first, whatever the byte order of the machine running the test: U+20AC goes out as
    // AC 20, and a plain "A" as 41 00. Writing the Chars' memory directly would tie the result to
    // the host.
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// Exported from a Windows machine, with the editor's line wrapping of long
// hex data.
const char* const kExport = R"(Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Quillmap]

[HKEY_CURRENT_USER\Software\Quillmap\Settings]
"RootDir"="C:\\Program Files (x86)\\Quillmap\\"
"Title"="The \"quoted\" title"
"Projects"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,\
  4c,00,45,00,25,00,5c,00,44,00,6f,00,63,00,75,00,6d,00,65,00,6e,00,74,00,73,\
  00,5c,00,51,00,75,00,69,00,6c,00,6c,00,6d,00,61,00,70,00,00,00
"Version"=dword:0000002a
"Negative"=dword:ffffffff
"Namespaces"=hex(7):41,00,6c,00,70,00,68,00,61,00,00,00,42,00,65,00,74,00,61,00,00,\
  00,47,00,61,00,6d,00,6d,00,61,00,00,00,00,00
"Layout"=hex:01,02,ab,ff
@="the default value"

[HKEY_CURRENT_USER\Software\Quillmap\Settings\Environment Variables]
"LIBDIR"="c:\\lib"
)";

// Gives each test its own folder as the registry's folder and a store loaded afresh from it. The
// store is global to the process, so a handle or an unsaved key left by one test would otherwise
// be seen by the next. Static helpers wrap the handle functions; Log gathers what the store
// reports.
class RegistryTest : public ::testing::Test {
 protected:
  // The folder's variable is set before the reload, because the reload reads the root files from
  // whatever folder the variable names at that moment. With an empty folder the test starts from a
  // registry with no keys of its own.
  void SetUp() override {
    ::setenv("QUILLMAP_REGISTRY_DIR", Dir.Path().c_str(), 1);
    // The procedure holds a pointer to this fixture, so it must not outlive it; TearDown takes it
    // off again.
    SetRegistryLogProc([this](const String& m) { Log.push_back(m); });
    RegistryReload();
  }
  // Order matters. A test may leave a malformed file in its folder, and this reload reports it
  // once more. While the procedure is still set the report ends in this fixture's Log; with the
  // procedure already gone it would be held and handed to the next test, whose Log is then no
  // longer empty.
  void TearDown() override {
    RegistryReload();  // drops what a test left unsaved
    SetRegistryLogProc(nullptr);
  }
  // Writes the bytes untouched, so the caller chooses the encoding: EditorExport for UTF-16 with a
  // mark, a plain string for text without one. Nothing is returned; whether the file was accepted
  // shows only in Log and in which keys exist afterwards.
  void LoadUserFile(const std::string& bytes) {
    Dir.Write("HKEY_CURRENT_USER.reg", bytes);
    RegistryReload();
  }
  // A failure is recorded without stopping the test, and the handle handed back is then null. On
  // success the caller owns the handle and closes it with RegCloseKey. The default access is
  // read-only, so a test that wants to write through the handle must pass KEY_ALL_ACCESS.
  static HKEY Open(HKEY root, const char16_t* path, REGSAM access = KEY_READ) {
    HKEY h = nullptr;
    EXPECT_EQ(RegOpenKeyEx(root, path, 0, access, &h), (LONG)ERROR_SUCCESS) << UTF8Encode(path);
    return h;
  }
  // Makes missing keys along the whole path and opens the key if it already exists, so calling it
  // on an existing path is no error. The caller closes the handle.
  static HKEY Create(HKEY root, const char16_t* path) {
    HKEY h = nullptr;
    EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), (LONG)ERROR_SUCCESS);
    return h;
  }
  // The size counts bytes and includes the closing zero: "hello" is (5 + 1) * 2 = 12. A null name
  // sets the key's default value. The ASSERT leaves only this helper, so the calling test goes on
  // after a failure here.
  static void SetString(HKEY h, const char16_t* name, const String& v) {
    ASSERT_EQ(RegSetValueEx(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                            static_cast<DWORD>((v.size() + 1) * 2)),
              (LONG)ERROR_SUCCESS);
  }
  // Asks twice: first with no buffer to learn the size, then with a buffer of exactly that size. A
  // missing value and a value of no bytes both come back empty; a test that must tell them apart
  // calls RegQueryValueEx itself.
  static TBytes Query(HKEY h, const char16_t* name, DWORD* type = nullptr) {
    DWORD size = 0;
    if (RegQueryValueEx(h, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return {};
    TBytes b(size);
    EXPECT_EQ(RegQueryValueEx(h, name, nullptr, type, b.data(), &size), (LONG)ERROR_SUCCESS);
    return b;
  }
  // Adds no closing zero, so u"ab" gives 61 00 62 00. Where the stored string has its zero, the
  // caller puts it in the text, either as String(1, u'\0') or as a literal whose given length
  // counts it.
  static TBytes Utf16Bytes(const String& s) {
    TBytes b;
    for (Char c : s) {
      b.push_back(static_cast<uint8_t>(c));
      b.push_back(static_cast<uint8_t>(c >> 8));
    }
    return b;
  }

  TTempFolder Dir;
  // Reports in the order they were made. They add up over the reloads within one test, so a test
  // that counts them per case clears the list first.
  std::vector<String> Log;
};

// Covers each value form of the export: quoted text with escapes, hex(2) and hex(7) over wrapped
// lines, dword, plain hex and the "@" default value, first through TRegistry and, for the
// multi-string, through the handle beneath it.
TEST_F(RegistryTest, ExportFromWindowsLoadsAndReadsThroughTRegistry) {
  LoadUserFile(EditorExport(kExport));
  EXPECT_TRUE(Log.empty());
  TOwned<TRegistry> reg = MakeOwned<TRegistry>();
  ASSERT_TRUE(reg->OpenKeyReadOnly(u"\\Software\\Quillmap\\Settings"));
  // The leading backslash only says that the path starts at the root; it is not part of the path
  // the object reports.
  EXPECT_EQ(reg->CurrentPath(), u"Software\\Quillmap\\Settings");
  EXPECT_EQ(reg->ReadString(u"RootDir"), u"C:\\Program Files (x86)\\Quillmap\\");
  EXPECT_EQ(reg->ReadString(u"Title"), u"The \"quoted\" title");
  // The variable comes back as written: ReadString does not expand %USERPROFILE%, and the type
  // rdExpandString tells a caller that the text holds one.
  EXPECT_EQ(reg->ReadString(u"Projects"), u"%USERPROFILE%\\Documents\\Quillmap");
  EXPECT_EQ(reg->GetDataType(u"Projects"), rdExpandString);
  EXPECT_EQ(reg->ReadString(u""), u"the default value");
  EXPECT_EQ(reg->ReadInteger(u"Version"), 42);
  // A dword has no sign in the file; ReadInteger takes the same 32 bits as signed, so ffffffff
  // reads as -1.
  EXPECT_EQ(reg->ReadInteger(u"Negative"), -1);
  EXPECT_TRUE(reg->ReadBool(u"Version"));
  uint8_t layout[8] = {};
  // The result is the count of bytes the value holds, 4, not the 8 the buffer offers.
  EXPECT_EQ(reg->ReadBinaryData(u"Layout", layout, sizeof layout), 4);
  EXPECT_EQ(layout[2], 0xAB);
  EXPECT_EQ(layout[3], 0xFF);

  DWORD type = 0;
  TBytes multi = Query(reg->CurrentKey(), u"Namespaces", &type);
  EXPECT_EQ(type, REG_MULTI_SZ);
  // The length has to be given because the text holds zeros that would end it early: 5 + 1 for
  // Alpha, 4 + 1 for Beta, 5 + 1 for Gamma and 1 for the zero that ends the list make 18.
  EXPECT_EQ(multi, Utf16Bytes(String(u"Alpha\0Beta\0Gamma\0\0", 18)));

  ASSERT_TRUE(reg->OpenKeyReadOnly(u"Environment Variables"));  // relative to the open key
  EXPECT_EQ(reg->CurrentPath(), u"Software\\Quillmap\\Settings\\Environment Variables");
  EXPECT_EQ(reg->ReadString(u"LIBDIR"), u"c:\\lib");
}

TEST_F(RegistryTest, NamesAreFoundWithoutRegardToCase) {
  LoadUserFile(EditorExport(kExport));
  TOwned<TRegistry> reg = MakeOwned<TRegistry>();
  ASSERT_TRUE(reg->OpenKeyReadOnly(u"\\SOFTWARE\\quillmap\\settings"));
  EXPECT_EQ(reg->ReadString(u"rootdir"), u"C:\\Program Files (x86)\\Quillmap\\");
  ASSERT_TRUE(reg->OpenKeyReadOnly(u"\\Software"));
  auto names = MakeOwned<TStringList>();
  // All three headings of the export lie below Quillmap, so Software has a single child however
  // many keys follow it.
  reg->GetKeyNames(names.get());
  ASSERT_EQ(names->Count(), 1);
  EXPECT_EQ(names->Strings(0), u"Quillmap");  // the case as written
}

// Each entry carries the call as a closure, so one loop can check that the call throws and that
// the message names the value. A wrong type and a missing value give different messages.
TEST_F(RegistryTest, ReadingAValueOfAnotherTypeRaises) {
  LoadUserFile(EditorExport(kExport));
  TOwned<TRegistry> reg = MakeOwned<TRegistry>();
  ASSERT_TRUE(reg->OpenKeyReadOnly(u"\\Software\\Quillmap\\Settings"));
  struct Case {
    const char* what;
    std::function<void()> read;
    const char16_t* message;
  } cases[] = {
      {"string of a dword", [&] { reg->ReadString(u"Version"); }, u"Invalid data type for 'Version'"},
      {"string of a multi-string", [&] { reg->ReadString(u"Namespaces"); }, u"Invalid data type for 'Namespaces'"},
      {"integer of a long string", [&] { reg->ReadInteger(u"RootDir"); }, u"Invalid data type for 'RootDir'"},
      {"bool of binary data", [&] { reg->ReadBool(u"Layout"); }, u"Invalid data type for 'Layout'"},
      {"binary of a string", [&] {
         // The title needs (18 + 1) * 2 = 38 bytes, so 256 leave ample room: the refusal comes
         // from the type and not from the size.
         uint8_t buf[256];
         reg->ReadBinaryData(u"Title", buf, sizeof buf);
       }, u"Invalid data type for 'Title'"},
      {"integer of a missing value", [&] { reg->ReadInteger(u"Missing"); }, u"Failed to get data for 'Missing'"},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      // Reached only when the read returned normally; an exception skips it and goes to the
      // handler below.
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), c.message) << c.what;
    }
  }
  EXPECT_EQ(reg->ReadString(u"Missing"), u"");  // a missing string is empty, not an error
}

TEST_F(RegistryTest, MalformedFileIsReportedWithItsLineAndIgnoredAsAWhole) {
  struct Case {
    const char* text;
    int line;
    const char16_t* reason;
  } cases[] = {
      {"REGEDIT5\n\n[HKEY_CURRENT_USER\\Software\\A]\n", 1,
       u"\"Windows Registry Editor Version 5.00\" expected"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"x\"=\"1\"\n"
       "[HKEY_CURRENT_USER\\Software\\B\n",
       5, u"\"]\" expected at the end of the key"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"x\"=dword:123456789\n", 4,
       u"a dword needs one to eight hexadecimal digits"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"x\"=hex:01,zz\n", 4,
       u"\"zz\" is not a hexadecimal byte"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"x\"=hex:01,\\\n  02,,03\n", 4,
       u"\"\" is not a hexadecimal byte"},
      {"Windows Registry Editor Version 5.00\n\n\"x\"=\"outside\"\n", 3, u"a value outside a key"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"x=\"1\"\n", 4,
       u"\"=\" expected after the value name"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"x\"=\"C:\\dir\"\n", 4,
       u"a backslash that escapes neither a backslash nor a quote"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_NOWHERE\\Software\\A]\n", 3,
       u"unknown root key \"HKEY_NOWHERE\""},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"x\"=\"1\" trailing\n", 4,
       u"text after the closing quote"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\nnot a value\n", 4,
       u"a key in brackets or a value expected"},
      {"Windows Registry Editor Version 5.00\n\n[-HKEY_CURRENT_USER]\n", 3, u"a root key cannot be deleted"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\n[-HKEY_CLASSES_ROOT]\n", 4,
       u"a root key cannot be deleted"},
  };
  for (const Case& c : cases) {
    // Each case must yield exactly one report of its own; without this the earlier cases' reports
    // would still be counted.
    Log.clear();
    LoadUserFile(EditorExport(c.text));
    // Stops the test rather than going on, since Log[0] is read next.
    ASSERT_EQ(Log.size(), 1u) << c.text;
    // The line and the reason, as the person reading the log sees them.
    String expect = u"HKEY_CURRENT_USER.reg(" + ToString(std::to_string(c.line)) + u"): " + c.reason +
                    u"; the file is ignored";
    // Looks for the text inside the report instead of comparing the whole, so what stands before
    // the file's name is left open.
    EXPECT_NE(Log[0].find(expect), String::npos) << UTF8Encode(Log[0]);
    HKEY h = nullptr;
    // In many of the cases a sound heading for Software\A comes before the faulty line. A store
    // that applied lines as it read them would have made that key by the time it met the fault.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\A", 0, KEY_READ, &h), (LONG)ERROR_FILE_NOT_FOUND)
        << "half applied: " << c.text;
  }
}

// A key as deep as the store takes, with thousands of values: what the
// import holds grows with the file, not with the key's depth times its
// values (measured as the process's peak, which shows it when the case
// runs in a process of its own, as ctest runs it).
TEST_F(RegistryTest, ADeepKeyWithManyValuesTakesMemoryInProportionToTheFile) {
  std::string key = "HKEY_CURRENT_USER";
  std::u16string path;
  // 511 levels below the root. Counting from 1000 gives every name the same 21 characters, so the
  // path comes to 17 + 511 * 22 = 11259 characters. `key` is the heading's form with its root,
  // `path` the form that Open takes, without it.
  for (int i = 0; i < 511; ++i) {
    std::string part = "Level" + std::to_string(1000 + i) + "OfTheDeepKey";
    key += "\\" + part;
    path += (path.empty() ? u"" : u"\\") + UTF8ToString(part);
  }
  std::string file = "Windows Registry Editor Version 5.00\r\n\r\n[" + key + "]\r\n";
  // Every line is 29 bytes long, as the numbers keep their count of digits. The 2000 lines make
  // 58000 bytes and the whole file about 69 KB.
  for (int i = 0; i < 2000; ++i) file += "\"Value" + std::to_string(10000 + i) + "\"=dword:" + std::to_string(10000000 + i) + "\r\n";
  rusage before{}, after{};
  // Taken after the text is built, so the memory for building it is already in the first reading
  // and only the load adds to the difference.
  getrusage(RUSAGE_SELF, &before);
  LoadUserFile(file);
  getrusage(RUSAGE_SELF, &after);
  EXPECT_TRUE(Log.empty());
  HKEY h = Open(HKEY_CURRENT_USER, path.c_str());
  DWORD type = 0;
  // The last value of the file, 10000 + 1999, shows that the import read to the end and did not
  // save memory by stopping early.
  EXPECT_EQ(Query(h, u"Value11999", &type).size(), 4u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  RegCloseKey(h);
  // ru_maxrss is in kilobytes on Linux, hence the 1024. The bound is 32 * 69303 bytes plus 8 MB,
  // about 10.6 million bytes. A copy of the 11259-character path for each of the 2000 values would
  // take some 22 million even at one byte a character, well past it.
  EXPECT_LT((after.ru_maxrss - before.ru_maxrss) * 1024, static_cast<long>(32 * file.size()) + (8 << 20))
      << "file of " << file.size() << " bytes";
}

TEST_F(RegistryTest, FailedImportLeavesThePreviousStateIntact) {
  LoadUserFile(EditorExport(kExport));
  // The fault stands on the last line, after a removal and a new key with a sound value. Applying
  // the file line by line would by then have dropped Quillmap and made New, so both are checked
  // below.
  Dir.Write("bad.reg", EditorExport("Windows Registry Editor Version 5.00\n\n"
                                   "[-HKEY_CURRENT_USER\\Software\\Quillmap]\n"
                                   "[HKEY_CURRENT_USER\\Software\\New]\n\"a\"=\"1\"\n"
                                   "\"b\"=dword:xyz\n"));
  String error;
  EXPECT_FALSE(RegistryImportFile(UTF8ToString(Dir.File("bad.reg")), &error));
  EXPECT_NE(error.find(u"bad.reg(6): "), String::npos) << UTF8Encode(error);
  TOwned<TRegistry> reg = MakeOwned<TRegistry>();
  EXPECT_TRUE(reg->OpenKeyReadOnly(u"\\Software\\Quillmap\\Settings"));
  EXPECT_EQ(reg->ReadInteger(u"Version"), 42);
  EXPECT_FALSE(reg->KeyExists(u"\\Software\\New"));

  // The error text is optional: the call is made here without a place to put it.
  EXPECT_FALSE(RegistryImportFile(UTF8ToString(Dir.File("missing.reg"))));
  Dir.Write("good.reg", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\New]\r\n"
                        "\"a\"=\"\xC3\xA9t\xC3\xA9\"\r\n");  // UTF-8 without a mark, as written by hand
  EXPECT_TRUE(RegistryImportFile(UTF8ToString(Dir.File("good.reg"))));
  EXPECT_TRUE(reg->OpenKeyReadOnly(u"\\Software\\New"));
  EXPECT_EQ(reg->ReadString(u"a"), u"\u00E9t\u00E9");
}

// The editor's file format also removes: "[-key]" a key with everything
// under it, "name"=- a value; what is not there to remove is no fault.
TEST_F(RegistryTest, AnImportRemovesTheKeysAndValuesItMarked) {
  LoadUserFile(EditorExport(kExport));
  // Settings loses one named value, one that does not exist and its default value; then one key
  // that exists and one whose parent does not exist either are removed.
  Dir.Write("remove.reg", EditorExport("Windows Registry Editor Version 5.00\n\n"
                                      "[HKEY_CURRENT_USER\\Software\\Quillmap\\Settings]\n"
                                      "\"Title\"=-\n"
                                      "\"NotThere\"=-\n"
                                      "@=-\n"
                                      "[-HKEY_CURRENT_USER\\Software\\Quillmap\\Settings\\Sub]\n"
                                      "[-HKEY_CURRENT_USER\\Software\\Nowhere\\Deeper]\n"));
  TOwned<TRegistry> reg = MakeOwned<TRegistry>();
  // Sub is made in the store, not in the export, and is given a key of its own with a value, so
  // that removing Sub has a whole subtree to take with it.
  ASSERT_TRUE(reg->OpenKey(u"\\Software\\Quillmap\\Settings\\Sub\\Leaf", true));
  reg->WriteString(u"x", u"y");
  reg->CloseKey();
  String error;
  ASSERT_TRUE(RegistryImportFile(UTF8ToString(Dir.File("remove.reg")), &error)) << UTF8Encode(error);
  ASSERT_TRUE(reg->OpenKeyReadOnly(u"\\Software\\Quillmap\\Settings"));
  EXPECT_FALSE(reg->ValueExists(u"Title"));
  // The empty name is the default value, removed by the "@=-" line.
  EXPECT_FALSE(reg->ValueExists(u""));
  EXPECT_EQ(reg->ReadInteger(u"Version"), 42);  // the rest stays
  EXPECT_FALSE(reg->KeyExists(u"\\Software\\Quillmap\\Settings\\Sub"));
  // A removal mark must not make the parents of the key it names on its way to finding nothing.
  EXPECT_FALSE(reg->KeyExists(u"\\Software\\Nowhere"));

  Dir.Write("whole.reg", EditorExport("Windows Registry Editor Version 5.00\n\n[-HKEY_CURRENT_USER\\Software\\Quillmap]\n"));
  ASSERT_TRUE(RegistryImportFile(UTF8ToString(Dir.File("whole.reg"))));
  EXPECT_FALSE(reg->KeyExists(u"\\Software\\Quillmap"));
  EXPECT_TRUE(reg->KeyExists(u"\\Software"));
}

// The choice is made for the file as a whole. In the damaged case C3 announces a second byte, but
// 28 cannot be one, so the text is no UTF-8 and every byte is read as ANSI: C3, 28 and FF become
// U+00C3, "(" and U+00FF. In the older export 80 becomes the euro sign U+20AC, and 81 is kept as
// U+0081.
TEST_F(RegistryTest, AFileWithoutAMarkIsUtf8WhenItReadsAsUtf8AndAnsiOtherwise) {
  struct Case {
    const char* what;
    std::string bytes;  // the value's text as it stands in the file
    String value;
  } cases[] = {
      {"UTF-8 written by hand", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
      {"damaged UTF-8", "\xC3\x28\xFF", u"\u00C3(\u00FF"},
      {"an older export in the ANSI code page", "\x80 caf\xE9 \x81", u"\u20AC caf\u00E9 \u0081"},
      {"plain ASCII", "plain", u"plain"},
  };
  for (const Case& c : cases) {
    LoadUserFile("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Text]\r\n"
                 "\"v\"=\"" + c.bytes + "\"\r\n");
    EXPECT_TRUE(Log.empty()) << c.what;
    HKEY h = Open(HKEY_CURRENT_USER, u"Software\\Text", KEY_ALL_ACCESS);
    EXPECT_EQ(Query(h, u"v"), Utf16Bytes(c.value + String(1, u'\0'))) << c.what;
    // What is saved reads back the same: no byte of the old file is lost.
    SetString(h, u"w", u"x");
    RegCloseKey(h);
    // The added value "w" matters here: a flush writes nothing for a root that has not changed,
    // and the reload would then just read the old bytes a second time.
    ASSERT_TRUE(RegistryFlush());
    RegistryReload();
    h = Open(HKEY_CURRENT_USER, u"Software\\Text");
    EXPECT_EQ(Query(h, u"v"), Utf16Bytes(c.value + String(1, u'\0'))) << c.what;
    RegCloseKey(h);
    // A file set aside under this name would mean that the store had refused the one it loaded.
    EXPECT_FALSE(Dir.Exists("HKEY_CURRENT_USER.reg.rejected")) << c.what;
  }
}

TEST_F(RegistryTest, AnUnreadableFileIsReportedAsSuchAndChangesNothing) {
  // A folder where the file belongs cannot be read at all; it must not pass
  // for an empty file, and the other root's file still loads.
  std::filesystem::create_directories(Dir.File("HKEY_CURRENT_USER.reg"));
  Dir.Write("HKEY_LOCAL_MACHINE.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quillmap]\r\n\"a\"=\"1\"\r\n");
  // Reads both roots again. One report is expected, for the user's root alone; the machine's key
  // must be there in spite of it.
  RegistryReload();
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_NE(Log[0].find(u"HKEY_CURRENT_USER.reg: the file cannot be read: "), String::npos) << UTF8Encode(Log[0]);
  RegCloseKey(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quillmap"));

  // Exists only in memory, as nothing is flushed in this test. If a failed import reloaded or
  // emptied the store, this key would be gone.
  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Before"));
  struct Case {
    const char* what;
    std::string file;
    const char16_t* reason;
  } cases[] = {
      {"a folder", Dir.Path(), u": the file cannot be read: "},
      {"a missing file", Dir.File("missing.reg"), u": the file does not exist"},
  };
  for (const Case& c : cases) {
    String error;
    EXPECT_FALSE(RegistryImportFile(UTF8ToString(c.file), &error)) << c.what;
    EXPECT_NE(error.find(UTF8ToString(c.file) + c.reason), String::npos) << c.what << ": " << UTF8Encode(error);
    // Open itself fails the test when the key is missing; the handle is not needed and is closed
    // at once.
    RegCloseKey(Open(HKEY_CURRENT_USER, u"Software\\Before"));
  }
}

// Sets values that are awkward to write as text, saves them, looks at the file's form and then
// reloads it to compare the values. Looking at both is needed: a format that only this store
// understands would pass the second half alone.
TEST_F(RegistryTest, FlushWritesEachRootAsTheEditorExportsItAndReadsBackTheSame) {
  HKEY h = Create(HKEY_CURRENT_USER, u"Software\\Quillmap\\Saved");
  // Holds a quote and ends in a backslash. Left unescaped, that last backslash would turn the
  // closing quote of the line into part of the text.
  SetString(h, u"Path", u"C:\\a \"b\"\\");
  SetString(h, nullptr, u"default");
  uint32_t dw = 0xDEADBEEF;
  ASSERT_EQ(RegSetValueEx(h, u"D", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dw), 4), (LONG)ERROR_SUCCESS);
  uint64_t qw = 0x0102030405060708ull;
  ASSERT_EQ(RegSetValueEx(h, u"Q", 0, REG_QWORD, reinterpret_cast<BYTE*>(&qw), 8), (LONG)ERROR_SUCCESS);
  TBytes big(300);
  // Since 7 is odd, the products run through all 256 byte values before they repeat, so 300 bytes
  // show each value at least once.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(RegSetValueEx(h, u"Big", 0, REG_BINARY, big.data(), 300), (LONG)ERROR_SUCCESS);
  // A string with a line break and one without its zero cannot be written
  // as "text" and must still come back byte for byte.
  String lines = u"one\r\ntwo";
  SetString(h, u"Lines", lines);
  // Four bytes are just "a" and "b". Written in quotes it would come back with a zero added, six
  // bytes instead of four.
  ASSERT_EQ(RegSetValueEx(h, u"NoZero", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"ab"), 4), (LONG)ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(h, u"Empty", 0, REG_BINARY, nullptr, 0), (LONG)ERROR_SUCCESS);
  HKEY m = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quillmap");
  SetString(m, u"Machine", u"yes");
  // Called on a key of the user's root, yet the machine's file must exist afterwards too: the
  // flush saves the whole store.
  ASSERT_EQ(RegFlushKey(h), (LONG)ERROR_SUCCESS);
  RegCloseKey(h);
  RegCloseKey(m);

  std::string file = Dir.Read("HKEY_CURRENT_USER.reg");
  ASSERT_GE(file.size(), 2u);
  EXPECT_EQ(file.substr(0, 2), "\xFF\xFE");
  String text;
  // Starts at 2 to pass over the mark and joins low and high byte. The casts to uint8_t are needed
  // because a plain char may be signed: 0xFF would widen to -1 and set all the upper bits.
  for (size_t i = 2; i + 1 < file.size(); i += 2) text.push_back(static_cast<Char>((uint8_t)file[i] | ((uint8_t)file[i + 1] << 8)));
  EXPECT_EQ(text.rfind(u"Windows Registry Editor Version 5.00\r\n\r\n", 0), 0u);
  EXPECT_NE(text.find(u"[HKEY_CURRENT_USER\\Software\\Quillmap\\Saved]\r\n"), String::npos);
  EXPECT_NE(text.find(u"\"Path\"=\"C:\\\\a \\\"b\\\"\\\\\"\r\n"), String::npos);
  EXPECT_NE(text.find(u"\"D\"=dword:deadbeef\r\n"), String::npos);
  EXPECT_NE(text.find(u"\\\r\n  "), String::npos);  // long data wrapped
  // Measures each line without its CR LF; the backslash that continues a line counts towards the
  // 80.
  for (size_t start = 0, end; (end = text.find(u"\r\n", start)) != String::npos; start = end + 2)
    EXPECT_LE(end - start, 80u);
  EXPECT_EQ(text.find(u"Machine"), String::npos);  // each root in its own file
  EXPECT_TRUE(Dir.Exists("HKEY_LOCAL_MACHINE.reg"));
  // No temporary file may stay behind once the save has succeeded.
  EXPECT_FALSE(Dir.Exists("HKEY_CURRENT_USER.reg.tmp"));

  RegistryReload();
  EXPECT_TRUE(Log.empty());
  h = Open(HKEY_CURRENT_USER, u"Software\\Quillmap\\Saved");
  DWORD type = 0;
  EXPECT_EQ(Query(h, u"Path"), Utf16Bytes(String(u"C:\\a \"b\"\\\0", 10)));
  EXPECT_EQ(Query(h, u""), Utf16Bytes(String(u"default\0", 8)));
  // The number 0xDEADBEEF is held low byte first, so the bytes read EF BE AD DE.
  EXPECT_EQ(Query(h, u"D", &type), (TBytes{0xEF, 0xBE, 0xAD, 0xDE}));
  EXPECT_EQ(Query(h, u"Q", &type), (TBytes{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(type, REG_QWORD);
  EXPECT_EQ(Query(h, u"Big", &type), big);
  EXPECT_EQ(Query(h, u"Lines", &type), Utf16Bytes(lines + String(1, u'\0')));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(Query(h, u"NoZero", &type), Utf16Bytes(u"ab"));
  EXPECT_EQ(type, REG_SZ);
  // Starts at a value that is not the answer, so that the 0 below can only have come from the
  // call. Query would not do here, as it gives an empty result for a missing value too.
  DWORD size = 99;
  EXPECT_EQ(RegQueryValueEx(h, u"Empty", nullptr, &type, nullptr, &size), (LONG)ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
  RegCloseKey(h);
  h = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quillmap");
  EXPECT_EQ(Query(h, u"Machine"), Utf16Bytes(String(u"yes\0", 4)));
  RegCloseKey(h);
}

// The export as the registry editor writes it, byte for byte: the header,
// keys in order, strings, double words, the type of other values in
// hex(n), and hex data wrapped with a backslash so that no line passes 80
// characters, continued two spaces in.
TEST_F(RegistryTest, TheExportOfAFixtureIsTheEditorsToTheByte) {
  HKEY h = Create(HKEY_CURRENT_USER, u"Software\\Quillmap\\Export");
  SetString(h, nullptr, u"first");
  SetString(h, u"Quoted", u"a \"b\" \\c");
  DWORD dw = 0x00C0FFEE;
  ASSERT_EQ(RegSetValueEx(h, u"Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dw), 4), (LONG)ERROR_SUCCESS);
  TBytes data(60);
  // The products wrap at 256: byte 51 is 255, written ff, and byte 52 is 260 - 256 = 4, written
  // 04. The last one, 59 * 5 = 295, is written 27.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 5);
  ASSERT_EQ(RegSetValueEx(h, u"Data", 0, REG_BINARY, data.data(), 60), (LONG)ERROR_SUCCESS);
  const String path = u"%TEMP%\\x";
  // Eight characters and the zero make the 18 bytes that the hex(2) line below lists.
  const TBytes expand = Utf16Bytes(path + String(1, u'\0'));
  ASSERT_EQ(RegSetValueEx(h, u"Path", 0, REG_EXPAND_SZ, expand.data(), static_cast<DWORD>(expand.size())),
            (LONG)ERROR_SUCCESS);
  // A key with neither values nor subkeys still gets its heading and the blank line after it;
  // otherwise it would be lost on the next load.
  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Quillmap\\Export\\Sub"));
  ASSERT_EQ(RegFlushKey(h), (LONG)ERROR_SUCCESS);
  RegCloseKey(h);

  const std::string file = Dir.Read("HKEY_CURRENT_USER.reg");
  ASSERT_GE(file.size(), 2u);
  String text;
  for (size_t i = 2; i + 1 < file.size(); i += 2) text.push_back(static_cast<Char>((uint8_t)file[i] | ((uint8_t)file[i + 1] << 8)));
  const size_t key = text.find(u"[HKEY_CURRENT_USER\\Software\\Quillmap\\Export]");
  ASSERT_NE(key, String::npos);
  EXPECT_EQ(file.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(UTF8Encode(text.substr(0, 40)), "Windows Registry Editor Version 5.00\r\n\r\n");
  // Compares from the key's own heading to the end of the file, so headings of its parents do not
  // matter. The values stand in the order they were set. The first Data line holds 11 + 22 * 3 + 1
  // = 78 characters, and another byte would make 81; the next holds 2 + 25 * 3 + 1 = 78; the
  // remaining 13 bytes complete the 60.
  EXPECT_EQ(UTF8Encode(text.substr(key)),
            "[HKEY_CURRENT_USER\\Software\\Quillmap\\Export]\r\n"
            "@=\"first\"\r\n"
            "\"Quoted\"=\"a \\\"b\\\" \\\\c\"\r\n"
            "\"Count\"=dword:00c0ffee\r\n"
            "\"Data\"=hex:00,05,0a,0f,14,19,1e,23,28,2d,32,37,3c,41,46,4b,50,55,5a,5f,64,69,\\\r\n"
            "  6e,73,78,7d,82,87,8c,91,96,9b,a0,a5,aa,af,b4,b9,be,c3,c8,cd,d2,d7,dc,e1,e6,\\\r\n"
            "  eb,f0,f5,fa,ff,04,09,0e,13,18,1d,22,27\r\n"
            "\"Path\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,78,00,00,00\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quillmap\\Export\\Sub]\r\n"
            "\r\n");
}

TEST_F(RegistryTest, KeysOfTheOtherRootMoveToTheirOwnFileAndAreNotLost) {
  // An import placed as the user's file may hold machine keys as well.
  LoadUserFile(EditorExport("Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Foreign]\n\"a\"=\"1\"\n"
                            "[HKEY_CURRENT_USER\\Software\\Mine]\n"));
  // A change in the user's own root gives the flush a reason to write that file again, now without
  // the machine's key.
  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Changed"));
  ASSERT_TRUE(RegistryFlush());
  RegistryReload();
  HKEY h = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Foreign");
  EXPECT_EQ(Query(h, u"a"), Utf16Bytes(String(u"1\0", 2)));
  RegCloseKey(h);
  // The file is UTF-16, so the name is searched for as its bytes, each letter followed by a zero.
  // The length 14 must be given, or the text would end after the "F".
  EXPECT_EQ(Dir.Read("HKEY_CURRENT_USER.reg").find(std::string("F\0o\0r\0e\0i\0g\0n\0", 14)), std::string::npos);

  // Deleted from its own root, it stays deleted.
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Foreign"), (LONG)ERROR_SUCCESS);
  // If the user's file still held a copy of the key, the reload after this flush would bring it
  // back to life.
  ASSERT_TRUE(RegistryFlush());
  RegistryReload();
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Foreign", 0, KEY_READ, &h), (LONG)ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(Log.empty());
}

TEST_F(RegistryTest, AnIgnoredFileIsKeptAsideBeforeTheStoreWritesOverIt) {
  std::string bad = EditorExport("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"x\"=oops\n");
  LoadUserFile(bad);
  ASSERT_EQ(Log.size(), 1u);
  // Succeeds without touching the file: refusing a file does not count as a change to its root, so
  // the person can still mend it in place.
  ASSERT_TRUE(RegistryFlush());
  EXPECT_EQ(Dir.Read("HKEY_CURRENT_USER.reg"), bad);  // nothing changed: nothing written
  // The first real change. Only now must the file be written, and so only now is the refused one
  // moved out of the way.
  HKEY h = Create(HKEY_CURRENT_USER, u"Software\\B");
  RegCloseKey(h);
  ASSERT_TRUE(RegistryFlush());
  EXPECT_EQ(Dir.Read("HKEY_CURRENT_USER.reg.rejected"), bad);
  RegistryReload();
  EXPECT_EQ(Log.size(), 2u);  // the first load's report and the note of the file kept aside
  // Shows that the new key did reach the file written in place of the refused one.
  h = Open(HKEY_CURRENT_USER, u"Software\\B");
  RegCloseKey(h);
}

// Walks through the result codes of the handle functions in one sequence. Later steps depend on
// earlier ones: `w` has full access and `again` is a read-only handle to the same key, made by
// naming it in another case.
TEST_F(RegistryTest, OpeningNeverCreatesAndAnswersTheDocumentedCodes) {
  HKEY h = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Nope\\Deeper", 0, KEY_READ, &h), (LONG)ERROR_FILE_NOT_FOUND);
  // A failed open leaves the caller's handle as it was, here null.
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Nope", 0, KEY_READ, &h), (LONG)ERROR_FILE_NOT_FOUND);
  TOwned<TRegistry> reg = MakeOwned<TRegistry>();
  EXPECT_FALSE(reg->OpenKeyReadOnly(u"\\Software\\Nope"));
  EXPECT_FALSE(reg->OpenKey(u"\\Software\\Nope", false));
  EXPECT_FALSE(reg->KeyExists(u"\\Software\\Nope"));

  DWORD disposition = 0;
  HKEY w = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Codes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &w,
                           &disposition),
            (LONG)ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  HKEY again = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"software\\CODES", 0, nullptr, 0, KEY_READ, nullptr, &again,
                           &disposition),
            (LONG)ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  // These functions take a path relative to the handle and refuse a leading backslash, unlike
  // TRegistry, where it means "from the root".
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"\\Software", 0, nullptr, 0, KEY_READ, nullptr, &h, nullptr),
            (LONG)ERROR_BAD_PATHNAME);
  // Names the export format cannot hold would make the saved file unreadable.
  EXPECT_EQ(RegCreateKeyEx(w, u"line\nbreak", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            (LONG)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(w, u"a\r\nb", 0, REG_BINARY, nullptr, 0), (LONG)ERROR_INVALID_PARAMETER);

  SetString(w, u"Name", u"value");
  BYTE small[4];
  DWORD size = sizeof small, type = 0;
  EXPECT_EQ(RegQueryValueEx(w, u"Name", nullptr, &type, small, &size), (LONG)ERROR_MORE_DATA);
  // "value" with its zero is 6 * 2 = 12 bytes. The size is set to what is needed, so the caller
  // can come back with a large enough buffer.
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(RegQueryValueEx(w, u"Other", nullptr, &type, nullptr, &size), (LONG)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(w, u"Other"), (LONG)ERROR_FILE_NOT_FOUND);

  // A read-only handle can neither set, delete nor create.
  EXPECT_EQ(RegSetValueEx(again, u"Name", 0, REG_SZ, nullptr, 0), (LONG)ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(again, u"Name"), (LONG)ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyEx(again, u"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            (LONG)ERROR_ACCESS_DENIED);

  HKEY sub = Create(w, u"Sub");
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, u"Software\\Codes"), (LONG)ERROR_ACCESS_DENIED);  // has a subkey
  EXPECT_EQ(RegDeleteKey(w, u"Sub"), (LONG)ERROR_SUCCESS);
  // The handle outlives its key. Using it gives a code of its own, while looking the key up by
  // name, on the next line, says that it was not found.
  EXPECT_EQ(RegSetValueEx(sub, u"x", 0, REG_BINARY, nullptr, 0), (LONG)ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKey(w, u"Sub"), (LONG)ERROR_FILE_NOT_FOUND);

  // Closing must work even though the key is gone, for the handle is still the caller's to give
  // back. After that the handle is no longer known, and a second close or any use says so.
  EXPECT_EQ(RegCloseKey(sub), (LONG)ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(sub), (LONG)ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueEx(sub, u"x", nullptr, nullptr, nullptr, nullptr), (LONG)ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyEx(HKEY_PERFORMANCE_DATA, u"x", 0, KEY_READ, &h), (LONG)ERROR_INVALID_HANDLE);
  RegCloseKey(again);
  RegCloseKey(w);
}

// A handle stands for the key it was opened on, not for its name: once that
// key is deleted, a key made again under the same name is another key, and
// the old handle must not write into it.
TEST_F(RegistryTest, AHandleOfADeletedKeyStaysDeadWhenItsNameIsMadeAgain) {
  HKEY parent = Create(HKEY_CURRENT_USER, u"Software\\Again");
  HKEY old = Create(parent, u"Key");
  // Made through the classes view and later made again by its full machine path. Both names lead
  // to one place, so the handle must be dead whichever way the new key came about.
  HKEY viaClasses = Create(HKEY_CLASSES_ROOT, u".old");
  ASSERT_EQ(RegDeleteKey(parent, u"Key"), (LONG)ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, u".old"), (LONG)ERROR_SUCCESS);
  HKEY fresh = Create(parent, u"KEY");
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\.old"));
  for (HKEY stale : {old, viaClasses}) {
    EXPECT_EQ(RegSetValueEx(stale, u"x", 0, REG_BINARY, nullptr, 0), (LONG)ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryValueEx(stale, u"x", nullptr, nullptr, nullptr, nullptr), (LONG)ERROR_KEY_DELETED);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyEx(stale, u"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              (LONG)ERROR_KEY_DELETED);
    // An empty name means the handle's own key. On the stale handle this must not remove the new
    // key of the same name.
    EXPECT_EQ(RegDeleteKey(stale, u""), (LONG)ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(stale), (LONG)ERROR_SUCCESS);
  }
  // The new key is untouched by all of that, and its own handle works.
  HKEY sub = nullptr;
  // The attempt above to make Sub through the old handle must not have put it under the new key.
  EXPECT_EQ(RegOpenKeyEx(fresh, u"Sub", 0, KEY_READ, &sub), (LONG)ERROR_FILE_NOT_FOUND);
  SetString(fresh, u"y", u"1");
  EXPECT_EQ(Query(fresh, u"y"), Utf16Bytes(String(u"1\0", 2)));
  EXPECT_EQ(RegDeleteKey(fresh, u""), (LONG)ERROR_SUCCESS);
  RegCloseKey(fresh);
  RegCloseKey(parent);
}

// Keys and values follow different rules: subkeys come sorted by name, values in the order they
// were set. Both lists are made out of order to tell the two apart.
TEST_F(RegistryTest, EnumerationListsSubkeysByNameAndValuesInTheirOrder) {
  HKEY h = Create(HKEY_CURRENT_USER, u"Software\\Enum");
  for (const char16_t* k : {u"beta", u"Alpha", u"gamma"}) RegCloseKey(Create(h, k));
  for (const char16_t* v : {u"z", u"a", u"m"}) SetString(h, v, u"1");
  std::vector<String> keys, values;
  Char name[16];
  for (DWORD i = 0;; ++i) {
    // Set again in each round because the call changes it: it goes in as the room for the name
    // with its zero and comes out as the name's length without it. Left alone, "Alpha" would leave
    // room for 5 and "beta" would no more than just fit.
    DWORD cch = 16;
    LONG rc = RegEnumKeyEx(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    // Any other code ends the test here; otherwise the loop would have no end when an error
    // repeats at each index.
    ASSERT_EQ(rc, (LONG)ERROR_SUCCESS);
    EXPECT_EQ(cch, std::char_traits<Char>::length(name));
    keys.emplace_back(name);
  }
  for (DWORD i = 0;; ++i) {
    DWORD cch = 16;
    LONG rc = RegEnumValue(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, (LONG)ERROR_SUCCESS);
    values.emplace_back(name);
  }
  EXPECT_EQ(keys, (std::vector<String>{u"Alpha", u"beta", u"gamma"}));
  EXPECT_EQ(values, (std::vector<String>{u"z", u"a", u"m"}));
  DWORD cch = 3;  // "gamma" needs six with its zero
  // Index 2 is "gamma" because the keys are sorted, though it was also made last.
  EXPECT_EQ(RegEnumKeyEx(h, 2, name, &cch, nullptr, nullptr, nullptr, nullptr), (LONG)ERROR_MORE_DATA);
  RegCloseKey(h);
}

// Deleting a value keeps the others in their order and each still found by
// its name; setting one again under another case changes its data only.
TEST_F(RegistryTest, ValuesKeepTheirPlacesAndNamesThroughDeletesAndResets) {
  HKEY h = Create(HKEY_CURRENT_USER, u"Software\\Places");
  for (const char16_t* v : {u"first", u"second", u"Third", u"fourth", u"fifth"}) SetString(h, v, v);
  // Takes one from the middle and, below, the last one. "Third" is then set again under another
  // case: it keeps both its place and its first spelling. "sixth" is new and goes to the end.
  ASSERT_EQ(RegDeleteValue(h, u"SECOND"), (LONG)ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValue(h, u"fifth"), (LONG)ERROR_SUCCESS);
  SetString(h, u"THIRD", u"again");
  SetString(h, u"sixth", u"sixth");
  std::vector<String> names;
  Char name[16];
  for (DWORD i = 0;; ++i) {
    DWORD cch = 16;
    if (RegEnumValue(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name);
  }
  EXPECT_EQ(names, (std::vector<String>{u"first", u"Third", u"fourth", u"sixth"}));
  // The lookups use yet other cases and check the data, so a name that led to its neighbour's
  // value after the deletions would show.
  EXPECT_EQ(Query(h, u"third"), Utf16Bytes(String(u"again\0", 6)));
  EXPECT_EQ(Query(h, u"Fourth"), Utf16Bytes(String(u"fourth\0", 7)));
  EXPECT_EQ(Query(h, u"SIXTH"), Utf16Bytes(String(u"sixth\0", 6)));
  EXPECT_EQ(RegDeleteValue(h, u"second"), (LONG)ERROR_FILE_NOT_FOUND);
  RegCloseKey(h);
}

// Values set and then deleted in one key: each deletion is not paid for
// with the values that follow it.
TEST_F(RegistryTest, DeletingManyValuesOfAKeyIsLinearInThem) {
  HKEY h = Create(HKEY_CURRENT_USER, u"Software\\Many");
  std::vector<String> names;
  // Fills the key and leaves the names in `names`, from which `remove` works; so each removal
  // needs a fill before it. Counting from 100000 keeps all the names equally long.
  auto set = [&](int values) {
    names.clear();
    for (int i = 0; i < values; ++i) {
      names.push_back(u"Value" + IntToStr(100000 + i));
      const DWORD v = static_cast<DWORD>(i);
      RegSetValueEx(h, names.back().c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    }
  };
  auto remove = [&](int) {
    // Every other one first, then the rest, as a list is pruned.
    for (size_t i = 0; i < names.size(); i += 2) ASSERT_EQ(RegDeleteValue(h, names[i].c_str()), ERROR_SUCCESS);
    DWORD count = 0;
    RegQueryInfoKey(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr);
    // After every other value has gone, half remain; this holds exactly because the counts
    // measured are even.
    ASSERT_EQ(count, static_cast<DWORD>(names.size() / 2));
    for (size_t i = 1; i < names.size(); i += 2) ASSERT_EQ(RegDeleteValue(h, names[i].c_str()), ERROR_SUCCESS);
  };
  // Eight times the values cost eight times the work if each deletion is cheap, but up to 64 times
  // if each one moves those behind it. The bound of 10 allows some noise above 8.
  EXPECT_LE(GrowthFromNTo8N(5000, remove, set), 10.0);
  // What stays keeps its order and its names through the deletions.
  set(6);
  RegDeleteValue(h, u"Value100001");
  RegDeleteValue(h, u"Value100004");
  std::vector<String> left;
  char16_t name[64];
  for (DWORD i = 0;; ++i) {
    DWORD n = 64;
    if (RegEnumValue(h, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    left.push_back(name);
  }
  EXPECT_EQ(left, (std::vector<String>{u"Value100000", u"Value100002", u"Value100003", u"Value100005"}));
  DWORD v = 0, size = sizeof v;
  // Value100005 was set as the sixth, with 5 as its data, and now stands fourth. Finding 5 shows
  // that the name still leads to its own data after values before it were removed.
  EXPECT_EQ(RegQueryValueEx(h, u"Value100005", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, 5u);
  RegCloseKey(h);
}

// The name's size counts characters, with the zero on the way in and without it on the way out;
// the data's size counts bytes. In the last case 4 characters hold "name" but not its zero, so the
// call is refused although the size reads 4 before and after.
TEST_F(RegistryTest, EnumeratedValuesFollowTheBufferSizeConventions) {
  HKEY h = Create(HKEY_CURRENT_USER, u"Software\\Sizes");
  SetString(h, u"name", u"hello");  // 12 bytes with the zero
  struct Case {
    const char* what;
    DWORD nameChars;
    bool withData;
    DWORD dataBytes;
    LONG rc;
    DWORD nameAfter, dataAfter;  // what the sizes read after the call
  } cases[] = {
      {"the size asked for", 16, false, 0, ERROR_SUCCESS, 4, 12},
      {"data too small", 16, true, 4, ERROR_MORE_DATA, 4, 12},
      {"data that just fits", 16, true, 12, ERROR_SUCCESS, 4, 12},
      {"no room for the name's zero", 4, true, 12, ERROR_MORE_DATA, 4, 12},
  };
  for (const Case& c : cases) {
    Char name[16] = {};
    BYTE data[16] = {};
    // Copies, since the call overwrites both sizes and the table's entries are what they are
    // checked against.
    DWORD cch = c.nameChars, cb = c.dataBytes, type = 0;
    EXPECT_EQ(RegEnumValue(h, 0, name, &cch, nullptr, &type, c.withData ? data : nullptr, &cb), c.rc) << c.what;
    EXPECT_EQ(cch, c.nameAfter) << c.what;
    EXPECT_EQ(cb, c.dataAfter) << c.what;
    // The buffers are looked at only after success; when the room was too small, only the sizes
    // are checked.
    if (c.rc == ERROR_SUCCESS) {
      EXPECT_EQ(String(name), u"name") << c.what;
      EXPECT_EQ(type, REG_SZ) << c.what;
    }
    // The first case passes no data buffer and only learns the size, so there are no bytes to
    // compare.
    if (c.rc == ERROR_SUCCESS && c.withData) {
      EXPECT_EQ(TBytes(data, data + cb), Utf16Bytes(String(u"hello\0", 6))) << c.what;
    }
  }
  RegCloseKey(h);
}

TEST_F(RegistryTest, ClassesRootIsAViewOfTheMachineClassesAndUsersCannotBeWritten) {
  HKEY h = Create(HKEY_CLASSES_ROOT, u".pas");
  SetString(h, nullptr, u"Quillmap.Unit");
  RegCloseKey(h);
  // What was written through the view is read back at its machine path, which shows that there is
  // one key and not two copies.
  h = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\.pas");
  EXPECT_EQ(Query(h, u""), Utf16Bytes(String(u"Quillmap.Unit\0", 14)));
  RegCloseKey(h);

  h = Open(HKEY_USERS, u"");
  EXPECT_EQ(RegEnumKeyEx(h, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), (LONG)ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegSetValueEx(h, u"x", 0, REG_BINARY, nullptr, 0), (LONG)ERROR_ACCESS_DENIED);
  RegCloseKey(h);
  HKEY c = nullptr;
  EXPECT_EQ(RegCreateKeyEx(HKEY_USERS, u"x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &c, nullptr),
            (LONG)ERROR_ACCESS_DENIED);

  // Neither the view itself nor the key it shows can be deleted, even when
  // empty: HKEY_CLASSES_ROOT must keep working.
  RegDeleteKey(HKEY_CLASSES_ROOT, u".pas");
  struct Case {
    HKEY root;
    const char16_t* sub;
  } roots[] = {{HKEY_CLASSES_ROOT, u""}, {HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes"},
               {HKEY_LOCAL_MACHINE, u"software\\classes\\"}, {HKEY_CURRENT_USER, u""}};
  // The entries name the view, the key behind it, that key again in another case with a trailing
  // backslash, and a plain root. After each refusal a key is made through the view, which fails if
  // the view has lost what it shows.
  for (const Case& k : roots) {
    EXPECT_EQ(RegDeleteKey(k.root, k.sub), (LONG)ERROR_ACCESS_DENIED) << UTF8Encode(k.sub);
    HKEY again = Create(HKEY_CLASSES_ROOT, u".dpr");
    RegCloseKey(again);
  }
}

TEST_F(RegistryTest, TRegistryWritesReadsAndDeletesWholeTrees) {
  TOwned<TRegistry> reg = MakeOwned<TRegistry>();
  ASSERT_TRUE(reg->OpenKey(u"\\Software\\Quillmap\\Tree", true));
  reg->WriteString(u"S", u"text");
  reg->WriteExpandString(u"E", u"%HOME%");
  reg->WriteInteger(u"I", -7);
  reg->WriteBool(u"B", true);
  uint8_t bin[] = {9, 8, 7};
  reg->WriteBinaryData(u"Bin", bin, 3);
  EXPECT_TRUE(reg->ValueExists(u"s"));
  // The size is in bytes and counts the zero: (4 + 1) * 2 = 10. A missing value gives -1, which
  // sets it apart from one of no bytes.
  EXPECT_EQ(reg->GetDataSize(u"S"), 10);
  EXPECT_EQ(reg->GetDataSize(u"none"), -1);
  EXPECT_EQ(reg->GetDataType(u"I"), rdInteger);
  EXPECT_EQ(reg->GetDataType(u"Bin"), rdBinary);
  EXPECT_EQ(reg->ReadInteger(u"I"), -7);
  EXPECT_TRUE(reg->ReadBool(u"B"));
  EXPECT_EQ(reg->ReadString(u"E"), u"%HOME%");
  // Without a leading backslash the path goes on from the open key, and both missing levels are
  // made.
  ASSERT_TRUE(reg->OpenKey(u"Child\\Grandchild", true));
  EXPECT_EQ(reg->CurrentPath(), u"Software\\Quillmap\\Tree\\Child\\Grandchild");
  reg->WriteString(u"deep", u"1");

  ASSERT_TRUE(reg->OpenKey(u"\\Software\\Quillmap\\Tree", false));
  auto names = MakeOwned<TStringList>();
  reg->GetValueNames(names.get());
  // S, E, I, B and Bin, in the order written. The value "deep" belongs to the grandchild and is
  // not counted.
  EXPECT_EQ(names->Count(), 5);
  EXPECT_EQ(names->Strings(0), u"S");
  EXPECT_TRUE(reg->HasSubKeys());
  EXPECT_TRUE(reg->DeleteValue(u"S"));
  EXPECT_FALSE(reg->DeleteValue(u"S"));

  reg->CloseKey();
  // Takes Child and Grandchild along, where RegDeleteKey refuses a key that has subkeys.
  EXPECT_TRUE(reg->DeleteKey(u"\\Software\\Quillmap\\Tree"));
  EXPECT_FALSE(reg->KeyExists(u"\\Software\\Quillmap\\Tree"));
  EXPECT_TRUE(reg->KeyExists(u"\\Software\\Quillmap"));

  // Without an open key a write cannot land anywhere.
  EXPECT_THROW(reg->WriteString(u"x", u"y"), ERegistryException);
  reg->SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(reg->OpenKeyReadOnly(u"SOFTWARE"));
  EXPECT_THROW(reg->WriteString(u"x", u"y"), ERegistryException);  // opened for reading
}

TEST_F(RegistryTest, WithoutLazyWritingClosingAKeySavesTheStore) {
  TOwned<TRegistry> reg = MakeOwned<TRegistry>();
  reg->SetLazyWrite(false);
  ASSERT_TRUE(reg->OpenKey(u"\\Software\\Now", true));
  reg->WriteInteger(u"n", 1);
  // The write alone saves nothing; it is the closing of the key that does.
  EXPECT_FALSE(Dir.Exists("HKEY_CURRENT_USER.reg"));
  reg->CloseKey();
  EXPECT_TRUE(Dir.Exists("HKEY_CURRENT_USER.reg"));
}

TEST_F(RegistryTest, TheEndOfTheProgramSavesWhatChanged) {
  TOwned<TRegistry> reg = MakeOwned<TRegistry>();
  ASSERT_TRUE(reg->OpenKey(u"\\Software\\AtExit", true));
  reg->WriteString(u"v", u"kept");
  reg->CloseKey();
  // With lazy writing left as it is by default, closing the key keeps the change in memory only,
  // so the save seen below is the work of the finalisation.
  EXPECT_FALSE(Dir.Exists("HKEY_CURRENT_USER.reg"));
  FinalizeRegistryStore();  // what the unit finalisation runs
  RegistryReload();
  ASSERT_TRUE(reg->OpenKeyReadOnly(u"\\Software\\AtExit"));
  EXPECT_EQ(reg->ReadString(u"v"), u"kept");
}

// Only works out a path and reads no file, so it does without the fixture. The variables are
// looked at anew on each call: the registry's own comes first, then the XDG one, then the folder
// under HOME.
TEST(RegistryFolderTest, TheVariableElseTheXdgConfigurationFolder) {
  TEnvScope env;
  env.Set("QUILLMAP_REGISTRY_DIR", "/srv/reg/");
  env.Set("XDG_CONFIG_HOME", "/cfg");
  env.Set("HOME", "/home/someone");
  // The slash at the end is taken off.
  EXPECT_EQ(RegistryFolder(), u"/srv/reg");
  env.Set("QUILLMAP_REGISTRY_DIR", nullptr);
  EXPECT_EQ(RegistryFolder(), u"/cfg/quillmap");
  env.Set("XDG_CONFIG_HOME", "relative");  // not absolute: ignored, as XDG says
  EXPECT_EQ(RegistryFolder(), u"/home/someone/.config/quillmap");
  env.Set("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(RegistryFolder(), u"/home/someone/.config/quillmap");
}

TEST_F(RegistryTest, AFailedSaveKeepsTheChangesForTheNextFlush) {
  // An ordinary file stands where the path needs a folder, so the folder cannot be made and the
  // save fails whatever rights the test runs with.
  Dir.Write("blocker", "a file where the folder would be");
  ::setenv("QUILLMAP_REGISTRY_DIR", Dir.File("blocker/registry").c_str(), 1);
  HKEY h = Create(HKEY_CURRENT_USER, u"Software\\Pending");
  SetString(h, u"v", u"1");
  EXPECT_EQ(RegFlushKey(h), (LONG)ERROR_CANTWRITE);
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_NE(Log[0].find(u"cannot be saved"), String::npos) << UTF8Encode(Log[0]);
  ::setenv("QUILLMAP_REGISTRY_DIR", Dir.Path().c_str(), 1);
  // Nothing is set again between the two flushes: the change must still count as unsaved. The
  // folder is looked up at each save, so putting the variable back is enough.
  EXPECT_EQ(RegFlushKey(h), (LONG)ERROR_SUCCESS);
  RegCloseKey(h);
  // Drops what is in memory, so the value found next can only come from the file.
  RegistryReload();
  h = Open(HKEY_CURRENT_USER, u"Software\\Pending");
  EXPECT_EQ(Query(h, u"v"), Utf16Bytes(String(u"1\0", 2)));
  RegCloseKey(h);
}

// Nothing is printed and nothing lost while no log procedure is set: the
// reports wait, readable, and go to the next procedure in the order made.
TEST_F(RegistryTest, ReportsWithoutALogProcedureWaitForTheNextOne) {
  // Takes off the procedure that SetUp installed, so that the two refused files have nowhere to
  // report to.
  SetRegistryLogProc(nullptr);
  Dir.Write("HKEY_CURRENT_USER.reg", "not a registry file");
  Dir.Write("HKEY_LOCAL_MACHINE.reg", "nor this");
  RegistryReload();
  // A copy of its own, needed because the store's list is empty once the reports have been
  // delivered. The machine's file is loaded first, hence the order checked below.
  const std::vector<String> held = RegistryHeldReports();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_NE(held[0].find(u"HKEY_LOCAL_MACHINE.reg"), String::npos) << UTF8Encode(held[0]);
  EXPECT_NE(held[1].find(u"HKEY_CURRENT_USER.reg"), String::npos) << UTF8Encode(held[1]);
  EXPECT_TRUE(Log.empty());
  SetRegistryLogProc([this](const String& m) { Log.push_back(m); });
  // Setting the procedure delivers the held reports at once, with no further reload.
  EXPECT_EQ(Log, held);
  EXPECT_TRUE(RegistryHeldReports().empty());
  // Once delivered they are not delivered again.
  SetRegistryLogProc([this](const String& m) { Log.push_back(m); });
  EXPECT_EQ(Log.size(), 2u);
}

TEST_F(RegistryTest, VolatileKeysAreNeverSaved) {
  HKEY v = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Session", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &v, nullptr),
            (LONG)ERROR_SUCCESS);
  HKEY child = nullptr;
  // A key that is saved cannot stand below one that is not, as its parent would be missing on the
  // next load.
  EXPECT_EQ(RegCreateKeyEx(v, u"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
            (LONG)ERROR_CHILD_MUST_BE_VOLATILE);
  ASSERT_EQ(RegCreateKeyEx(v, u"Child", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &child, nullptr),
            (LONG)ERROR_SUCCESS);
  SetString(child, u"x", u"1");
  // An ordinary key beside the volatile ones: it shows that the flush did write this root and left
  // out only what was marked.
  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Kept"));
  RegCloseKey(child);
  RegCloseKey(v);
  ASSERT_TRUE(RegistryFlush());
  RegistryReload();
  HKEY h = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Session", 0, KEY_READ, &h), (LONG)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Kept", 0, KEY_READ, &h), (LONG)ERROR_SUCCESS);
  RegCloseKey(h);
}

}  // namespace
