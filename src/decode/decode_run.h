// The decode run: from a chosen file, through the inspection and the decoding library (or the
// program's own yEnc decoder), to the new files listed in the decoded-files panel; a repair pass
// when the library fails, and the trouble assistant when that fails too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/decode_context.h"
#include "decode/decode_view.h"
#include "platform/form_view.h"

namespace mimkelv {

class DecodeRun {
 public:
  DecodeRun(DecodeContext& context, FormView& main, DecodedFilesView& files,
            DecodeProgressView& progress, MainOptionsReset& reset)
      : c_(context), main_(main), files_(files), progress_(progress), reset_(reset) {}

  void StartDecode(const std::string& path);
  // The first steps of StartDecode: the file lists taken, the directory made current.
  void BeginRun(const std::string& path);
  // The library's calls on path; DecodeFile's result.
  int LibraryDecode(const std::string& path);
  // Lists the files the decode added to the directory. The yEnc decoder lists the decode copy
  // too and leaves Label3 alone.
  void ListNewFiles(bool from_yenc = false);
  void RepairAndRetry(const std::string& path);
  // Drops the first bytes of path (the binary lines before the text) and tries again.
  void SkipBinaryLines(const std::string& path, std::uint64_t bytes);
  // The program's own yEnc decoder with the progress strip, the length in Label3 and the
  // check of the "=yend" line.
  void DecodeYencFile(const std::string& path);

  // The output names of the last library decode (the hidden list List1).
  const std::vector<std::string>& OutputNames() const { return output_names_; }
  int RepairAttempts() const { return repair_attempts_; }
  const std::vector<std::string>& BeforeList() const { return before_; }

 private:
  void OpenAssistant();
  void RenameSnapshots();
  std::vector<std::string> NewNames(bool keep_copy) const;
  void RemoveWorkFiles();

  DecodeContext& c_;
  FormView& main_;
  DecodedFilesView& files_;
  DecodeProgressView& progress_;
  MainOptionsReset& reset_;

  std::string dir_;
  std::vector<std::string> before_;
  std::vector<std::string> after_;
  std::vector<std::string> output_names_;
  std::vector<std::string> work_files_;
  int repair_attempts_ = 0;
};

}  // namespace mimkelv
