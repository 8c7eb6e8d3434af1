// The decoded-files panel Picture2: opening, renaming, erasing and scanning the files that the
// decode run listed in List3. They lie in the current directory.
#pragma once

#include <functional>
#include <string>

#include "decode/decode_context.h"
#include "decode/decode_view.h"

namespace mimkelv {

class DecodedFilesPanel {
 public:
  using Scanner = std::function<void(const std::string& path)>;

  DecodedFilesPanel(DecodeContext& context, DecodedFilesView& files, Scanner virus_check)
      : c_(context), files_(files), virus_check_(std::move(virus_check)) {}

  // A double-click on an entry of List3.
  void OpenDecodedFile();
  void Rename();      // Command5
  void Erase();       // Command7
  void VirusCheck();  // Command8
  void Exit();        // Command4

  // The full path of an entry: in the current directory.
  static std::string EntryPath(const std::string& name);

 private:
  DecodeContext& c_;
  DecodedFilesView& files_;
  Scanner virus_check_;
};

}  // namespace mimkelv
