// The PICS multi-picture file: a 33-byte header, 300-byte records ("Happy" name "^" size, padded
// with "@"), optional 14938-byte thumbnail bitmaps, and the pictures whole, one after another.
// Kind "abc" puts record + thumbnail pairs before the data; kind "xyz" puts the records after
// it, last picture first.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mimkelv {

inline constexpr std::size_t kPicsHeaderSize = 33;
inline constexpr std::size_t kPicsRecordSize = 300;
inline constexpr std::size_t kThumbnailFieldSize = 14938;
inline constexpr std::size_t kPicsStrideWithThumbnails = kPicsRecordSize + kThumbnailFieldSize;
inline constexpr std::size_t kMaxPicsPictures = 9999;
inline constexpr char kThumbnailPrefix[] = "!R29!";
inline constexpr char kThumbnailSuffix[] = ".bmp";

enum class PicsKind { kWithThumbnails, kWithoutThumbnails };

// "PICS_1.1.03.abc:HALVORN-PICS-TAG:" or the same with "xyz".
std::string PicsHeader(PicsKind kind);
// The 300-byte record; nullopt when "Happy" + name + "^" + size does not leave room for one "@".
std::optional<std::string> PicsRecord(std::string_view name, std::uint64_t size);

struct ParsedRecord {
  std::string name;
  std::uint64_t size = 0;  // capped; a number too large for the file is cut later
};
// A record that starts with "Happy": the name before the last "^", the size after it.
std::optional<ParsedRecord> ParsePicsRecord(std::string_view record);

// What a PICS file holds, as found in it; every offset and length lies inside the file.
struct PicsEntry {
  std::string recorded_name;  // as recorded (thumbnail name in kind "abc")
  std::uint64_t declared_size = 0;
  std::uint64_t data_offset = 0;
  std::uint64_t data_length = 0;  // declared_size cut to what the file holds
  std::uint64_t thumbnail_offset = 0;
  std::uint64_t thumbnail_length = 0;  // kind "abc" only
  bool cut_short() const { return data_length < declared_size; }
};

enum class PicsReadStatus { kOk, kCannotRead, kNotPics, kUnknownKind };

struct PicsIndex {
  PicsReadStatus status = PicsReadStatus::kCannotRead;
  PicsKind kind = PicsKind::kWithoutThumbnails;
  std::vector<PicsEntry> entries;  // in picture order
  bool thumbnails_cut_short = false;
  // Records past the limit of kMaxPicsPictures: counted, their pictures not read.
  std::uint64_t records_left_out = 0;
  // Kind "xyz": the file ends inside its final record (picture 0's); the records were lined up
  // from the part that is there, and the first picture's size taken from the rest.
  bool records_cut_short = false;
};

// Reads the header and the records. Never reads or allocates beyond the file.
PicsIndex ReadPicsIndex(const std::string& path);
// The picture's own name of an "abc" record: without the first five and the last four characters.
std::string PictureNameOfThumbnail(std::string_view thumbnail_name);

// Progress of a PICS write, as the progress panel and the CLI show it.
class PicsWriteObserver {
 public:
  virtual ~PicsWriteObserver() = default;
  virtual void ThumbnailStarted(std::size_t j, std::size_t n) = 0;  // 0-based j
  virtual void ThumbnailsDone() = 0;
  virtual void OverallProgress(int percent) = 0;
  virtual void FileProgress(int percent) = 0;
};

struct PicsWriteInput {
  std::string path;  // the picture file
  std::string name;  // its recorded name (a plain file name)
};

// One 14938-byte field per picture, in order; nullopt for a picture that could not be read.
using ThumbnailFields =
    std::function<std::vector<std::optional<std::string>>(const std::vector<std::string>& paths)>;

struct PicsWriteResult {
  bool ok = false;
  std::string error;  // the file and the reason, when !ok
};

// Writes the PICS file at output through a hidden work file renamed into place. An existing
// output is never replaced, unless it is empty (a caller's placeholder). thumbnails is empty for
// kind "xyz".
PicsWriteResult WritePicsFile(const std::vector<PicsWriteInput>& pictures, const std::string& output,
                              const ThumbnailFields& thumbnails, PicsWriteObserver* observer);

}  // namespace mimkelv
