// The book viewer's logic on a book of 1,000 pages: the contents listing (every page's title
// read from its head) and making the book's page order; the link finder on a page of 5,000
// links. The pages are those of HTX_BENCH_PAGES (book_peers.sh extracts its book there), else a
// book made here the same way.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "htx/book_format.h"
#include "htx/link_finder.h"
#include "htx/page_titles.h"
#include "platform/console_job_runner.h"
#include "platform/dialogs.h"
#include "platform/form_view.h"

namespace mimkelv {
namespace {

namespace fs = std::filesystem;

struct Pages {
  fs::path dir;
  bool own = false;
  std::vector<std::string> files;
  Pages() {
    if (const char* given = std::getenv("HTX_BENCH_PAGES")) {
      dir = given;
    } else {
      own = true;
      dir = fs::temp_directory_path() / "mimkelv-htx-bench";
      fs::remove_all(dir);
      fs::create_directories(dir);
      for (int i = 1; i <= 1000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.htm", i);
        std::ofstream(dir / name) << "<html>\n<head>\n<title>Page " << i
                                  << " of the trip</title>\n</head>\n<body>\n<p>"
                                  << std::string(2000, 'x') << "</p>\n<img src=\"p" << (i % 200)
                                  << ".jpg\">\n</body>\n</html>\n";
      }
      for (int i = 0; i < 5000; ++i) std::ofstream(dir / ("p" + std::to_string(i) + ".jpg")) << "x";
      std::ofstream links(dir / "links.htm");
      links << "<html><head><title>Links</title></head><body>\n";
      for (int i = 0; i < 5000; ++i)
        links << "<p><a href=\"page" << i << ".htm\">page " << i << "</a> <img src=\"p" << i
              << ".jpg\" alt=\"picture\"></p>\n";
      links << "</body></html>\n";
    }
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().string());
  }
  ~Pages() {
    std::error_code ec;
    if (own) fs::remove_all(dir, ec);
  }
};

Pages& Data() {
  static Pages p;
  return p;
}

// BuildContents as the viewer runs it: the book's pages in book order, then every title.
void BM_ContentsListing(benchmark::State& st) {
  const Book book = MakeBook(Data().files);
  for (auto _ : st) {
    auto rows = BuildContents(book.BookPages);
    benchmark::DoNotOptimize(rows.data());
  }
  st.counters["pages"] = static_cast<double>(book.BookPages.size());
}
BENCHMARK(BM_ContentsListing)->Unit(benchmark::kMillisecond);

class NullView : public FormView {
 public:
  std::string Text(std::string_view) const override { return {}; }
  void SetText(std::string_view, const std::string&) override {}
  bool Visible(std::string_view) const override { return true; }
  void SetVisible(std::string_view, bool) override {}
  bool Checked(std::string_view) const override { return false; }
  void SetChecked(std::string_view, bool) override {}
  int Left(std::string_view) const override { return 0; }
  int Top(std::string_view) const override { return 0; }
  void Move(std::string_view, int, int) override {}
  void SetWidth(std::string_view, int) override {}
  void SetForeColor(std::string_view, Rgb) override {}
  void SetBackColor(std::string_view, Rgb) override {}
  std::string Path(std::string_view) const override { return {}; }
  void SetPath(std::string_view, const std::string&) override {}
  void SetFocus(std::string_view) override {}
  void SetEnabled(std::string_view, bool) override {}
  std::vector<std::string> Items(std::string_view) const override { return {}; }
  void AddItem(std::string_view, const std::string&) override { ++items; }
  void ClearItems(std::string_view) override {}
  long items = 0;
};

class NullDialogs : public Dialogs {
 public:
  void Message(const std::string&, const std::string&) override {}
  Answer Ask(const std::string&, const std::string&, Buttons, Icon, Answer d) override { return d; }
  std::optional<std::string> Input(const std::string&, const std::string&, const std::string&,
                                   bool) override {
    return std::nullopt;
  }
  std::optional<Rgb> ChooseColor(Rgb) override { return std::nullopt; }
};

// A picked page of 5,000 links (10,000 values: a missing page and a picture in each paragraph),
// each looked up in the directory, as the chooser's panel does it.
void BM_LinkFinder5000(benchmark::State& st) {
  const std::string page = (Data().dir / "links.htm").string();
  NullView view;
  NullDialogs dialogs;
  ConsoleJobRunner jobs;
  for (auto _ : st) {
    LinkFinder finder(view, dialogs, {}, jobs);
    finder.Clear();
    finder.FindPageLinks(page);
    benchmark::DoNotOptimize(view.items);
  }
  st.counters["offered"] = static_cast<double>(view.items) / static_cast<double>(st.iterations());
}
BENCHMARK(BM_LinkFinder5000)->Unit(benchmark::kMillisecond);

// Only the reading of the values, for comparison with an HTML parser collecting the same.
void BM_LinkValues5000(benchmark::State& st) {
  std::ifstream in(Data().dir / "links.htm", std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : st) {
    auto values = LinkValuesInHtml(html);
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_LinkValues5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mimkelv

BENCHMARK_MAIN();
