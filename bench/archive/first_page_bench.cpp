// Time from opening an archive of 10,000 small items to the archive window's first shown page
// (listing, extracting every working copy, the first ten rows), and the listing alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "archive/archive_window_logic.h"
#include "archive/zip_library.h"
#include "platform/console_job_runner.h"

namespace mimkelv {
namespace {

// Stub collaborators that do nothing let ArchiveWindowLogic run without a real window, dialogs or
// started programs, so the timings cover its own work. Both benchmarks read one archive built by
// Fixture, which Data creates on first use and keeps until the process ends. BM_FirstShownPage
// builds a new logic object in each iteration and calls Open, while BM_ListArchive10000 calls
// ReadArchiveListing directly. Both call Data before their timed loops, so building the archive is
// not measured.
class NullWindow : public ArchiveWindowView {
 public:
  void SetTitle(const std::string&) override {}
  void SetItemCount(const std::string&) override {}
  void SetCompressedText(const std::string&) override {}
  void SetUncompressedText(const std::string&) override {}
  // Keeps the size of the latest page only; a later call overwrites the count instead of adding to
  // it.
  void SetVisibleRows(const std::vector<std::string>& r, int) override { rows = r.size(); }
  void SetIconCell(int, const std::string&) override {}
  void SetScrollBar(bool, int, int) override {}
  void ShowBigIcon(const std::string&) override {}
  void HideBigIcon() override {}
  void SetHint(const std::string&) override {}
  void ShowWindow() override {}
  void HideWindow() override {}
  std::size_t rows = 0;
};

class NullHost : public ArchiveHost {
 public:
  void ResetMainOptions() override {}
  void HideOptionsLabel() override {}
  void ShowMainWindow(bool) override {}
  void ShowProgress(double, const std::string&) override {}
  void HideProgress() override {}
  void ShowArchiveListing() override {}
  void ShowAboutBox() override {}
};

class NullChooser : public ArchiveChooser {
 public:
  // The Picked argument is dropped, so this chooser never reports a choice.
  void Open(const Mode&, Picked) override {}
  void Close() override {}
};

class NullBooks : public HtxBooks {
 public:
  void OpenHtxBook(const std::string&, const ExtractedBook&) override {}
  int ViewerWidth() const override { return 0; }
  void ResetViewerWidth() override {}
  void OpenSizingViewer(const std::string&) override {}
  std::string WriteBookGeometry() override { return {}; }
  void OpenPictureBookWizard(bool) override {}
};

class NullDialogs : public Dialogs {
 public:
  void Message(const std::string&, const std::string&) override {}
  // Answers with the default the caller passed in, so a question cannot block the run.
  Answer Ask(const std::string&, const std::string&, Buttons, Icon, Answer d) override { return d; }
  std::optional<std::string> Input(const std::string&, const std::string&, const std::string&,
                                   bool) override {
    return std::nullopt;
  }
  std::optional<Rgb> ChooseColor(Rgb) override { return std::nullopt; }
};

class NullShell : public Shell {
 public:
  bool OpenDocument(const std::string&) override { return true; }
  bool StartProgram(const std::string&, const std::vector<std::string>&) override { return true; }
  void OpenTextEditor(const std::string&) override {}
  void OpenHelp(const std::string&) override {}
};

class NullProgram : public ProgramControl {
 public:
  void EndProgramNow() override {}
  void ExitProgram() override {}
};

struct Fixture {
  std::filesystem::path root;
  // The folder name is fixed, so anything an interrupted run left there is removed before
  // building.
  Fixture() {
    root = std::filesystem::temp_directory_path() / "mimkelv-archive-bench";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "src");
    std::filesystem::create_directories(root / "work");
    std::vector<std::string> files;
    for (int i = 0; i < 10000; ++i) {
      const auto p = root / "src" / ("item" + std::to_string(i) + ".txt");
      // The temporary stream is destroyed at the end of the statement, which flushes and closes
      // the file before ZipAdd reads it.
      std::ofstream(p) << "small item number " << i << " with a little text in it\n";
      files.push_back(p.string());
    }
    ZipAdd((root / "big.zip").string(), files, {});
    // The sources are needed only for packing; afterwards the root holds the archive and the work
    // folder.
    std::filesystem::remove_all(root / "src");
  }
  ~Fixture() { std::filesystem::remove_all(root); }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_FirstShownPage(benchmark::State& st) {
  Fixture& f = Data();
  AppState state;
  state.SelectedDir = f.root.string();
  state.SelectedName = "big.zip";
  state.WorkDir = (f.root / "work").string();
  state.TempDir = state.WorkDir;  // opened from the main window: copies go to TempDir
  state.NoCommandFile = 1;
  NullWindow window;
  NullHost host;
  NullDialogs dialogs;
  NullShell shell;
  NullProgram program;
  NullChooser chooser;
  NullBooks books;
  // Arg(0) makes this true and empties the work folder before every opening. Arg(1) leaves it
  // alone, so each iteration meets whatever files the one before it left there.
  const bool fresh = st.range(0) == 0;
  for (auto _ : st) {
    if (fresh) {
      // Deleting and recreating the folder happens with the clock stopped, so only the opening
      // counts.
      st.PauseTiming();
      std::filesystem::remove_all(f.root / "work");
      std::filesystem::create_directories(f.root / "work");
      st.ResumeTiming();
    }
    // Declared before logic, so it is destroyed after it. Constructing and destroying both falls
    // within the measured time.
    ConsoleJobRunner jobs;
    ArchiveWindowLogic logic(state, window, host, dialogs, shell, program, chooser, books, jobs);
    benchmark::DoNotOptimize(logic.Open());
  }
  // The window outlives the loop, so this reports the page size last set, not a sum over the
  // iterations.
  st.counters["rows_shown"] = static_cast<double>(window.rows);
}
// 0: an empty WorkDir (the usual case); 1: working copies of an earlier opening are replaced.
BENCHMARK(BM_FirstShownPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Sets only the folder and name of the archive, with no work folder, since nothing is extracted
// here.
void BM_ListArchive10000(benchmark::State& st) {
  Fixture& f = Data();
  AppState state;
  state.SelectedDir = f.root.string();
  state.SelectedName = "big.zip";
  for (auto _ : st) {
    // The outcome is local to the iteration, so freeing its rows is timed along with reading them.
    ListingOutcome out = ReadArchiveListing(state);
    benchmark::DoNotOptimize(out.rows.data());
  }
}
BENCHMARK(BM_ListArchive10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mimkelv

BENCHMARK_MAIN();
