// The keyword lines of a yEnc posting: its target name, the producing newsreader, where its data
// begins, and a part's number. One bounded line reader serves the decoder and the merge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/byte_source.h"

namespace mimkelv {

// The numbers of a part of a multi-part posting: "=ybegin part= total= size=" and
// "=ypart begin= end=" (byte positions from 1, both ends included).
struct YencPartFields {
  std::optional<std::uint64_t> part;
  std::optional<std::uint64_t> total;
  std::optional<std::uint64_t> size;
  std::optional<std::uint64_t> begin;
  std::optional<std::uint64_t> end;
};

struct YencHeader {
  bool found = false;             // a line beginning "=ybegi" was seen
  std::string target_name;        // the text after the last "=" of that line, as written
  bool newsreader = false;        // the headers name a program that doubles line-start dots
  std::uint64_t data_start = 0;   // offset of the first data byte
  std::uint64_t line_length = 0;  // the "line=" value of the "=ybegin" line; 0 when unusable
  // The "size=" value of the "=ybegin" line: the whole file's size, for a part too.
  std::optional<std::uint64_t> declared_size;
  bool part = false;  // the "=ybegin" line has "part=": one part of a split posting
  std::uint64_t file_size = 0;
  bool readable = false;
  YencPartFields fields;
};

// Reads the posting line by line (CR LF, LF or CR ends a line) up to the "=ybegin" line and the
// "=ypart" line right after it. Memory stays bounded whatever the file holds.
YencHeader ScanYencHeader(const std::string& path);
// The same over a source, looking no further than window bytes for the "=ybegin" line.
YencHeader ScanYencHeader(ByteSource& source, std::uint64_t window = UINT64_MAX);


// The part number of one yEnc part file: the digits after "=ybegin part=" on the line before its
// first "=ypart begin" line; nullopt when the file has no such line.
std::optional<std::string> YencPartNumber(const std::string& path);

// The bytes before a part's first data byte: its lines up to and including "=ybegin" (and an
// "=ypart" line right after it), with the line ends the file really has; the file's size when
// it has no "=ybegin" line.
std::int64_t FindYencDataStart(const std::string& path);

// The newsreader mark of one header line.
bool IsNewsreaderMark(const std::string& line);

// The "line=" value of an "=ybegin" line: a whole positive number among the keywords before
// "name=" (the name comes last and may hold any text); 0 when there is none.
std::uint64_t YencLineLength(const std::string& ybegin_line);

// The whole number after a keyword such as "size=" among those before "name="; nullopt when it
// is missing or not a number.
std::optional<std::uint64_t> YencKeywordNumber(const std::string& ybegin_line,
                                               std::string_view keyword);

// The target name of an "=ybegin" line: after its last "=" (a final "=" does not count), less
// two trailing blanks.
std::string YencTargetName(const std::string& ybegin_line);

}  // namespace mimkelv
