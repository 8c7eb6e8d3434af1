// The names under which our writers keep what is not finished, and the sweep that removes what
// a killed run of ours left behind. A name is ours only when it has the exact form below and
// its owner's stamp in it; a folder must hold the marker that names the same owner. Anything
// else is never touched, whatever its name or age.
//   ".mk-" STAMP RANDOM ".part"  a file being written (owned by one process)
//   ".mk-" STAMP RANDOM ".dir"   a work folder, holding the file kFolderMarker
// STAMP is ShortStamp of the owner, RANDOM five characters of [0-9a-z].
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/owner_stamp.h"

namespace mimkelv {

inline constexpr char kFolderMarker[] = ".mk-owner";

// A fresh name of each kind for this process (no directory part); nothing is created.
std::string OwnedTempName();
std::string OwnedFolderName();

// The marker's content for a folder of owner.
std::string FolderMarkerText(const OwnerStamp& owner);

enum class LeftoverKind { kFile, kFolder };
struct LeftoverName {
  LeftoverKind kind;
  OwnerStamp owner;  // as the name carries it (the short form)
};
// What a name in a folder is, when it is one of ours.
std::optional<LeftoverName> ParseLeftoverName(std::string_view name);

// Removes from dir the files and work folders of ours whose owner no longer runs: a file when
// it is a regular file of this user, a folder when it is a real folder of this user whose
// marker names the owner of its name (or an empty one, whose marker was never written). Links
// are never followed. The number of names removed.
int SweepLeftovers(const std::string& dir);

// SweepLeftovers for each folder once in this process: a writer calls it before it writes.
void SweepLeftoversOnce(const std::string& dir);

}  // namespace mimkelv
