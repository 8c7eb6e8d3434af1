// BinHex 4.0: ":"-delimited 6-bit text, 0x90 run-length coding, a header with the Macintosh
// file name and fork lengths, and a CRC after the header and after each fork.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "decenc/byte_sink.h"
#include "decenc/status.h"

namespace mimkelv::decenc {

struct DecencKernels;

// CRC-16 with polynomial 0x1021 and zero start, as BinHex computes it.
std::uint16_t BinHexCrc(std::uint16_t crc, const std::uint8_t* data, std::size_t size);

struct BinHexHeader {
  std::string name;  // raw Macintosh name bytes
  std::uint32_t data_length = 0;
  std::uint32_t resource_length = 0;
};

// Text from the opening ":" on; everything before the first ":" is skipped. The data fork
// goes to the sink once the header CRC is known to be right.
class BinHexDecoder {
 public:
  BinHexDecoder();
  bool Feed(const char* data, std::size_t size, ByteSink& sink);
  DecodeStatus Finish(ByteSink& sink);
  bool header_done() const { return stage_ > Stage::kHeaderCrc; }
  const BinHexHeader& header() const { return header_; }
  DecodeStatus status() const { return status_; }

 private:
  enum class Stage {
    kNameLength,
    kHeader,
    kHeaderCrc,
    kData,
    kDataCrc,
    kResource,
    kResourceCrc,
    kDone
  };
  // Characters to bytes (before run-length expansion) until one that is neither of the alphabet
  // nor a line break; *consumed says how many characters were taken.
  std::size_t SixBits(const unsigned char* in, std::size_t n, std::size_t* consumed,
                      std::uint8_t* raw);
  // Bytes through the run-length expansion and the stages.
  bool Expand(const std::uint8_t* raw, std::size_t n, ByteSink& sink);
  void Byte(std::uint8_t b);      // after run-length expansion
  void Expanded(std::uint8_t b);  // after 6-bit decoding
  bool Flush(ByteSink& sink);
  bool Failed(ByteSink& sink);  // after a failure: hands on what it may keep; false
  void SyncCrc();
  const DecencKernels* kernels_;  // the kernel level's, when the decoder was made
  Stage stage_ = Stage::kNameLength;
  bool in_data_ = false;
  bool closed_ = false;
  std::uint32_t bits_ = 0;
  int bit_count_ = 0;
  bool run_marker_ = false;
  std::uint8_t last_ = 0;
  std::vector<std::uint8_t> header_bytes_;
  std::size_t header_need_ = 0;
  std::uint64_t remaining_ = 0;
  std::uint16_t crc_ = 0;
  std::uint8_t crc_bytes_[2] = {};
  int crc_count_ = 0;
  BinHexHeader header_;
  std::vector<std::uint8_t> out_;
  std::size_t used_ = 0;
  std::size_t crc_from_ = 0;  // out_ bytes not yet in crc_
  DecodeStatus status_ = DecodeStatus::kOk;
};

// Writes a whole BinHex text for one data fork of known length.
class BinHexEncoder {
 public:
  BinHexEncoder(std::string eol);
  bool Begin(const std::string& name, std::uint32_t data_length, ByteSink& sink);
  bool Feed(const std::uint8_t* data, std::size_t size, ByteSink& sink);
  bool Finish(ByteSink& sink);

 private:
  void Raw(std::uint8_t b);    // before run-length coding
  void Coded(std::uint8_t b);  // after run-length coding
  void Char(char c);
  void EndRun();
  void Crc(ByteSink& sink);
  bool Flush(ByteSink& sink);
  std::string eol_;
  std::uint16_t crc_ = 0;
  int run_byte_ = -1;
  int run_length_ = 0;
  std::uint32_t bits_ = 0;
  int bit_count_ = 0;
  int column_ = 0;
  std::vector<char> out_;
  std::size_t used_ = 0;
  std::uint64_t remaining_ = 0;
};

}  // namespace mimkelv::decenc
