// growth_bench: the jobs that were once quadratic in their size, each done
// at the sizes n and 8n in turns for five rounds, with the median time of
// each size and the ratio of the medians (about 8 for linear work, about
// 64 for quadratic):
// - every file of a drop taken by index (DragQueryFile), 500 and 4,000;
// - a window of 1,250 and 10,000 children destroyed;
// - 5,000 and 40,000 values set in one registry key, then deleted;
// - WriteInteger of 2,000 and 16,000 names into one configuration section,
//   and WriteStringList of 5,000 and 40,000 lines;
// - TCollection::Clear of 10,000 and 80,000 items;
// - a form of 1,000 and 8,000 controls freed.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "foundation/config/ConfigurationXML.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/Forms.h"
#include "platform/win/DropFiles.h"
#include "platform/win/RegistryApi.h"
#include "platform/win/WinUser.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs setUp(size) untimed, then work(size) timed, for n and 8n in turns.
void Report(const char* what, int n, const std::function<void(int)>& setUp, const std::function<void(int)>& work) {
  std::vector<double> small, large;
  // The sizes take turns within a round, so a spell in which the machine runs slower falls on both
  // instead of on one of them. Each list ends with five times in seconds.
  for (int round = 0; round < 5; ++round)
    for (int size : {n, 8 * n}) {
      setUp(size);
      auto start = Clock::now();
      work(size);
      const double s = std::chrono::duration<double>(Clock::now() - start).count();
      (size == n ? small : large).push_back(s);
    }
  // Medians keep one disturbed round from moving the result. With medians of 2 ms and 16 ms the
  // ratio printed is 8.0; with 2 ms and 128 ms it is 64.0.
  const double a = bench::Median(small), b = bench::Median(large);
  std::printf("%-34s n=%-6d %9.2f ms   8n %9.2f ms   ratio %5.1f\n", what, n, a * 1000, b * 1000, b / a);
}

// Passes everything on, so the time measured for a window of this class is the window layer's own.
LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Adds nothing to its base class; it gives the form text further down a control class to name.
class TBenchBox : public TCustomControl {
  QM_CLASS(TBenchBox, TCustomControl)
 public:
  explicit TBenchBox(TComponent* owner) : TCustomControl(owner) {}
};
QM_CLASS_IMPL(TBenchBox)


}  // namespace

