// A decoded or encoded file as a byte sink: an AtomicFileWriter that Commit puts in place under
// the name, a free variant of it, or over an older file, as the caller asks.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "base/atomic_file.h"
#include "decenc/byte_sink.h"

namespace mimkelv::decenc {

class OutputFile : public ByteSink {
 public:
  OutputFile() = default;
  ~OutputFile() override;  // an uncommitted file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  enum class Place {
    kFreeName,  // a free variant of the name when the name is taken
    kExact,     // the name itself; fails when it is taken
    kReplace,   // the name itself, replacing a file of that name (the user named it)
  };
  // Starts a file that will be named dir/name (or a free variant of it), created with mode
  // (the umask applies). intent: the Place the caller means to commit to.
  bool Open(const std::string& dir, const std::string& name, mode_t mode = 0666,
            Place intent = Place::kFreeName);
  bool Write(const std::uint8_t* data, std::size_t size) override;
  // Puts the file in place. Returns the final path, empty on failure.
  std::string Commit(Place place = Place::kFreeName);
  void Abort();

 private:
  std::string dir_;
  std::string name_;
  std::unique_ptr<AtomicFileWriter> file_;
};

}  // namespace mimkelv::decenc
