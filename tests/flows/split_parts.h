// Split postings made by other tools: uuenview's UUE, XXE and yEnc parts and mpack's
// message/partial parts of one file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "flows/flow_support.h"
#include "support/temp_dir.h"

namespace mimkelv::testing::flows {

// A tool that cuts a file into the parts of a split posting.
struct PartMaker {
  const char* name;
  const char* program;
  std::vector<std::string> argv;  // "{in}": the file, "{dir}": where the parts go
  bool parts_are_messages;        // each part has headers of its own (message/partial)
};

inline void PrintTo(const PartMaker& m, std::ostream* os) { *os << m.name; }

inline const PartMaker kPartMakers[] = {
    {"UuenviewUue", "uuenview", {"uuenview", "-u", "-200", "-od", "{dir}", "{in}"}, false},
    {"UuenviewXxe", "uuenview", {"uuenview", "-x", "-200", "-od", "{dir}", "{in}"}, false},
    {"UuenviewYenc", "uuenview", {"uuenview", "-y", "-200", "-od", "{dir}", "{in}"}, false},
    {"MpackPartial",
     "mpack",
     {"mpack", "-s", "Holiday", "-m", "20000", "-o", "{dir}/mp", "{in}"},
     true},
};

// 60000 bytes: seven UUE or XXE parts of 200 lines, three yEnc parts, five message/partial parts.
inline constexpr std::size_t kPostingSize = 60000;

inline std::string Fill(const std::string& arg, const TempDir& t) {
  std::string s = arg;
  for (const auto& [key, value] :
       {std::pair<std::string, std::string>{"{in}", t.File("holiday.bin")},
        {"{dir}", t.File("parts")}}) {
    for (std::size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, key.size(), value);
  }
  return s;
}

// The parts the tool made of data (as t/holiday.bin), in posting order.
inline std::vector<std::string> MakeParts(const PartMaker& m, const TempDir& t,
                                          const std::string& data) {
  WriteFile(t.File("holiday.bin"), data);
  std::filesystem::create_directory(t.File("parts"));
  std::vector<std::string> argv;
  for (const std::string& a : m.argv) argv.push_back(Fill(a, t));
  const ProcessRun made = RunProcess(argv, t.path());
  EXPECT_EQ(made.code, 0) << m.name << "\n" << Said(made);
  std::vector<std::string> parts;
  for (const std::string& name : DirNames(t.File("parts")))
    parts.push_back(t.File("parts/" + name));
  return parts;
}

// Out of order: reversed, then the first two swapped.
inline std::vector<std::string> Shuffled(std::vector<std::string> parts) {
  std::reverse(parts.begin(), parts.end());
  if (parts.size() > 2) std::swap(parts[0], parts[1]);
  return parts;
}

// Part k of n as a news article: the server's headers, then the part (a part that is a message
// already has its own Subject and Message-ID).
inline std::string Article(const PartMaker& m, const std::string& part, std::size_t k,
                           std::size_t n) {
  std::string a =
      "Path: news.example.org!not-for-mail\nFrom: Anna <anna@example.org>\n"
      "Newsgroups: alt.binaries.pictures\nDate: Sun, 20 Dec 2026 10:0" +
      std::to_string(k % 10) + ":00 +0000\n";
  if (!m.parts_are_messages) {
    a += "Subject: holiday.bin (" + std::to_string(k) + "/" + std::to_string(n) +
         ")\nMessage-ID: <part" + std::to_string(k) + ".holiday@example.org>\n\n";
  }
  a += ReadFile(part);
  if (a.back() != '\n') a += '\n';
  return a;
}

// The parts saved one after another into one file, in the order given, as a newsreader saves a
// thread.
inline std::string Thread(const PartMaker& m, const std::vector<std::string>& parts,
                          const std::vector<std::string>& order) {
  std::string thread;
  for (const std::string& part : order) {
    const std::size_t k = std::find(parts.begin(), parts.end(), part) - parts.begin() + 1;
    thread += Article(m, part, k, parts.size());
  }
  return thread;
}

}  // namespace mimkelv::testing::flows
