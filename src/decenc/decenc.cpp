/*
 * Offers the decode and encode operations as plain calls returning int. GetNumFilesToDecode scans
 * a file and stores the names found, which GetEncodedFile then reads by index, while
 * GetUniqueFileName records the names it gives out. These three share process-wide state under
 * g_mutex, and a new count resets it. DecodeFile uses none of that state: it scans the path again
 * and matches the caller's names to attachments by position.
 */
#include "decenc/decenc.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include "base/file_ops.h"
#include "decenc/decoder.h"
#include "decenc/encoder.h"
#include "decenc/names.h"
#include "decenc/scanner.h"

namespace mimkelv {
namespace {

// The names of the last GetNumFilesToDecode, for the GetEncodedFile calls that follow it.
std::mutex g_mutex;
std::vector<std::string> g_names;
// Names GetUniqueFileName handed out since then: two attachments of one name get two names.
std::set<std::string> g_handed_out;

// A name of 255 bytes is left alone; one of 256 goes through PlainName again.
void FitBuffer(std::string& buffer) {
  if (buffer.size() >= kNameBufferSize) buffer = decenc::PlainName(buffer);
}

// Empty entries are kept so that positions still match attachment indexes: "a;;b" gives "a", "",
// "b", and "a;" gives "a" and "".
std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= names.size()) {
    const auto semi = names.find(';', start);
    const auto end = semi == std::string::npos ? names.size() : semi;
    out.push_back(names.substr(start, end - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return out;
}

std::string CurrentDirectory() {
  std::error_code ec;
  const std::string dir = std::filesystem::current_path(ec).string();
  return ec ? std::string(".") : dir;
}

}  // namespace

int GetNumFilesToDecode(const std::string& path) {
  // The scan runs before the lock is taken, so a long one does not hold up the other calls. The
  // old names are cleared even if it fails, which makes later GetEncodedFile calls return 0.
  const auto found = decenc::ScanFile(path);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_names.clear();
  g_handed_out.clear();
  if (!found) return 0;
  for (const auto& a : *found) g_names.push_back(a.name);
  return static_cast<int>(g_names.size());
}

int GetEncodedFile(std::string& buffer, int index) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= g_names.size()) {
    buffer.clear();
    return 0;
  }
  buffer = g_names[static_cast<std::size_t>(index)];
  FitBuffer(buffer);
  return 1;
}

int GetUniqueFileName(std::string& buffer) {
  std::string name = decenc::PlainName(buffer);
  if (name.empty()) name = decenc::MadeName(1, "");
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto dot = name.rfind('.');
  // A dot in first position does not start an extension: ".profile" becomes ".profile(2)", whereas
  // "a.txt" becomes "a(2).txt".
  const bool has_ext = dot != std::string::npos && dot > 0;
  const std::string stem = has_ext ? name.substr(0, dot) : name;
  const std::string ext = has_ext ? name.substr(dot) : std::string();
  std::string candidate = name;
  for (int i = 2; FileExists(candidate) || g_handed_out.count(candidate) > 0; ++i)
    candidate = stem + "(" + std::to_string(i) + ")" + ext;
  buffer = candidate;
  FitBuffer(buffer);
  // Recorded after FitBuffer, so the set holds the name the caller actually received.
  g_handed_out.insert(buffer);
  return 1;
}

int DecodeFile(const std::string& path, const std::string& names, int /*flags*/) {
  FileSource source(path);
  if (!source.ok()) return 0;
  const auto found = decenc::Scan(source);
  if (!found || found->empty()) return 0;
  const std::vector<std::string> given = SplitNames(names);
  const std::string dir = CurrentDirectory();
  bool all_ok = true;
  for (std::size_t i = 0; i < found->size(); ++i) {
    const decenc::Attachment& a = (*found)[i];
    std::string name = i < given.size() ? decenc::PlainName(given[i]) : std::string();
    if (name.empty()) name = a.name;
    const auto written = decenc::DecodeAttachmentToFile(source, a, dir, name);
    // A failed attachment lowers the result but does not stop the loop; the ones after it are
    // still decoded.
    if (written.status != decenc::DecodeStatus::kOk) all_ok = false;
  }
  return all_ok ? 1 : 0;
}

int EncodeFile(const std::string& source, const std::string& output, int kind, int /*flags*/) {
  // The range check must precede the cast, as EncodeKind has values only for 1 to 4.
  if (kind < 1 || kind > 4) return 0;
  return decenc::EncodeToFile(static_cast<decenc::EncodeKind>(kind), source, output, true, nullptr)
             ? 1
             : 0;
}

}  // namespace mimkelv
