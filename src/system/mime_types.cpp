/*
 * Looks up the MIME type of an extension in the glob lists of the MIME folders, and builds the
 * name, XML package and path for a type of its own. The lookup takes folders in the caller's order
 * and stops at the first with a match, so weights are compared within one folder only. A package
 * takes effect in the lookup only after the database has been rebuilt, because the lookup reads
 * the generated "globs2" and not the packages.
 */
#include "system/mime_types.h"

#include <cstdlib>

#include "base/path_rules.h"
#include "base/text.h"
#include "system/key_file.h"
#include "system/run_program.h"

namespace mimkelv {
namespace {

// In bytes, 16 MiB; a larger list is treated like an absent one and its folder is skipped.
constexpr std::size_t kGlobsLimit = 16 << 20;

std::string XmlEscaped(std::string_view s) {
  std::string out;
  for (const char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool TypeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.' || c == '_';
}

}  // namespace

std::optional<std::string> KnownTypeForExtension(const std::vector<std::string>& mime_dirs,
                                                 std::string_view extension) {
  const std::string glob = "*." + std::string(extension);
  for (const std::string& dir : mime_dirs) {
    const auto text = ReadBoundedFile(JoinPath(dir, "globs2"), kGlobsLimit);
    if (!text) continue;
    std::optional<std::string> best;
    // Starts below zero so that a weight of 0 still counts. On equal weights the earlier line
    // wins, because only a greater weight replaces the best.
    long best_weight = -1;
    std::size_t start = 0;
    while (start < text->size()) {
      std::size_t end = text->find('\n', start);
      if (end == std::string::npos) end = text->size();
      const std::string_view line(text->data() + start, end - start);
      start = end + 1;
      if (line.empty() || line.front() == '#') continue;
      // weight:type:glob[:flags[:...]]
      const std::size_t a = line.find(':');
      // In "60:text/x-foo:*.C:cs" the colons found are at 2, 13 and 17, giving the type
      // "text/x-foo", the pattern "*.C" and the flags "cs". A line with fewer than two colons is
      // skipped.
      const std::size_t b = a == std::string_view::npos ? a : line.find(':', a + 1);
      if (b == std::string_view::npos) continue;
      const std::size_t c = line.find(':', b + 1);
      const std::string_view type = line.substr(a + 1, b - a - 1);
      const std::string_view pattern =
          line.substr(b + 1, c == std::string_view::npos ? std::string_view::npos : c - b - 1);
      const std::string_view flags =
          c == std::string_view::npos ? std::string_view() : line.substr(c + 1);
      const bool case_sensitive = flags.find("cs") != std::string_view::npos;
      const bool same = case_sensitive ? pattern == glob : EqualsNoCase(pattern, glob);
      if (!same || !ValidTypeName(type)) continue;
      const long weight = std::strtol(std::string(line.substr(0, a)).c_str(), nullptr, 10);
      if (weight > best_weight) {
        best_weight = weight;
        best = std::string(type);
      }
    }
    // A match here hides the folders after it, whatever weights they hold.
    if (best) return best;
  }
  return std::nullopt;
}

std::string NewTypeName(std::string_view extension) {
  return "application/x-mimkelv-" + ToLowerAscii(extension);
}

std::string MimePackageXml(std::string_view type, std::string_view extension) {
  // Escaping comes after upper-casing in the comment below; the other way round would turn "&amp;"
  // into "&AMP;", which XML does not know. For "abc" the comment reads "ABC file" and the glob
  // "*.abc".
  const std::string t = XmlEscaped(type);
  const std::string e = XmlEscaped(extension);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + t + "\">\n"
         "    <comment>" + XmlEscaped(Upper(extension)) + " file</comment>\n"
         "    <glob pattern=\"*." + e + "\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string MimePackagePath(const std::string& mime_dir, std::string_view extension) {
  // The name depends on the lower-cased extension alone, so "ABC" and "abc" share one package
  // file, just as they share one type name.
  return JoinPath(mime_dir, "packages/mimkelv-" + ToLowerAscii(extension) + ".xml");
}

std::string TypeIconName(std::string_view type) {
  std::string name(type);
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  return name;
}

bool ValidTypeName(std::string_view type) {
  const std::size_t slash = type.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == type.size()) return false;
  if (type.size() > 127) return false;
  for (std::size_t i = 0; i < type.size(); ++i) {
    // TypeChar does not accept "/", so a second slash anywhere is refused.
    if (i != slash && !TypeChar(type[i])) return false;
  }
  return true;
}

bool RunUpdateMimeDatabase(const std::string& mime_dir) {
  // Has the signature of MimeDatabaseUpdate, so it can be passed to SetAssociation as it is.
  return RunProgram({"update-mime-database", mime_dir}) == 0;
}

}  // namespace mimkelv
