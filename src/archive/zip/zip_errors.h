// The results of the archive operations and the words that describe them.
#pragma once

#include <string>

namespace mimkelv {

enum class ZipCode {
  kOk = 0,
  kNoArchive,     // the archive file is missing or cannot be opened
  kNotAnArchive,  // the file is not a readable ZIP archive
  kNoSuchItem,
  kPasswordNeeded,  // an encrypted item and no password
  kWrongPassword,
  kUnsupported,   // a compression or encryption method the library does not offer
  kDamaged,       // read error or checksum mismatch inside an item
  kUnsafeName,    // an item name that gives no plain file name
  kTargetExists,  // the file to write already exists
  kWriteFailed,
  kReadFailed,        // a file to add cannot be read
  kNothingToDo,       // an empty item list
  kBusy,              // another program is updating the archive
  kOverlapping,       // the item's data overlaps another item's (a ZIP bomb)
  kTooLarge,          // the item inflates beyond its declared size
  kRatioLimit,        // the item would inflate beyond the ratio limit
  kSizeLimit,         // the items unpacked in one run would pass the size limit
  kNoSpace,           // the item is larger than the free disk space
  kNewerVersion,      // the item needs a newer version of the format than this unit reads
  kEndRecordDamaged,  // the zip64 end record does not fit the archive; the items can be read
};

// The description that follows "ZIP error: ".
std::string ZipErrorText(ZipCode code);

}  // namespace mimkelv
