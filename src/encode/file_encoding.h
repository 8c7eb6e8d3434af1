// Encoding the file that the chooser hands over, as a job: the encoder runs on the job's worker,
// so that a large file never holds up the interface, and the message for the user comes when
// the job is over.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/job_runner.h"

namespace mimkelv {

class FileEncoding {
 public:
  // The kind that stands for yEnc; 1 to 4 are the library's encodings.
  static constexpr int kYenc = 0;

  explicit FileEncoding(JobRunner& jobs) : jobs_(jobs) {}
  ~FileEncoding();

  // Encodes path beside it (EncodeWithLibrary, or YencEncodeFile for kYenc); done(message) runs
  // on the interface side. Starts nothing, and returns false, while an encoding runs.
  bool Start(const std::string& path, int kind, std::function<void(const std::string&)> done);
  bool Running() const { return job_ && job_->Running(); }

 private:
  JobRunner& jobs_;
  std::unique_ptr<RunningJob> job_;
};

}  // namespace mimkelv
