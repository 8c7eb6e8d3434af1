/*
 * Turns the flags of a decoded attachment into at most two warnings, the delimiter's first; the
 * list is empty when neither applies.
 */
#include "decode/decoded_file_warnings.h"

namespace mimkelv {

std::vector<DecodeWarning> WarningsOfDecodedFile(const decenc::Attachment& a,
                                                 const std::string& placed_name) {
  std::vector<DecodeWarning> out;
  // Input that was cut gets no delimiter warning.
  if (!a.terminated && !a.input_cut && a.encoding == decenc::Encoding::kBase64) {
    out.emplace_back(WarningKind::kCloseDelimiterMissing, placed_name);
  }
  if (!a.name_charset.empty()) {
    out.emplace_back(WarningKind::kUnknownNameCharset, placed_name, a.name_charset);
  }
  return out;
}

}  // namespace mimkelv
