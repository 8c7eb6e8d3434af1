// Where decoders and encoders put their bytes: a file being written, a string in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mimkelv::decenc {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False when the bytes could not be taken (a full disk); the caller stops.
  virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
};

class StringSink : public ByteSink {
 public:
  bool Write(const std::uint8_t* data, std::size_t size) override {
    bytes.append(reinterpret_cast<const char*>(data), size);
    return true;
  }
  std::string bytes;
};

// Counts and forgets; scanning and benchmarks use it.
class NullSink : public ByteSink {
 public:
  bool Write(const std::uint8_t*, std::size_t size) override {
    count += size;
    return true;
  }
  std::uint64_t count = 0;
};

}  // namespace mimkelv::decenc
