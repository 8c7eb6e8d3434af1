/*
 * Gives each result code an English phrase, and maps the ZIP library's error numbers onto those
 * codes. The mapping is many to one, so the library's own number cannot be recovered from a
 * ZipCode.
 */
#include "archive/zip/zip_errors.h"

#include <zip.h>

#include "archive/zip/libzip_error.h"

namespace mimkelv {

std::string ZipErrorText(ZipCode code) {
  // Without a default the compiler can warn about a code that has no text; the return after the
  // switch serves values outside the enumeration.
  switch (code) {
    case ZipCode::kOk:
      return "no error";
    case ZipCode::kNoArchive:
      return "the ZIP file cannot be opened";
    case ZipCode::kNotAnArchive:
      return "this is not a valid ZIP file";
    case ZipCode::kNoSuchItem:
      return "the file is not in this ZIP file";
    case ZipCode::kPasswordNeeded:
      return "this file is password encoded and needs a password";
    case ZipCode::kWrongPassword:
      return "wrong password";
    case ZipCode::kUnsupported:
      return "the compression or encryption method is not supported";
    case ZipCode::kDamaged:
      return "the ZIP file is damaged (read or checksum error)";
    case ZipCode::kUnsafeName:
      return "the file name inside the ZIP file is not a safe file name";
    case ZipCode::kTargetExists:
      return "a file of that name already exists";
    case ZipCode::kWriteFailed:
      return "the file could not be written";
    case ZipCode::kReadFailed:
      return "a file to add could not be read";
    case ZipCode::kNothingToDo:
      return "no files were given";
    case ZipCode::kBusy:
      return "another program is changing this ZIP file; try again when it is done";
    case ZipCode::kOverlapping:
      return "its data overlaps another file's in the ZIP file (a ZIP bomb); not extracted";
    // PlainReader returns this once real data passes the declared size, while ExtractionBudget
    // judges the ratio, total and space from declared sizes, before anything is unpacked.
    case ZipCode::kTooLarge:
      return "it unpacks to more than its stated size (a ZIP bomb); not extracted";
    case ZipCode::kRatioLimit:
      return "it would unpack to more than the ratio limit allows (a ZIP bomb?); not extracted";
    case ZipCode::kSizeLimit:
      return "the files unpacked would pass the size limit; not extracted";
    case ZipCode::kNoSpace:
      return "it is larger than the free disk space; not extracted";
    case ZipCode::kNewerVersion:
      return "it needs a newer version of the ZIP format than this program reads; not extracted";
    case ZipCode::kEndRecordDamaged:
      return "the ZIP file is damaged: its zip64 end record does not fit the archive";
  }
  return "unknown error";
}

ZipCode FromLibzip(int libzip_error) {
  switch (libzip_error) {
    case ZIP_ER_OK:
      return ZipCode::kOk;
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
      return ZipCode::kNoArchive;
    case ZIP_ER_NOZIP:
    // An archive the library finds inconsistent counts as no valid archive, not as a damaged one.
    case ZIP_ER_INCONS:
      return ZipCode::kNotAnArchive;
    case ZIP_ER_NOPASSWD:
      return ZipCode::kPasswordNeeded;
    case ZIP_ER_WRONGPASSWD:
      return ZipCode::kWrongPassword;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    // PackedEntry sets this number too, for source commands it does not handle.
    case ZIP_ER_OPNOTSUPP:
      return ZipCode::kUnsupported;
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
      return ZipCode::kWriteFailed;
    // PackedEntry sets this number when its job failed, which fits the text about a file to add.
    case ZIP_ER_READ:
      return ZipCode::kReadFailed;
    // Whatever is not listed, such as ZIP_ER_CRC or ZIP_ER_ZLIB, counts as damage, so a number
    // added by the library never passes for success.
    default:
      return ZipCode::kDamaged;
  }
}

}  // namespace mimkelv
