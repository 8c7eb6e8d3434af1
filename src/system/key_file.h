// The key-file syntax that desktop entries and mimeapps.list share: groups, keys, escaped values,
// lists, and the quoting of an Exec line. Files from outside are read with a size bound, and a
// value written here can never start a new line or a new argument.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mimkelv {

struct KeyFileGroup {
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;  // key, raw (escaped) value
};

// Groups in order; comments, blank lines and lines that are neither are skipped.
std::vector<KeyFileGroup> ParseKeyFile(std::string_view text);
// The raw value of key in the first group called group.
std::optional<std::string> FindValue(const std::vector<KeyFileGroup>& groups,
                                     std::string_view group, std::string_view key);

// A string value: backslash, line breaks and tabs escaped, a leading blank as "\s".
std::string EscapeValue(std::string_view value);
std::string UnescapeValue(std::string_view value);
// The items of a ";"-separated list value; empty items dropped.
std::vector<std::string> SplitList(std::string_view value);

// One Exec argument that stays one literal argument whatever it contains: '%' doubled, and when
// it holds a reserved character, in double quotes with '"', '`', '$' and '\' escaped. Escape the
// whole line afterwards.
std::string QuoteExecArgument(std::string_view argument);
// The arguments of an unescaped Exec line ("%%" gives "%", field codes such as "%f" stay);
// nullopt when a quote is not closed.
std::optional<std::vector<std::string>> SplitExec(std::string_view exec);

// The mimeapps.list text with the default for type set to id: id first on that type's line in
// "[Default Applications]" (earlier choices follow it), every other line kept as it was.
std::string WithDefaultApplication(std::string_view text, std::string_view type,
                                   std::string_view id);
// The ids a mimeapps.list text names as defaults for type, in order.
std::vector<std::string> DefaultApplications(std::string_view text, std::string_view type);

// The whole file when it is a readable regular file of at most max_bytes.
std::optional<std::string> ReadBoundedFile(const std::string& path, std::size_t max_bytes);
inline constexpr std::size_t kKeyFileLimit = 1 << 20;

}  // namespace mimkelv
