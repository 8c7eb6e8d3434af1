// The PICS writer's progress as a job's work meets it: every event goes to the interface side's
// observer, and of the two bars and the thumbnail caption a busy interface sees the newest.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "pictures/pics_format.h"
#include "platform/job_runner.h"
#include "platform/picture_loader.h"

namespace mimkelv {

class JobPicsObserver : public PicsWriteObserver {
 public:
  // interface_side is called on the interface side only.
  JobPicsObserver(JobContext& context, PicsWriteObserver& interface_side)
      : context_(context), ui_(interface_side) {}

  void ThumbnailStarted(std::size_t j, std::size_t n) override {
    context_.PostLatest(kCaption, [&ui = ui_, j, n] { ui.ThumbnailStarted(j, n); });
  }
  void ThumbnailsDone() override {
    context_.Post([&ui = ui_] { ui.ThumbnailsDone(); });
  }
  void OverallProgress(int percent) override {
    context_.PostLatest(kOverall, [&ui = ui_, percent] { ui.OverallProgress(percent); });
  }
  void FileProgress(int percent) override {
    context_.PostLatest(kFile, [&ui = ui_, percent] { ui.FileProgress(percent); });
  }

 private:
  enum Channel { kCaption, kOverall, kFile };
  JobContext& context_;
  PicsWriteObserver& ui_;
};

// Writing a PICS file as a job's work, the same for the viewer and the command line: with a
// loader, the thumbnails are made from the pictures first (no_thumbnail hears, on the interface
// side, each picture that gave none); interface_side hears the progress.
PicsWriteResult RunPicsWriteJob(JobContext& context, PicsWriteObserver& interface_side,
                                const std::vector<PicsWriteInput>& pictures,
                                const std::string& output, PictureLoader* loader,
                                std::function<void(const std::string& path)> no_thumbnail = {});

}  // namespace mimkelv
