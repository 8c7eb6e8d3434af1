// A file that appears under its name only when complete: bytes go to a hidden temporary file
// in the same directory, which Commit renames into place without replacing anything.
#pragma once

#include <string>
#include <vector>

#include "decenc/byte_sink.h"

namespace mimkelv::decenc {

class OutputFile : public ByteSink {
 public:
  OutputFile() = default;
  ~OutputFile() override;  // an uncommitted file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts a file that will be named dir/name (or a free variant of it).
  bool Open(const std::string& dir, const std::string& name);
  bool Write(const std::uint8_t* data, std::size_t size) override;
  enum class Place {
    kFreeName,  // a free variant of the name when the name is taken
    kExact,     // the name itself; fails when it is taken
    kReplace,   // the name itself, replacing a file of that name (the user named it)
  };
  // Puts the file in place. Returns the final path, empty on failure.
  std::string Commit(Place place = Place::kFreeName);
  void Abort();

 private:
  bool FlushBuffer();
  int fd_ = -1;
  std::string dir_;
  std::string name_;
  std::string temp_path_;
  std::vector<std::uint8_t> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace mimkelv::decenc
