// Who made a file that is left behind: the process id, the process's start time and the boot it
// ran in. A leftover whose owner no longer runs is safe to remove at once, whatever its age; a
// process id taken over by a later process does not pass for the owner, as its start differs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mimkelv {

struct OwnerStamp {
  std::uint64_t pid = 0;
  std::uint64_t start = 0;  // clock ticks since boot, as /proc/PID/stat gives it
  std::uint64_t boot = 0;   // a hash of the kernel's boot id
  bool operator==(const OwnerStamp&) const = default;
};

// This process's stamp; nullopt where the system does not tell (then nothing is ever judged
// abandoned, so nothing is removed).
std::optional<OwnerStamp> ThisProcessStamp();

// Whether the owner still runs. True when it cannot be told.
bool OwnerRuns(const OwnerStamp& owner);

// The fixed-width form that names carry: 16 characters of [0-9a-z] (process id 5, start 7,
// boot 4). The boot and start are cut to their width, which OwnerRuns allows for.
inline constexpr std::size_t kShortStampSize = 16;
std::string ShortStamp(const OwnerStamp& owner);
std::optional<OwnerStamp> ParseShortStamp(std::string_view text);

}  // namespace mimkelv
