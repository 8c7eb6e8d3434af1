// The MIME type of an extension, as shared-mime-info knows it or as this program defines it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mimkelv {

// The type whose glob is exactly "*." & extension in the first of mime_dirs that has one (the
// highest weight there); globs match without regard to case unless marked case-sensitive.
std::optional<std::string> KnownTypeForExtension(const std::vector<std::string>& mime_dirs,
                                                 std::string_view extension);

// "application/x-mimkelv-" & extension, for an extension no type knows.
std::string NewTypeName(std::string_view extension);

// A shared-mime-info package that defines type with the one glob "*." & extension.
std::string MimePackageXml(std::string_view type, std::string_view extension);
// Where that package lives below the user's mime folder ("packages/mimkelv-<ext>.xml").
std::string MimePackagePath(const std::string& mime_dir, std::string_view extension);

// The icon name of a type in an icon theme: "/" becomes "-".
std::string TypeIconName(std::string_view type);

// A type name as the type rules allow: "top/sub" of letters, digits and "+-._".
bool ValidTypeName(std::string_view type);

// Rebuilds the user's MIME database in mime_dir with update-mime-database.
bool RunUpdateMimeDatabase(const std::string& mime_dir);

}  // namespace mimkelv
