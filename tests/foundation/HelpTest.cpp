/*
 * Checks the version text of the executable and the help component that builds on it, from its
 * reseller details to the mail, pages and help topics it opens. Reseller values go in through
 * setters, a configuration or published properties and are read back through the getters. Launches
 * end in a recording launcher, which shows the exact argument, while one test hooks the
 * application's OnHelp to see the raw help commands. The executable version, the launcher and the
 * application are shared by the whole process, so a test that changes one has to leave it as the
 * next test expects it.
 */
#include "foundation/Help.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <sys/stat.h>

#include "LauncherRecorder.h"
#include "TempFolder.h"
#include "foundation/FileUtils.h"
#include "foundation/config/ConfigurationXML.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/win/Shell.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Version.h"

namespace foundation {
namespace {

class FileVersionTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so a version set by a test does not reach later
  // ones.
  void TearDown() override { SetExecutableVersion(FSaved); }
  TExecutableVersion FSaved = ExecutableVersion();
};

TEST_F(FileVersionTest, VersionTextForms) {
  // The fourth number is the build, shown in brackets or left out by the flag. 65535, the largest
  // 16-bit value, must not come out negative.
  struct Case {
    TExecutableVersion version;
    const char16_t* full;
    const char16_t* noBuild;
  } cases[] = {
      {{6, 2, 1, 345}, u"6.2.1 (Build 345)", u"6.2.1"},
      {{6, 0, 0, 0}, u"6.0.0 (Build 0)", u"6.0.0"},
      {{65535, 1, 65535, 65535}, u"65535.1.65535 (Build 65535)", u"65535.1.65535"},
  };
  for (const Case& c : cases) {
    SetExecutableVersion(c.version);
    EXPECT_EQ(GetFileVersionText(GetAppExeName(), false), c.full);
    EXPECT_EQ(GetFileVersionText(GetAppExeName(), true), c.noBuild);
  }
  TTempFolder dir;
  String plain = dir.Write("plain.txt", "no version in here");
  // A file without version data, a missing file and an empty name all give the same word, whatever
  // the flag says.
  for (const String& name : {plain, dir.Dir() + u"/missing.exe", String()}) {
    EXPECT_EQ(GetFileVersionText(name, false), u"Unknown");
    EXPECT_EQ(GetFileVersionText(name, true), u"Unknown");
  }
}

TEST(TarvixHelpTest, DefaultsAndUserMessages) {
  TOwned<TTarvixHelp> help = MakeOwned<TTarvixHelp>(nullptr);
  EXPECT_EQ(help->ResellerName(), u"Tarvix");
  EXPECT_EQ(help->ResellerAddress(), u"");
  EXPECT_EQ(help->ResellerPhone(), u"");
  EXPECT_EQ(help->ResellerSalesEmail(), TarvixSalesEmail);
  EXPECT_EQ(help->ResellerSupportEmail(), TarvixSupportEmail);
  EXPECT_EQ(help->ResellerWeb(), TarvixWebSite);
  EXPECT_EQ(help->ResellerBugWeb(), TarvixBugWeb);
  EXPECT_EQ(help->HelpFile(), GetAppDir() + u"Help\\Tarvixv6.chm");

  // Only the capitalised words become links, and repeated ones each get their own. "Sales" as the
  // very first word stays plain, and the full stop after "Support" stays outside the link.
  struct Case {
    const char16_t* text;
    const char16_t* formatted;
  } cases[] = {
      {u"Please contact Sales or Support.",
       u"Please contact <link=contact_sales>Sales</link> or <link=contact_support>Support</link>."},
      {u"Sales first, then Support", u"Sales first, then <link=contact_support>Support</link>"},
      {u"ask sales or support", u"ask sales or support"},
      {u"Two Sales Sales", u"Two <link=contact_sales>Sales</link> <link=contact_sales>Sales</link>"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(help->FormatUserMessage(c.text), c.formatted) << UTF8Encode(c.text);
}

TEST(TarvixHelpTest, ResellerValuesThroughAConfiguration) {
  TOwned<TTarvixHelp> help = MakeOwned<TTarvixHelp>(nullptr);
  TOwned<TBaseTarvixXMLConfiguration> config = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  // Values other than the defaults, so that the load below shows whether it keeps what is set or
  // falls back.
  help->SetResellerPhone(u"555");
  help->SetResellerAddress(u"Main Street");

  // An empty configuration keeps all seven.
  help->LoadFromConfig(config.get(), u"Help");
  EXPECT_EQ(help->ResellerName(), u"Tarvix");
  EXPECT_EQ(help->ResellerPhone(), u"555");
  EXPECT_EQ(help->ResellerAddress(), u"Main Street");
  EXPECT_EQ(help->ResellerWeb(), TarvixWebSite);

  help->SetResellerWeb(u"https://reseller.example");
  help->SaveToConfig(config.get(), u"Help\\Reseller");
  TOwned<TStringList> names = MakeOwned<TStringList>();
  // Saving writes four of the seven values. Name, address and phone are not among them, although
  // address and phone were set above, so the test writes a phone and a name itself before loading.
  config->GetValueNames(u"Help\\Reseller", names.get());
  EXPECT_EQ(names->Text(), u"ResellerSalesEmail\r\nResellerSupportEmail\r\nResellerWeb\r\nResellerBugWeb\r\n");

  // The stored phone key keeps its old spelling.
  config->WriteString(u"Help\\Reseller", u"ResllerPhone", u"+1 234");
  config->WriteString(u"Help\\Reseller", u"ResellerName", u"Reseller Ltd");
  TOwned<TTarvixHelp> other = MakeOwned<TTarvixHelp>(nullptr);
  other->LoadFromConfig(config.get(), u"Help\\Reseller");
  EXPECT_EQ(other->ResellerPhone(), u"+1 234");
  EXPECT_EQ(other->ResellerName(), u"Reseller Ltd");
  EXPECT_EQ(other->ResellerWeb(), u"https://reseller.example");
  // The address was never stored, so the new component keeps its own empty default and not "Main
  // Street".
  EXPECT_EQ(other->ResellerAddress(), u"");

  // It answers the provider interface.
  Ref<IConfigurationProvider> provider;
  EXPECT_TRUE(Supports(static_cast<TObject*>(help.get()), provider));
}

// A help component placed on a form gets its reseller details from the
// form file, which sets them by name.
TEST(TarvixHelpTest, ResellerDetailsArePublished) {
  TOwned<TTarvixHelp> help = MakeOwned<TTarvixHelp>(nullptr);
  // Pairs each published name with its getter, to prove that access by name reaches the same value
  // as the method.
  const struct {
    const char16_t* name;
    const String& (TTarvixHelp::*get)() const;
  } properties[] = {
      {u"ResellerName", &TTarvixHelp::ResellerName},
      {u"ResellerAddress", &TTarvixHelp::ResellerAddress},
      {u"ResellerPhone", &TTarvixHelp::ResellerPhone},
      {u"ResellerSalesEmail", &TTarvixHelp::ResellerSalesEmail},
      {u"ResellerSupportEmail", &TTarvixHelp::ResellerSupportEmail},
      {u"ResellerWeb", &TTarvixHelp::ResellerWeb},
      {u"ResellerBugWeb", &TTarvixHelp::ResellerBugWeb},
  };
  for (const auto& p : properties) {
    // Stops at a name that is not published, as the calls below need the property to exist.
    ASSERT_TRUE(IsPublishedProp(help.get(), p.name)) << UTF8Encode(p.name);
    EXPECT_EQ(GetStrProp(help.get(), p.name), (help.get()->*p.get)());
    SetStrProp(help.get(), p.name, String(u"set ") + p.name);
    EXPECT_EQ((help.get()->*p.get)(), String(u"set ") + p.name);
  }
}

// The help component's launches, seen through the tests' launcher.
class TarvixHelpLaunchTest : public ::testing::Test {
 protected:
  std::string Launched() { return Recorder.Take(); }
  static std::string One(const std::string& arg) { return TLauncherRecorder::OneArgument(arg); }

  TLauncherRecorder Recorder;
  // Refers to the recorder's own folder and so must stay declared after Recorder, since members
  // are initialised in that order.
  TTempFolder& Dir = Recorder.Dir;
};

TEST_F(TarvixHelpLaunchTest, ContactsAndPagesGoToTheLauncher) {
  TExecutableVersion saved = ExecutableVersion();
  // A known version fixes the address of the update page, which carries "6.2.1" without the build.
  SetExecutableVersion({6, 2, 1, 345});
  TOwned<TTarvixHelp> help = MakeOwned<TTarvixHelp>(nullptr);
  // Only the sales address is replaced: the first case must use the new value, the second still
  // the default support address.
  help->SetResellerSalesEmail(u"sales@reseller.example");
  struct Case {
    void (TTarvixHelp::*call)();
    std::string expected;
  } cases[] = {
      {&TTarvixHelp::ContactTarvixSales, One("mailto:sales@reseller.example")},
      {&TTarvixHelp::ContactTarvixSupport, One("mailto:" + UTF8Encode(TarvixSupportEmail))},
      {&TTarvixHelp::ShowTarvixWebSite, One(UTF8Encode(TarvixWebSite))},
      {&TTarvixHelp::ShowSupportWebSite, One(UTF8Encode(TarvixWebSite))},
      {&TTarvixHelp::ShowReportABugWebsite, One(UTF8Encode(TarvixBugWeb))},
      {&TTarvixHelp::CheckForUpdates, One(UTF8Encode(TarvixWebSite) + "/version-check.html?version=6.2.1")},
  };
  for (const Case& c : cases) {
    (help.get()->*c.call)();
    EXPECT_EQ(Launched(), c.expected);
  }
  // This fixture does not restore the version itself. The loop above uses only EXPECT, so this
  // line is reached even when a case fails.
  SetExecutableVersion(saved);

  // The help file goes as its full path once it exists.
  String helpFile = Dir.Write("Help/Tarvixv6.chm", "help");
  help->SetHelpFile(helpFile);
  // Context, What's New and keyword calls all launch the bare file path; the topic asked for does
  // not show in the argument.
  EXPECT_TRUE(help->HelpContext(TTarvixHelp::GettingStartedContext));
  EXPECT_EQ(Launched(), One(UTF8Encode(helpFile)));
  help->ShowWhatsNewHelp();
  EXPECT_EQ(Launched(), One(UTF8Encode(helpFile)));
  EXPECT_TRUE(help->HelpKeyword(u"uses clause"));
  EXPECT_EQ(Launched(), One(UTF8Encode(helpFile)));
  // A missing help file is not reported, and nothing is started.
  help->SetHelpFile(Dir.Dir() + u"/none.chm");
  EXPECT_FALSE(help->HelpContext(TTarvixHelp::WhatsNewContext));
  help->ShowHelp();
}

TEST(TarvixHelpTest, HelpGoesThroughTheApplication) {
  TOwned<TTarvixHelp> help = MakeOwned<TTarvixHelp>(nullptr);
  EXPECT_EQ(Application()->HelpFile(), GetAppDir() + u"Help\\Tarvixv6.chm");
  struct Call {
    Word command;
    NativeInt data;
    String keyword;
  };
  std::vector<Call> calls;
  Application()->OnHelp = [&](Word command, NativeInt data, bool& callHelp) {
    Call c{command, data, {}};
    // The data is a pointer to text only for the keyword command and a plain number for a context.
    // The text is copied during the call, as the pointer need not hold afterwards.
    if (command == TTarvixHelp::KeywordLookupCommand) c.keyword = reinterpret_cast<const Char*>(data);
    calls.push_back(c);
    callHelp = false;  // no launcher in this test
    // Refusing only the What's New topic shows that the handler's answer comes back as the result
    // of HelpContext.
    return command != 1 || data != TTarvixHelp::WhatsNewContext;
  };
  EXPECT_TRUE(help->HelpContext(TTarvixHelp::GettingStartedContext));
  help->ShowWhatsNewHelp();
  EXPECT_FALSE(help->HelpContext(TTarvixHelp::WhatsNewContext));
  EXPECT_TRUE(help->HelpKeyword(u"uses clause"));
  const String longWord(600, u'k');
  help->HelpKeyword(longWord);
  // Taken off before the ASSERT below, which may return early: the handler refers to local
  // variables and must not outlive them.
  Application()->OnHelp = nullptr;
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].command, 1);  // HELP_CONTEXT
  EXPECT_EQ(calls[0].data, 180000);
  EXPECT_EQ(calls[1].data, 100080);
  EXPECT_EQ(calls[3].command, 257);
  EXPECT_EQ(calls[3].keyword, u"uses clause");
  // Of the 600 letters, 511 arrive.
  EXPECT_EQ(calls[4].keyword, String(511, u'k')) << "the keyword is cut to the buffer";
}

TEST_F(TarvixHelpLaunchTest, AWaitingShellOpenEndsWhenTheApplicationTerminates) {
  String doc = Dir.Write("doc.txt", "text");
  String slow = Dir.Write("slow.sh", "#!/bin/sh\nsleep 2\nexit 0\n");
  std::filesystem::permissions(Dir.File("slow.sh"), std::filesystem::perms::owner_all);
  // Replaces the recorder with a script that runs for two seconds and then returns 0, so a wait
  // that lasted to its end would give 0.
  SetShellLauncher(slow);
  Application()->Terminate();
  // Lets the application take in the request to terminate before its state is checked.
  Application()->ProcessMessages();
  ASSERT_TRUE(Application()->Terminated());
  // 259 is the Windows code for a process that is still active: the wait was given up while the
  // script was running.
  EXPECT_EQ(ShellOpen(nullptr, doc, u"", soWait), 259);
  Application()->Initialize();  // the next tests run a live application
  EXPECT_FALSE(Application()->Terminated());
}

}  // namespace
}  // namespace foundation
