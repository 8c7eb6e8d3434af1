#include "htx/book_pages.h"

#include <filesystem>
#include <system_error>

#include "archive/zip_library.h"
#include "base/owned_folder.h"
#include "base/path_rules.h"
#include "htx/book_format.h"
#include "htx/page_titles.h"

namespace mimkelv {

BookPagesResult ReadBookPages(const std::string& book_path, const std::string& password,
                              const std::string& temp_root) {
  BookPagesResult result;
  ZipCode code = ZipCode::kOk;
  auto reader = ZipReader::Open(book_path, &code);
  if (!reader) {
    result.reason = ZipErrorText(code);
    return result;
  }
  // A folder that only this run uses; removed with everything in it.
  const OwnedFolder work(temp_root.empty() ? std::string("/tmp") : temp_root);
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
