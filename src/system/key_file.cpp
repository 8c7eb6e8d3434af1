/*
 * Parses and edits text in the key-file syntax and keeps no state between calls. Lines cuts the
 * text, ParseKeyFile sorts the pieces into groups, and FindValue picks one value with its escapes
 * still in place for UnescapeValue or SplitList. WithDefaultApplication works on the lines rather
 * than the parsed groups, so that comments and unknown lines survive, yet it follows the same
 * first-match rules as FindValue. The internal helpers return views into the caller's text, which
 * must outlive them.
 */
#include "system/key_file.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace mimkelv {
namespace {

constexpr char kDefaults[] = "Default Applications";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // A carriage return is dropped at the end only, so text with CRLF line ends parses like any
  // other.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // Nothing after a final newline counts as a line: "a\n" gives one item, "a\n\nb" gives three
  // with an empty one in the middle.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// "[name]" gives name.
std::optional<std::string_view> GroupHeader(std::string_view line) {
  line = Trim(line);
  // The length test comes first because front and back need a non-empty line. "[]" passes and
  // gives an empty name.
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return line.substr(1, line.size() - 2);
}

std::optional<std::pair<std::string_view, std::string_view>> KeyValue(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view key = Trim(line.substr(0, eq));
  // ParseKeyFile drops comments before it gets here, but WithDefaultApplication passes unfiltered
  // lines, and a commented-out "#type=id" must not count as the type's entry.
  if (key.empty() || key.front() == '#') return std::nullopt;
  return std::pair{key, Trim(line.substr(eq + 1))};
}

}  // namespace

std::vector<KeyFileGroup> ParseKeyFile(std::string_view text) {
  std::vector<KeyFileGroup> groups;
  for (std::string_view line : Lines(text)) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() == '#') continue;
    if (const auto name = GroupHeader(t)) {
      groups.push_back({std::string(*name), {}});
      continue;
    }
    // Entries before the first header belong to no group and are dropped.
    if (groups.empty()) continue;
    if (const auto kv = KeyValue(t)) {
      groups.back().entries.emplace_back(std::string(kv->first), std::string(kv->second));
    }
  }
  return groups;
}

std::optional<std::string> FindValue(const std::vector<KeyFileGroup>& groups,
                                     std::string_view group, std::string_view key) {
  for (const KeyFileGroup& g : groups) {
    if (g.name != group) continue;
    for (const auto& [k, v] : g.entries) {
      if (k == key) return v;
    }
    // The search ends with the first group of that name even when the key is absent, so a later
    // group of the same name has no effect.
    return std::nullopt;
  }
  return std::nullopt;
}

std::string EscapeValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // Parsing trims values, so a leading blank survives only in escaped form: " a b" is written
      // as "\sa b".
      case ' ': out += i == 0 ? "\\s" : " "; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      default:  // "\;" inside lists and unknown escapes keep both characters
        out += '\\';
        out += value[i];
    }
  }
  return out;
}

std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> out;
  std::string item;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Only an escaped separator is undone here; "x\;y;z" gives "x;y" and "z".
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
      item += ';';
      ++i;
    } else if (value[i] == ';') {
      if (!item.empty()) out.push_back(item);
      item.clear();
    } else {
      item += value[i];
    }
  }
  if (!item.empty()) out.push_back(item);
  return out;
}

std::string QuoteExecArgument(std::string_view argument) {
  // Plain arguments stay bare: simple readers of Exec (xdg-mime among them) take the first word.
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  // An empty argument has to take the quoted path, because written bare it would vanish between
  // its neighbours. "50%" stays bare as "50%%", while "a $b" is quoted and its dollar sign gets a
  // backslash.
  if (!argument.empty() && argument.find_first_of(kReserved) == std::string_view::npos) {
    std::string out;
    for (const char c : argument) out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
  }
  std::string out = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '%') {
      out += "%%";
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::optional<std::vector<std::string>> SplitExec(std::string_view exec) {
  std::vector<std::string> args;
  std::string arg;
  // Tells an empty quoted argument from no argument: a "" b gives three items, and a run of blanks
  // gives none.
  bool in_arg = false;
  bool quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      // The backslash is tested before the closing quote, so an escaped quote becomes part of the
      // argument instead of ending it. Outside quotes a backslash is an ordinary character.
      if (c == '\\' && i + 1 < exec.size()) {
        arg += exec[++i];
      } else if (c == '"') {
        quoted = false;
      } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
        arg += '%';
        ++i;
      } else {
        arg += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t') {
      if (in_arg) args.push_back(arg);
      arg.clear();
      in_arg = false;
      continue;
    }
    in_arg = true;
    if (c == '"') {
      quoted = true;
    } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      arg += '%';
      ++i;
    } else {
      arg += c;
    }
  }
  if (quoted) return std::nullopt;
  if (in_arg) args.push_back(arg);
  return args;
}

std::string WithDefaultApplication(std::string_view text, std::string_view type,
                                   std::string_view id) {
  std::vector<std::string_view> lines = Lines(text);
  std::vector<std::string> ids{std::string(id)};
  for (const std::string& old : DefaultApplications(text, type)) {
    // The new id is left out here so that it appears once: with "a;b;" stored and b chosen, the
    // line becomes "type=b;a;".
    if (old != id) ids.push_back(old);
  }
  std::string line = std::string(type) + "=";
  for (const std::string& i : ids) line += i + ";";

  std::vector<std::string> out;
  bool in_defaults = false;
  bool seen_group = false;
  bool done = false;
  std::size_t insert_at = 0;  // after the last entry of the group
  for (std::string_view l : lines) {
    if (const auto name = GroupHeader(l)) {
      // Only the first defaults group is edited, since FindValue reads no later one.
      in_defaults = *name == kDefaults && !seen_group;
      if (in_defaults) {
        seen_group = true;
        insert_at = out.size() + 1;
      }
    } else if (in_defaults && !done) {
      const auto kv = KeyValue(l);
      // The first line for the type is replaced in place; later duplicates are copied unchanged,
      // as FindValue never reaches them.
      if (kv && kv->first == type) {
        out.push_back(line);
        done = true;
        continue;
      }
      // The current line is not in out yet, hence the one added. Blank lines do not move the mark,
      // so a new entry lands before the gap that separates the next group.
      if (!Trim(l).empty()) insert_at = out.size() + 1;
    }
    out.emplace_back(l);
  }
  if (!done && seen_group) {
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(insert_at), line);
  } else if (!done) {
    if (!out.empty() && !Trim(out.back()).empty()) out.emplace_back();
    out.push_back(std::string("[") + kDefaults + "]");
    out.push_back(line);
  }
  std::string result;
  for (const std::string& l : out) result += l + "\n";
  return result;
}

std::vector<std::string> DefaultApplications(std::string_view text, std::string_view type) {
  const auto groups = ParseKeyFile(text);
  const auto value = FindValue(groups, kDefaults, type);
  return value ? SplitList(*value) : std::vector<std::string>{};
}

std::optional<std::string> ReadBoundedFile(const std::string& path, std::size_t max_bytes) {
  struct stat st{};
  // Checking for a regular file before opening keeps the read from blocking on a pipe, and the
  // size is checked before any memory is reserved for it.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<std::size_t>(st.st_size) > max_bytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  text.resize(static_cast<std::size_t>(st.st_size));
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // The file may have shrunk since its size was taken, so the text is cut to the bytes that were
  // really read.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace mimkelv