int main() {
  // A writable array, because mkdtemp puts the directory's real name over the six X's in place.
  char dirTemplate[] = "/tmp/qm-growth-bench-XXXXXX";
  if (!::mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  ::setenv("QUILLMAP_REGISTRY_DIR", dir.c_str(), 1);
  // The units start only after the environment variable is set, so whatever they read from it at
  // their start is already the temporary directory.
  TUnitsScope units;

  // Held outside the two lambdas because the setup makes the drop and the timed part reads it.
  // Each setup frees the drop of the turn before, which keeps that cost off the clock.
  HDROP drop = nullptr;
  Report("DragQueryFile of every file", 500,
         [&](int files) {
           DragFinish(drop);
           std::vector<String> names;
           for (int i = 0; i < files; ++i) names.push_back(u"/tmp/some folder/file number " + IntToStr(i) + u".pas");
           drop = CreateDropFiles(names, POINT{0, 0});
         },
         [&](int files) {
           // The size passed with the buffer counts characters, not bytes. The longest name here,
           // with file number 3999, has 37.
           char16_t buf[260];
           for (int i = 0; i < files; ++i) DragQueryFile(drop, static_cast<UINT>(i), buf, 260);
         });
  // The drop of the last turn, with its 4,000 names, is still held here.
  DragFinish(drop);

  WNDCLASSW wc{};
  wc.lpfnWndProc = &Plain;
  wc.lpszClassName = u"QmGrowthBench";
  RegisterClass(&wc);
  HWND top = nullptr;
  Report("DestroyWindow of many children", 1250,
         [&](int children) {
           // Created without WS_VISIBLE, so no painting of the window or its children enters the
           // times. Destroying it destroys the children too, which is why the timed part is a
           // single call.
           top = CreateWindowEx(0, u"QmGrowthBench", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
           // The remainder keeps each 10 x 10 child inside the 100 x 100 parent: the largest
           // offset is 89, which ends at 99. The index also serves as the child's identifier.
           for (int i = 0; i < children; ++i)
             CreateWindowEx(0, u"QmGrowthBench", u"", WS_CHILD, i % 90, i % 90, 10, 10, top,
                            reinterpret_cast<HMENU>(static_cast<uintptr_t>(i)), nullptr, nullptr);
         },
         [&](int) { DestroyWindow(top); });

  // Opened by each setup and closed at the end of the timed part, so the handle must not be used
  // between turns.
  HKEY key = nullptr;
  std::vector<String> names;
  Report("registry values set, then deleted", 5000,
         [&](int values) {
           RegistryReload();
           RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Bench", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
           names.clear();
           // Counting from 100000 gives every name the same length, Value100000 up to Value139999
           // at the larger size, so the two sizes differ in the number of values and not in the
           // names' length.
           for (int i = 0; i < values; ++i) names.push_back(u"Value" + IntToStr(100000 + i));
         },
         [&](int) {
           for (const String& n : names) {
             const DWORD v = 1;
             RegSetValueEx(key, n.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
           }
           // A second pass, so that deleting starts with all the values present. They go in the
           // order in which they were set.
           for (const String& n : names) RegDeleteValue(key, n.c_str());
           RegCloseKey(key);
         });
  RegistryReload();

  // Replaced by a new object before each turn, so the names written are not left over from the
  // turn before. The old object is freed in the setup, outside the timing.
  TOwned<foundation::TBaseTarvixXMLConfiguration> config;
  auto freshConfig = [&](int) { config = MakeOwned<foundation::TBaseTarvixXMLConfiguration>(nullptr); };
  Report("WriteInteger into one section", 2000, freshConfig, [&](int count) {
    for (Integer i = 0; i < count; ++i) config->WriteInteger(u"Many", u"Name" + IntToStr(i), i);
  });
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  Report("WriteStringList", 5000,
         [&](int count) {
           freshConfig(count);
           lines->Clear();
           for (Integer i = 0; i < count; ++i) lines->Add(u"line " + IntToStr(i));
         },
         [&](int) { config->WriteStringList(u"Lists", u"Long", lines.get()); });

  TOwned<TCollection> collection;
  Report("TCollection::Clear", 10000,
         [&](int items) {
           // The collection replaced here was already emptied by the previous turn's Clear.
           collection = MakeOwned<TCollection>(TCollectionItem::StaticClass());
           for (int i = 0; i < items; ++i) collection->Add();
         },
         [&](int) { collection->Clear(); });

  // The form text names its controls' class as a string, so the class has to be registered before
  // the first form is read.
  RegisterClass(TBenchBox::StaticClass());
  TOwned<TForm> form;
  Report("a form of many controls freed", 1000,
         [&](int controls) {
           std::string text = "object Big: TForm\n";
           // Every control gets a name of its own, while Left repeats after 700: Box701 is placed
           // at 1.
           for (int i = 0; i < controls; ++i)
             text += "  object Box" + std::to_string(i) + ": TBenchBox\n    Left = " + std::to_string(i % 700) +
                     "\n  end\n";
           text += "end\n";
           TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
           in->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
           // Writing left the position at the end of the stream; reading has to begin at the
           // start.
           in->SetPosition(0);
           // Created without an owner, so this pointer alone decides when the form is freed, and
           // the timed reset does it.
           form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
           ReadComponentFromStream(in.get(), form.get());
         },
         [&](int) { form.reset(); });

  std::error_code ec;
  // The overload with an error code does not throw for a file system error, so a directory that
  // cannot be removed leaves the exit code at 0.
  std::filesystem::remove_all(dir, ec);
  return 0;
}
