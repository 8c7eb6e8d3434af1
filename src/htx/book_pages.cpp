#include "htx/book_pages.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "archive/zip_library.h"
#include "base/path_rules.h"
#include "htx/book_format.h"
#include "htx/page_titles.h"

namespace mimkelv {
namespace {

// A folder that only this run uses; removed with everything in it.
class WorkFolder {
 public:
  explicit WorkFolder(const std::string& root) {
    std::string tmpl = JoinPath(root.empty() ? std::string("/tmp") : root, ".mimkelv-htx-XXXXXX");
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~WorkFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

BookPagesResult ReadBookPages(const std::string& book_path, const std::string& password,
                              const std::string& temp_root) {
  BookPagesResult result;
  ZipCode code = ZipCode::kOk;
  auto reader = ZipReader::Open(book_path, &code);
  if (!reader) {
    result.reason = ZipErrorText(code);
    return result;
  }
  WorkFolder work(temp_root);
  if (work.path().empty()) {
    result.reason = ZipErrorText(ZipCode::kWriteFailed);
    return result;
  }
  std::vector<std::string> files;
  const std::int64_t n = reader->Count();
  for (std::int64_t i = 0; i < n; ++i) {
    ZipItemInfo info;
    if (reader->ItemByIndex(i, &info) != ZipCode::kOk) continue;
    const std::string name = ZipItemFileName(info.name);
    // Only the pages are needed for their titles.
    if (name.empty() || !IsPageName(name)) continue;
    std::string written;
    code = reader->ExtractIndex(i, work.path(), password, &written);
    if (code == ZipCode::kPasswordNeeded || code == ZipCode::kWrongPassword) {
      result.reason = ZipErrorText(code);
      return result;
    }
    if (code == ZipCode::kOk && !written.empty()) {
      files.push_back(written);
    } else {
      result.skipped.push_back({info.name, ZipErrorText(code)});
    }
  }
  const Book book = MakeBook(files);
  for (const std::string& page : book.BookPages) {
    const ContentsRow row = ContentsRowFor(page);
    result.pages.push_back({row.file_name, row.title_text.substr(2)});
  }
  result.ok = true;
  return result;
}

}  // namespace mimkelv
