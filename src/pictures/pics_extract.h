// Unpacking a PICS file into a directory. The recorded names are outside input: each becomes a
// plain file name inside the directory, and two pictures of one name both survive.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "pictures/pics_format.h"

namespace mimkelv {

struct PicsExtraction {
  PicsReadStatus status = PicsReadStatus::kCannotRead;
  PicsKind kind = PicsKind::kWithoutThumbnails;
  // Every name given in the directory, in file order: the thumbnails first (kind "abc"; each named
  // "!R29!" + its picture's name + ".bmp"), then the pictures. A picture that could not be
  // written keeps its place.
  std::vector<std::string> names;
  std::vector<std::string> pictures;   // the pictures' names alone, in picture order
  std::vector<std::string> cut_short;  // pictures shorter than their records say
  std::vector<std::string> failed;     // names that could not be written
  std::uint64_t records_left_out = 0;  // records past the file's limit, see PicsIndex
  bool records_cut_short = false;      // the file ends inside its last record, see PicsIndex
};

enum class ExistingFiles {
  kReplace,   // the program's own temporary folder: an older file of the name goes
  kFreeName,  // anywhere else: an existing file stays and the picture takes a free name
};

// The plain name of picture j (0-based) from its recorded name; "picture<j+1>" when nothing of
// the recorded name is left.
std::string SafePictureName(std::string_view recorded, std::size_t j);

// progress hears (files written or failed, files to write) after each file.
PicsExtraction ExtractPics(const std::string& pics_path, const std::string& dir,
                           bool with_thumbnails, ExistingFiles existing,
                           const std::function<void(std::size_t, std::size_t)>& progress = {});

}  // namespace mimkelv
