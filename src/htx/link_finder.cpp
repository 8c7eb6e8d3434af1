/*
 * Finds the links in web pages and sorts each one by whether it names a readable picture, page or
 * style sheet in the directory of the picked page. The text scanners give raw values, CheckLink
 * turns each into a verdict, Collect gathers the results and Record sends them to the lists on
 * show or to the sets of what was left out. FindPageLinks sets the directory against which links
 * are judged, so it has to come before SpyderHunt. The hunt reads further pages in a job on its
 * own copy of the sets; the finder's members and the view are changed only by steps posted back
 * from it.
 */
#include "htx/link_finder.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/path_rules.h"
#include "base/text.h"
#include "htx/htx_texts.h"
#include "platform/job_runner.h"

namespace mimkelv {
namespace {
namespace t = htx_texts;

// Bounds: a page or style sheet is read up to this size, a value up to this length.
constexpr std::size_t kPageLimit = 32u * 1024 * 1024;
// A longer value is cut here, not dropped. For a srcset the limit covers the whole list, before it
// is split into candidates.
constexpr std::size_t kValueLimit = 4096;
// A hunt stops after this many pages whatever it still finds.
constexpr int kHuntLimit = 100000;

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f'; }

// Folds ASCII letters only, whatever the locale, so bytes of multi-byte names stay as they are.
char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// word has to be given in lower case, since only the text is folded. A word that would run past
// the end is no match, so callers may ask at the very end of s.
bool MatchesAt(std::string_view s, std::size_t i, std::string_view word) {
  if (i + word.size() > s.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (Lower(s[i + k]) != word[k]) return false;
  return true;
}

std::size_t SkipBlanks(std::string_view s, std::size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

// A value after "=": double-quoted, single-quoted or unquoted (to a blank or ">").
std::string AttributeValue(std::string_view s, std::size_t i) {
  i = SkipBlanks(s, i);
  if (i >= s.size()) return {};
  std::size_t end;
  if (s[i] == '"' || s[i] == '\'') {
    // The step past the quote is taken here, so the value starts after it; only the same kind of
    // quote ends it.
    const char quote = s[i++];
    end = s.find(quote, i);
    // An unclosed quote takes the rest of the text, up to the length limit.
    if (end == std::string_view::npos) end = s.size();
  } else {
    end = i;
    while (end < s.size() && !IsBlank(s[end]) && s[end] != '>') ++end;
  }
  return std::string(s.substr(i, std::min(end - i, kValueLimit)));
}

// The values of url(...) from position i (just after "url(").
std::string UrlValue(std::string_view s, std::size_t i) {
  i = SkipBlanks(s, i);
  if (i >= s.size()) return {};
  std::size_t end;
  if (s[i] == '"' || s[i] == '\'') {
    const char quote = s[i++];
    end = s.find(quote, i);
  } else {
    // Without quotes, blanks do not end the value, only the bracket does. From "url( a.png )" the
    // leading blank is skipped and the trailing one trimmed below, which leaves "a.png".
    end = s.find(')', i);
  }
  if (end == std::string_view::npos) end = s.size();
  std::string v(s.substr(i, std::min(end - i, kValueLimit)));
  while (!v.empty() && IsBlank(v.back())) v.pop_back();
  return v;
}

// Tests position i alone, so the callers walk the text and ask at each character.
void AddUrlValues(std::string_view s, std::size_t i, std::vector<std::string>& out) {
  if (MatchesAt(s, i, "url(")) out.push_back(UrlValue(s, i + 4));
}

// Each candidate of a srcset: its address before the width or density.
void AddSrcsetValues(const std::string& set, std::vector<std::string>& out) {
  // For "a.jpg 1x, b.jpg 2x" the first address ends at the blank, the search for the comma passes
  // over "1x", and the next round starts at " b.jpg". Doubled commas add nothing, because an empty
  // address is not stored.
  std::size_t i = 0;
  while (i < set.size()) {
    i = SkipBlanks(set, i);
    std::size_t end = i;
    while (end < set.size() && !IsBlank(set[end]) && set[end] != ',') ++end;
    // A comma right after the address ends it only when a descriptor does not follow.
    if (end > i) out.push_back(set.substr(i, end - i));
    const std::size_t comma = set.find(',', end);
    if (comma == std::string::npos) break;
    i = comma + 1;
  }
}

std::string ReadBounded(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that does not open gives an empty text, in which the scanners find no links.
  if (!in) return {};
  std::string content;
  char buf[65536];
  while (content.size() < kPageLimit && in.read(buf, sizeof buf), in.gcount() > 0)
    content.append(buf, static_cast<std::size_t>(in.gcount()));
  if (content.size() > kPageLimit) content.resize(kPageLimit);
  return content;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  ch = Lower(ch);
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// Decodes in a single pass: "a%20b.gif" gets a blank (2 * 16 + 0 = 32), and "%2541" becomes "%41"
// and no further. A "%" without two hex digits after it is kept as written.
std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

bool OpensForReading(const std::string& path) {
  std::error_code ec;
  // Turns away directories before the open is tried; the error code form keeps a bad path from
  // throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

// The name of dir's file that name links to: name itself, else the first (by name) of the
// files that differ from it in letter case only; empty when there is none.
std::string LinkedFileName(const std::string& dir, const std::string& name) {
  // A file with exactly the linked spelling wins without the directory being listed.
  if (OpensForReading(JoinPath(dir, name))) return name;
  std::error_code ec;
  std::string found;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // Directory order is not defined, so the smallest name is kept to give the same answer each
    // time: with "Pic.gif" and "PIC.GIF" present, a link to "pic.gif" gets "PIC.GIF". The open is
    // tried last, only for an entry that would win.
    if (EqualsNoCase(entry, name) && (found.empty() || entry < found) &&
        OpensForReading(JoinPath(dir, entry)))
      found = entry;
  }
  return found;
}

}  // namespace

std::vector<std::string> LinkValuesInHtml(std::string_view s) {
  std::vector<std::string> out;
  static constexpr std::string_view kAttributes[] = {"srcset", "src", "href", "background"};
  // No tags are parsed, and i moves one character at a time even after a value was taken. That is
  // how a url(...) inside a quoted style attribute is still seen.
  for (std::size_t i = 0; i < s.size(); ++i) {
    AddUrlValues(s, i, out);
    // An attribute name counts only right after a blank, so "data-src" does not pass for "src".
    if (!IsBlank(s[i])) continue;
    const std::size_t name = i + 1;
    for (std::string_view attribute : kAttributes) {
      if (!MatchesAt(s, name, attribute)) continue;
      // Blanks may stand on both sides of "=". A longer name that merely begins like one of ours
      // fails here, as its next character is not "=".
      const std::size_t eq = SkipBlanks(s, name + attribute.size());
      if (eq >= s.size() || s[eq] != '=') continue;
      std::string value = AttributeValue(s, eq + 1);
      if (attribute == "srcset") {
        AddSrcsetValues(value, out);
      } else {
        out.push_back(std::move(value));
      }
      break;
    }
  }
  return out;
}

// Only the url(...) form counts; an @import that names its sheet by a bare string yields nothing.
std::vector<std::string> LinkValuesInCss(std::string_view s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size(); ++i) AddUrlValues(s, i, out);
  return out;
}

LinkKind KindOfLink(const std::string& name) {
  // Three characters without the dot cover the longer endings too: "photo.jpeg" gives "peg" and
  // "index.html" gives "tml".
  const std::string ext = ToLowerAscii(LastChars(name, 3));
  for (const char* image : {"peg", "jpg", "gif", "bmp", "png", "svg", "ebp", "ico"})
    if (ext == image) return LinkKind::kImage;
  if (ext == "htm" || ext == "tml") return LinkKind::kPage;
  if (ext == "css") return LinkKind::kStyleSheet;
  return LinkKind::kOther;
}

LinkCheck CheckLink(const std::string& dir, const std::string& raw) {
  // Starts out as kIgnored, so each early return that sets no verdict drops the link silently.
  LinkCheck check;
  std::string v = raw;
  while (!v.empty() && IsBlank(v.back())) v.pop_back();
  v.erase(0, SkipBlanks(v, 0));
  // The one character reference that file names meet in attributes.
  std::string plain;
  // The reference's first character is the "&" itself, so it is copied and the other four are
  // skipped.
  for (std::size_t i = 0; i < v.size(); ++i) {
    plain += v[i];
    if (v.compare(i, 5, "&amp;") == 0) i += 4;
  }
  v = std::move(plain);
  // A bare fragment points into the page that holds it, so there is no file to offer.
  if (v.empty() || v[0] == '#') return check;
  if (StartsWith(v, "//")) {
    check.verdict = LinkVerdict::kInternet;
    return check;
  }
  // A scheme: letters before ":" (one letter is a drive).
  std::size_t s = 0;
  while (s < v.size() && (std::isalnum(static_cast<unsigned char>(v[s])) || v[s] == '+' ||
                          v[s] == '-' || v[s] == '.'))
    ++s;
  if (s < v.size() && v[s] == ':' && s > 0) {
    const std::string scheme = ToLowerAscii(v.substr(0, s));
    // "C:\pics\a.gif" stops at s == 1 and counts as a drive path. Schemes not named here, such as
    // mailto, stay ignored.
    if (s == 1 || scheme == "file") {
      check.verdict = LinkVerdict::kElsewhere;
    } else if (scheme == "http" || scheme == "https" || scheme == "ftp") {
      check.verdict = LinkVerdict::kInternet;
    }
    return check;
  }
  // The cut has to come before decoding: in "My%23Pic.gif?x=1" the "?" ends the name, while "%23"
  // then becomes a "#" that belongs to it.
  v = v.substr(0, v.find_first_of("#?"));
  const std::string name = PercentDecoded(v);
  // Checked after decoding, so a separator written as "%2F" counts as well. Even "./a.gif" is
  // elsewhere, since only plain names are looked up.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name == "." || name == "..") {
    check.verdict = LinkVerdict::kElsewhere;
    return check;
  }
  // "?x=1" leaves an empty name here. The cast matters where char is signed: bytes from 0x80 up
  // would otherwise be negative and pass for control characters.
  if (name.empty() || std::any_of(name.begin(), name.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
      }))
    return check;
  check.kind = KindOfLink(name);
  if (check.kind == LinkKind::kOther) return check;
  // A valid link carries the name as spelled on disk, so links that differ in letter case can meet
  // as one entry; a missing one keeps the spelling of the link.
  const std::string file = LinkedFileName(dir, name);
  check.name = file.empty() ? name : file;
  check.verdict = file.empty() ? LinkVerdict::kMissing : LinkVerdict::kValid;
  return check;
}

void LinkFinder::Clear() {
  // Goes first, because the hunt's posted steps write to the very lists and sets emptied below.
  StopHunt();
  view_.ClearItems(link_finder_controls::kFoundImages);
  view_.ClearItems(link_finder_controls::kFoundPages);
  for (const char* b : {link_finder_controls::kAddImages, link_finder_controls::kAddPages,
                        link_finder_controls::kSpyderHunt})
    view_.SetEnabled(b, false);
  found_images_.clear();
  found_pages_.clear();
  elsewhere_.clear();
  missing_.clear();
  internet_.clear();
  scanned_.clear();
  view_.SetText(link_finder_controls::kLeftOut, "");
}

void LinkFinder::FindPageLinks(const std::string& path) {
  const std::string ext = ToLowerAscii(LastChars(path, 3));
  // Comes before StopHunt, so picking some other kind of file leaves a running hunt alone.
  if (ext != "htm" && ext != "tml") return;
  StopHunt();
  dir_ = SplitPath(path).dir;
  // Marks the picked page as read, so a link back to it does not make the hunt read it again.
  scanned_.insert(path);
  ScanFile(path, false);
  ShowLeftOut();
}

// Static, and touches nothing but its arguments: the hunt's job can run it on sets of its own
// while the interface side uses the members.
void LinkFinder::Collect(const std::string& dir, const std::string& path, bool css,
                         std::set<std::string>& scanned, std::vector<FoundLink>& found) {
  const std::string content = ReadBounded(path);
  const auto values = css ? LinkValuesInCss(content) : LinkValuesInHtml(content);
  for (const std::string& v : values) {
    found.push_back({v, CheckLink(dir, v)});
    const LinkCheck& check = found.back().check;
    // A style sheet's pictures belong to the pages that use it.
    if (check.verdict == LinkVerdict::kValid && check.kind == LinkKind::kStyleSheet) {
      // Copied out before the call below, which appends to found and may move the element that
      // check refers to.
      const std::string sheet = JoinPath(dir, check.name);
      // The sheet is marked before it is read, so two sheets that name each other end the
      // recursion.
      if (scanned.insert(sheet).second) Collect(dir, sheet, true, scanned, found);
    }
  }
}

void LinkFinder::ScanFile(const std::string& path, bool css) {
  std::vector<FoundLink> found;
  Collect(dir_, path, css, scanned_, found);
  for (const FoundLink& f : found) Record(f);
}

// The left-out sets count a repeated link once. Missing files go in by their plain name, so
// "no.htm#a" and "no.htm#b" are one; the other two sets hold the value as written.
void LinkFinder::Record(const FoundLink& found) {
  const LinkCheck& check = found.check;
  switch (check.verdict) {
    case LinkVerdict::kValid:
      Offer(check);
      break;
    case LinkVerdict::kElsewhere:
      elsewhere_.insert(found.value);
      break;
    case LinkVerdict::kMissing:
      missing_.insert(check.name);
      break;
    case LinkVerdict::kInternet:
      internet_.insert(found.value);
      break;
    case LinkVerdict::kIgnored:
      break;
  }
}

void LinkFinder::Offer(const LinkCheck& check) {
  // A style sheet is no page: it is offered with the pictures, which it dresses the pages with
  // as they do, and its own pictures were collected with the page that named it.
  const bool page = check.kind == LinkKind::kPage;
  // During a hunt the sheet was marked in the hunt's copy only; this brings the mark over to the
  // finder's own set.
  if (check.kind == LinkKind::kStyleSheet) scanned_.insert(JoinPath(dir_, check.name));
  const char* list = page ? link_finder_controls::kFoundPages : link_finder_controls::kFoundImages;
  if ((page ? found_pages_ : found_images_).insert(check.name).second)
    view_.AddItem(list, check.name);
  if (!page) {
    view_.SetEnabled(link_finder_controls::kAddImages, true);
    return;
  }
  view_.SetEnabled(link_finder_controls::kAddPages, true);
  view_.SetEnabled(link_finder_controls::kSpyderHunt, true);
}

// list has to be one of the two list constants itself, as the last statement compares pointers,
// not text.
void LinkFinder::AddFound(const char* list) {
  StopHunt();
  // Taken once before the loop, which is why names added during it are tracked in added.
  const auto chosen = view_.Items(link_finder_controls::kChosenSoFar);
  std::vector<std::string> added;
  for (const std::string& entry : view_.Items(list)) {
    if (std::find(chosen.begin(), chosen.end(), entry) != chosen.end()) continue;
    if (std::find(added.begin(), added.end(), entry) != added.end()) continue;
    view_.AddItem(link_finder_controls::kChosenSoFar, entry);
    added.push_back(entry);
  }
  // The callback gets just the names that were new to the chosen list, and is not called when
  // there were none.
  if (!added.empty() && add_picked_) add_picked_(dir_, added);
  view_.ClearItems(list);
  (list == link_finder_controls::kFoundImages ? found_images_ : found_pages_).clear();
}

void LinkFinder::AddValidImages() {
  AddFound(link_finder_controls::kFoundImages);
  view_.SetEnabled(link_finder_controls::kAddImages, false);
}

void LinkFinder::AddValidPages() {
  AddFound(link_finder_controls::kFoundPages);
  view_.SetEnabled(link_finder_controls::kAddPages, false);
  // The hunt starts from the found-pages list, which is empty now.
  view_.SetEnabled(link_finder_controls::kSpyderHunt, false);
}

void LinkFinder::SpyderHunt(Progress progress, std::function<void()> over) {
  StopHunt();
  // Nothing was picked yet: over runs at once, within this call, and no job is started.
  if (dir_.empty()) {
    if (over) over();
    return;
  }
  // The hunt's own copy of what is known: it picks its next page from it and adds to it what
  // each page offers, as the lists will have it once the page's links are recorded here.
  struct Hunt {
    std::string dir;
    std::set<std::string> scanned;
    std::vector<std::string> pages;  // the found-pages list
    std::set<std::string> found_pages;
    // Atomic because the interface side sets it while the job reads it.
    std::atomic<bool> stop{false};
  };
  // Shared, since the posted progress steps hold it as well as the job.
  auto hunt = std::make_shared<Hunt>();
  hunt->dir = dir_;
  hunt->scanned = scanned_;
  hunt->pages = view_.Items(link_finder_controls::kFoundPages);
  hunt->found_pages = found_pages_;
  hunt_ = jobs_.Start(
      [this, hunt, progress = std::move(progress)](JobContext& context) {
        const std::string& dir = hunt->dir;
        // done counts the pages read. If the list holds b.htm and that page offers c.htm, the
        // second round has done 1 and known 2, and takes c.htm.
        for (int done = 0;; ++done) {
          std::string next;
          int known = 0;
          for (const std::string& entry : hunt->pages) {
            // The filter further down bars only pictures, so style sheets can be in this list too;
            // they are neither counted nor read as pages.
            if (KindOfLink(entry) != LinkKind::kPage) continue;
            ++known;
            if (next.empty() && !hunt->scanned.count(JoinPath(dir, entry)))
              next = JoinPath(dir, entry);
          }
          if (next.empty() || done >= kHuntLimit) break;
          if (progress) {
            // progress runs on the interface side, so its answer comes back through stop and may
            // take effect a page later.
            context.PostLatest(0, [progress, hunt, done, known] {
              if (!progress(done, known)) hunt->stop = true;
            });
          }
          if (hunt->stop || context.Cancelled()) break;
          // Marked before reading, so a page that links to itself is not picked again.
          hunt->scanned.insert(next);
          std::vector<FoundLink> found;
          Collect(dir, next, false, hunt->scanned, found);
          for (const FoundLink& f : found) {
            if (f.check.verdict == LinkVerdict::kValid && f.check.kind != LinkKind::kImage &&
                hunt->found_pages.insert(f.check.name).second)
              hunt->pages.push_back(f.check.name);
          }
          // Has to follow the loop above, as found is moved away here. Recording page by page
          // means a hunt cut short keeps its results, and a later one passes over the pages
          // already read.
          context.Post([this, next, found = std::move(found)] {
            scanned_.insert(next);
            for (const FoundLink& f : found) Record(f);
          });
        }
      },
      [this, over = std::move(over)] {
        ShowLeftOut();
        if (over) over();
      });
}

bool LinkFinder::Hunting() const { return hunt_ && hunt_->Running(); }

void LinkFinder::CancelHunt() {
  // Keeps the job object, unlike StopHunt, so that the end of the hunt can still be reported.
  if (hunt_) hunt_->Cancel();
}

void LinkFinder::StopHunt() { hunt_.reset(); }

void LinkFinder::ShowDefinitions() {
  for (const char* m : t::kDefinitionMessages) dialogs_.Message(m);
}

// With 2 elsewhere, 0 missing and 1 on the internet the text is the prefix and two parts joined by
// a comma. With nothing left out it is empty, which blanks the label.
std::string LinkFinder::LeftOutText() const {
  std::string text;
  const auto part = [&text](std::size_t n, const char* why) {
    if (n == 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(n) + why;
  };
  part(elsewhere_.size(), t::kLeftOutElsewhere);
  part(missing_.size(), t::kLeftOutMissing);
  part(internet_.size(), t::kLeftOutInternet);
  return text.empty() ? text : t::kLeftOutPrefix + text;
}

void LinkFinder::ShowLeftOut() { view_.SetText(link_finder_controls::kLeftOut, LeftOutText()); }

}  // namespace mimkelv
