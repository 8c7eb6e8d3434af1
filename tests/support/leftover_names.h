// Leftovers as a killed run of ours leaves them, for tests of the sweep.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "base/leftovers.h"
#include "base/owner_stamp.h"

namespace mimkelv::testing {

// The stamp of a process that no longer runs: a child that has ended and been reaped.
inline OwnerStamp GoneOwner() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  OwnerStamp gone = ThisProcessStamp().value_or(OwnerStamp{});
  gone.pid = static_cast<std::uint64_t>(child);
  return gone;
}

// A name of our form for owner; random is five characters of [0-9a-z], suffix ".part" or ".dir".
inline std::string LeftoverName(const OwnerStamp& owner, const char* random, const char* suffix) {
  return ".mk-" + ShortStamp(owner) + random + suffix;
}

// A work folder of owner in dir, holding its marker and one half-written file; its path.
inline std::string MakeLeftoverFolder(const std::string& dir, const OwnerStamp& owner,
                                      const char* random) {
  const std::string path = dir + "/" + LeftoverName(owner, random, ".dir");
  ::mkdir(path.c_str(), 0700);
  std::ofstream(path + "/" + kFolderMarker, std::ios::binary) << FolderMarkerText(owner);
  std::ofstream(path + "/.mk-0000000000000000abcde.part", std::ios::binary) << "half a file";
  return path;
}

}  // namespace mimkelv::testing
