/*
 * Runs one encoding at a time as a job; the worker fills a shared string that the completion
 * callback reads, so both callbacks keep it alive.
 */
#include "encode/file_encoding.h"

#include <utility>

#include "encode/encode_choices.h"

namespace mimkelv {

FileEncoding::~FileEncoding() = default;

bool FileEncoding::Start(const std::string& path, int kind,
                         std::function<void(const std::string&)> done) {
  // Otherwise job_ would lose its handle on the running job.
  if (Running()) return false;
  auto message = std::make_shared<std::string>();
  job_ = jobs_.Start(
      [message, path, kind](JobContext&) {
        *message = kind == kYenc ? YencEncodeFile(path) : EncodeWithLibrary(path, kind);
      },
      [message, done = std::move(done)] {
        if (done) done(*message);
      });
  return true;
}

}  // namespace mimkelv
