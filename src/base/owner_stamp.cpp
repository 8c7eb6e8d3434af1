/*
 * Decides whether the process that left a name behind still runs, from its process id, start time
 * and boot. ThisProcessStamp reads these from /proc and keeps them behind a mutex; ShortStamp
 * writes a stamp as base-36 text, ParseShortStamp reads it back, and OwnerRuns holds it against
 * the live system. The text keeps only the low digits of start and boot, so both are compared
 * modulo their widths. A process without a stamp of its own takes every owner to be running.
 */
#include "base/owner_stamp.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "base/unique_fd.h"

namespace mimkelv {
namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
// The widths add up to kShortStampSize and fix the offsets in ParseShortStamp, so they change
// together. 36^5 is 60,466,176, above Linux's largest process id, so the id is not cut.
constexpr int kPidWidth = 5;
constexpr int kStartWidth = 7;
constexpr int kBootWidth = 4;

std::uint64_t Power36(int width) {
  std::uint64_t p = 1;
  for (int i = 0; i < width; ++i) p *= 36;
  return p;
}

// Cuts value to its low digits, then fills from the right over leading zeros: 46 in width 4 gives
// "001a".
void PutBase36(std::uint64_t value, int width, std::string* out) {
  std::string digits(static_cast<std::size_t>(width), '0');
  value %= Power36(width);
  for (int i = width - 1; i >= 0; --i, value /= 36) digits[static_cast<std::size_t>(i)] = kDigits[value % 36];
  *out += digits;
}

std::optional<std::uint64_t> GetBase36(std::string_view text) {
  std::uint64_t value = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'z') {
      d = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 36 + static_cast<std::uint64_t>(d);
  }
  return value;
}

std::optional<std::string> ReadSmallFile(const char* path) {
  const UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  char buf[1024];
  const ssize_t n = ReadFull(fd.get(), reinterpret_cast<std::uint8_t*>(buf), sizeof buf);
  if (n < 0) return std::nullopt;
  return std::string(buf, static_cast<std::size_t>(n));
}

std::optional<std::uint64_t> BootHash() {
  // Worked out once and kept, a failure included, since the boot id lasts as long as the boot.
  static const std::optional<std::uint64_t> hash = []() -> std::optional<std::uint64_t> {
    const auto id = ReadSmallFile("/proc/sys/kernel/random/boot_id");
    if (!id || id->empty()) return std::nullopt;
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : *id) {
      if (c == '\n') break;
      h = (h ^ c) * 1099511628211ull;
    }
    return h;
  }();
  return hash;
}

enum class Start { kKnown, kNoProcess, kUnknown };

// The start time of process pid (field 22 of its stat line, after the command in parentheses).
Start StartOf(std::uint64_t pid, std::uint64_t* start) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // A refusal such as EACCES does not show that the process is gone, so it must not give
  // kNoProcess.
  if (fd.get() < 0) return errno == ENOENT || errno == ESRCH ? Start::kNoProcess : Start::kUnknown;
  char buf[1024];
  const ssize_t n = ReadFull(fd.get(), reinterpret_cast<std::uint8_t*>(buf), sizeof buf);
  if (n <= 0) return Start::kNoProcess;  // a process that is ending
  const std::string line(buf, static_cast<std::size_t>(n));
  // The command may itself hold spaces and parentheses, as in "7 (a) b) S", so only the last ")"
  // ends it.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return Start::kUnknown;
  // After ") " come the state (field 3) and then fields 4 onwards; the start is field 22.
  std::size_t at = close + 2;
  // Nineteen steps, each past one space, lead from field 3 to field 22.
  for (int field = 3; field < 22; ++field) {
    at = line.find(' ', at);
    if (at == std::string::npos) return Start::kUnknown;
    ++at;
  }
  std::uint64_t value = 0;
  bool any = false;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at, any = true)
    value = value * 10 + static_cast<std::uint64_t>(line[at] - '0');
  if (!any) return Start::kUnknown;
  *start = value;
  return Start::kKnown;
}

}  // namespace

std::optional<OwnerStamp> ThisProcessStamp() {
  // Read again in a forked child, whose id and start are its own.
  static std::mutex mutex;
  static std::optional<OwnerStamp> stamp;
  static pid_t read_for = 0;
  std::lock_guard<std::mutex> lock(mutex);
  const pid_t pid = ::getpid();
  if (read_for != pid) {
    // Set before the reading, so a failed attempt is kept too and not repeated for this process
    // id.
    read_for = pid;
    stamp.reset();
    std::uint64_t start = 0;
    const auto boot = BootHash();
    if (boot && StartOf(static_cast<std::uint64_t>(pid), &start) == Start::kKnown)
      stamp = OwnerStamp{static_cast<std::uint64_t>(pid), start, *boot};
  }
  return stamp;
}

bool OwnerRuns(const OwnerStamp& owner) {
  const auto self = ThisProcessStamp();
  if (!self) return true;
  // A stamp read back from a name holds only the low digits of the boot and the start.
  if (owner.boot % Power36(kBootWidth) != self->boot % Power36(kBootWidth)) return false;
  std::uint64_t start = 0;
  switch (StartOf(owner.pid, &start)) {
    case Start::kNoProcess:
      return false;
    case Start::kUnknown:
      return true;
    case Start::kKnown:
      // Both sides are cut, as owner may be a full stamp or a parsed one.
      return start % Power36(kStartWidth) == owner.start % Power36(kStartWidth);
  }
  return true;
}

std::string ShortStamp(const OwnerStamp& owner) {
  std::string out;
  out.reserve(kShortStampSize);
  PutBase36(owner.pid, kPidWidth, &out);
  PutBase36(owner.start, kStartWidth, &out);
  PutBase36(owner.boot, kBootWidth, &out);
  return out;
}

// Refuses any other length, any character outside [0-9a-z] and process id 0. The result may hold
// cut values, so it suits OwnerRuns but need not equal the original stamp.
std::optional<OwnerStamp> ParseShortStamp(std::string_view text) {
  if (text.size() != kShortStampSize) return std::nullopt;
  const auto pid = GetBase36(text.substr(0, kPidWidth));
  const auto start = GetBase36(text.substr(kPidWidth, kStartWidth));
  const auto boot = GetBase36(text.substr(kPidWidth + kStartWidth, kBootWidth));
  if (!pid || !start || !boot || *pid == 0) return std::nullopt;
  return OwnerStamp{*pid, *start, *boot};
}

}  // namespace mimkelv
