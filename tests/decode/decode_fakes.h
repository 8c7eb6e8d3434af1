// The decode run's views and hand-overs as recorded fakes, and small posting builders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "decenc/binhex.h"
#include "decenc/byte_sink.h"
#include "decode/decode_handovers.h"
#include "decode/decode_view.h"

namespace mimkelv::testing {

// One object stands in for all three views, so a test can pass it for each of them and read
// everything the run did from the public fields. Calls change only these fields; nothing is drawn.
class FakeDecodedFiles : public DecodedFilesView,
                         public DecodeProgressView,
                         public MainOptionsReset {
 public:
  std::vector<std::string> Entries() const override { return entries; }
  int SelectedEntry() const override { return selected; }
  // Pulls names until the source yields an empty result and appends them unsorted, so the order in
  // entries is the order in which the run delivered them.
  void AddEntries(EntrySource next) override {
    while (auto name = next()) entries.push_back(std::move(*name));
  }
  // The index is not checked here: it must name an existing entry, as it must for RemoveEntry.
  void ReplaceEntry(int i, const std::string& n) override {
    entries[static_cast<std::size_t>(i)] = n;
  }
  void RemoveEntry(int i) override { entries.erase(entries.begin() + i); }
  void ShowPanelOnTop() override { panel_shown = true; }
  void HidePanel() override { panel_shown = false; }
  void SetEntryButtonsEnabled(bool e) override { buttons_enabled = e; }
  // Hiding leaves strip_shows alone, so a test can tell one showing from several after the strip
  // is gone.
  void ShowProgressStrip(bool s) override {
    strip_shown = s;
    if (s) ++strip_shows;
  }
  // Keeps each position rather than the latest, so a test can check the whole movement.
  void SetProgressLeft(int t) override { lefts.push_back(t); }
  void SetBusyPointer(bool b) override { busy = b; }
  void ShowAndRepaint() override { ++repaints; }
  void ResetMainOptions() override { ++resets; }

  std::vector<std::string> entries;
  int selected = -1;
  bool panel_shown = false;
  bool buttons_enabled = true;
  bool strip_shown = false;
  int strip_shows = 0;
  std::vector<int> lefts;
  bool busy = false;
  int repaints = 0;
  int resets = 0;
};

class RecordingHandovers : public DecodeHandovers {
 public:
  void OpenNamingWindow(const std::string& hint) override { hints.push_back(hint); }
  void OpenTroubleAssistant() override { ++assistant; }
  std::vector<std::string> hints;
  int assistant = 0;
};

// Restores the working directory that the decode run changes.
class CurrentDirGuard {
 public:
  CurrentDirGuard() : saved_(std::filesystem::current_path()) {}
  ~CurrentDirGuard() {
    // With an error code, a failed change back is ignored; an exception leaving a destructor would
    // end the test program.
    std::error_code ec;
    std::filesystem::current_path(saved_, ec);
  }

 private:
  std::filesystem::path saved_;
};

inline std::string Base64(const std::string& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Adding to i instead of subtracting from size() keeps the unsigned comparison right for input
  // shorter than two bytes.
  for (; i + 2 < in.size(); i += 3) {
    // The casts keep bytes from 0x80 up from being sign-extended over their neighbours. "abc"
    // gives 0x616263, which splits into 24, 22, 9, 35: "YWJj".
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                       (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    out += t[v >> 18];
    out += t[(v >> 12) & 63];
    out += t[(v >> 6) & 63];
    out += t[v & 63];
  }
  // One byte left: its last two bits are filled up with zeros, so "a" becomes "YQ==". Input that
  // is a multiple of three long takes neither branch and gets no padding.
  if (i + 1 == in.size()) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16;
    out += t[v >> 18];
    out += t[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    const unsigned v =
        (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
    out += t[v >> 18];
    out += t[(v >> 12) & 63];
    out += t[(v >> 6) & 63];
    out += "=";
  }
  return out;
}

// Base64 of data in lines of width characters, each ended by CR LF.
inline std::string Base64Lines(const std::string& data, std::size_t width) {
  const std::string b = Base64(data);
  std::string out;
  for (std::size_t i = 0; i < b.size(); i += width) out += b.substr(i, width) + "\r\n";
  return out;
}

// The name goes into both headers unescaped, so it must hold no quote or line break.
inline std::string MimeMessage(const std::string& name, const std::string& data,
                               std::size_t width = 76) {
  return "From: someone\r\nSubject: file\r\nMIME-Version: 1.0\r\n"
         "Content-Type: application/octet-stream; name=\"" +
         name +
         "\"\r\n"
         "Content-Transfer-Encoding: base64\r\n"
         "Content-Disposition: attachment; filename=\"" +
         name + "\"\r\n\r\n" + Base64Lines(data, width) + "\r\n";
}

// Gives only the encoded lines, without the yEnc header and trailer lines.
inline std::string YencData(const std::string& data, std::size_t line = 128,
                            const std::string& eol = "\r\n") {
  std::string out;
  std::size_t col = 0;
  for (char ch : data) {
    const unsigned char c =
        static_cast<unsigned char>((static_cast<unsigned char>(ch) + 42) & 0xFF);
    // These values would break the line structure or read as an escape; a leading dot is special
    // in news transport. Byte 214 becomes 0 and is written "=@"; byte 4 becomes a dot and, at a
    // line start, is written "=n".
    if (c == 0 || c == '\n' || c == '\r' || c == '=' || (col == 0 && c == '.')) {
      out += '=';
      out += static_cast<char>((c + 64) & 0xFF);
      col += 2;
    } else {
      out += static_cast<char>(c);
      ++col;
    }
    // An escape pair is never split, so a line can be one character longer than asked.
    if (col >= line) {
      out += eol;
      col = 0;
    }
  }
  // A line filled exactly has already been ended, and empty data gives no line at all.
  if (col > 0) out += eol;
  return out;
}

// A BinHex 4.0 file of name and data; bad_crc: one data character changed, so that its
// checksum fails while every character stays in the alphabet.
inline std::string BinHexText(const std::string& name, const std::string& data,
                              bool bad_crc = false) {
  decenc::BinHexEncoder e("\r\n");
  decenc::StringSink sink;
  e.Begin(name, static_cast<std::uint32_t>(data.size()), sink);
  e.Feed(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), sink);
  e.Finish(sink);
  std::string text = sink.bytes;
  if (bad_crc) {
    const std::size_t pos = text.rfind(':') - 5;
    // Two candidates ensure that the character really changes.
    text[pos] = text[pos] == 'a' ? 'b' : 'a';
  }
  return text;
}

// The same seed gives the same bytes, and a shorter pattern is the beginning of a longer one, so
// tests can compare truncated output with a prefix.
inline std::string Pattern(std::size_t n, unsigned seed = 7) {
  std::string s(n, '\0');
  std::uint32_t x = seed;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    // The top byte is used because the low bits of such a generator repeat after short periods.
    c = static_cast<char>(x >> 24);
  }
  return s;
}

}  // namespace mimkelv::testing
