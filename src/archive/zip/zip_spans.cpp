#include "archive/zip/zip_spans.h"

#include <algorithm>

#include "archive/zip/zip_directory.h"
#include "archive/zip/zip_paths.h"

namespace mimkelv {
namespace {

struct Span {
  std::uint64_t start, end;
  std::size_t index;
};

// Marks every item whose span starts inside one before it, both of them, and every item that
// reaches past the data.
void MarkOverlaps(std::vector<Span> spans, ZipSpans* out) {
  out->overlapping.assign(spans.size(), false);
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.start < b.start; });
  std::uint64_t reach = 0;
  std::size_t reacher = 0;
  for (const Span& s : spans) {
    if (s.start < reach) out->overlapping[s.index] = out->overlapping[reacher] = true;
    if (s.end > out->data_end) out->overlapping[s.index] = true;
    if (s.end > reach) {
      reach = s.end;
      reacher = s.index;
    }
  }
}

}  // namespace

ZipSpans FindZipSpans(const std::string& path, std::int64_t count) {
  ZipSpans out;
  ZipDirectory::Status status;
  auto dir = ZipDirectory::Open(path, &status);
  if (!dir) return out;
  std::vector<Span> spans;
  ZipDirectoryEntry e;
  while ((status = dir->Next(&e)) == ZipDirectory::Status::kOk) {
    out.versions_needed.push_back(e.version_needed);
    // Local header, name and data; the data of an item never reaches into another's.
    const std::uint64_t end =
        SaturatingAdd(e.local_offset, SaturatingAdd(30 + e.raw_name.size(), e.compressed_size));
    spans.push_back({e.local_offset, end, spans.size()});
  }
  if (status != ZipDirectory::Status::kEnd || static_cast<std::int64_t>(spans.size()) != count)
    return out;
  out.broken = false;
  out.data_end = dir->DirectoryOffset();
  out.local_offsets.resize(spans.size());
  for (const Span& s : spans) out.local_offsets[s.index] = s.start;
  MarkOverlaps(std::move(spans), &out);
  return out;
}

}  // namespace mimkelv
