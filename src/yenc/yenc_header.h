// Finding a yEnc posting's target name, the producing newsreader and where its data begins.
#pragma once

#include <cstdint>
#include <string>

namespace mimkelv {

struct YencHeader {
  bool found = false;             // a line beginning "=ybegi" was seen
  std::string target_name;        // the text after the last "=" of that line, as written
  bool newsreader = false;        // the headers name a program that doubles line-start dots
  std::uint64_t data_start = 0;   // offset of the first data byte
  std::uint64_t line_length = 0;  // the "line=" value of the "=ybegin" line; 0 when unusable
  std::uint64_t file_size = 0;
  bool readable = false;
};

// Reads the posting line by line (CR LF, LF or CR ends a line) up to the "=ybegin" line and the
// "=ypart" line right after it. Memory stays bounded whatever the file holds.
YencHeader ScanYencHeader(const std::string& path);

// The newsreader mark of one header line.
bool IsNewsreaderMark(const std::string& line);

// The "line=" value of an "=ybegin" line: a whole positive number among the keywords before
// "name=" (the name comes last and may hold any text); 0 when there is none.
std::uint64_t YencLineLength(const std::string& ybegin_line);

// The target name of an "=ybegin" line: after its last "=" (a final "=" does not count), less
// two trailing blanks.
std::string YencTargetName(const std::string& ybegin_line);

}  // namespace mimkelv
