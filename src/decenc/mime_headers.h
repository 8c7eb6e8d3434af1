// MIME header values: a main value with parameters (RFC 2045, RFC 2231 extended and continued
// parameters) and RFC 2047 encoded words, all given as UTF-8.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace mimkelv::decenc {

struct HeaderValue {
  std::string value;                          // lower-cased, e.g. "multipart/mixed"
  std::map<std::string, std::string> params;  // lower-cased name -> UTF-8 value
  std::string Param(const std::string& name) const {
    const auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
  }
};

HeaderValue ParseHeaderValue(std::string_view raw);

// Decodes RFC 2047 encoded words (B and Q, adjacent words joined); other bytes are read as
// GuessToUtf8 reads them.
std::string DecodeEncodedWords(std::string_view text);

}  // namespace mimkelv::decenc
