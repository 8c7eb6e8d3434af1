/*
 * Runs a PICS write as a job's work: progress and the paths of pictures without a thumbnail are
 * posted to the interface side, and the result goes straight back to the caller.
 */
#include "pictures/pics_job.h"

#include <utility>

#include "pictures/thumbnail.h"

namespace mimkelv {

PicsWriteResult RunPicsWriteJob(JobContext& context, PicsWriteObserver& interface_side,
                                const std::vector<PicsWriteInput>& pictures,
                                const std::string& output, PictureLoader* loader,
                                std::function<void(const std::string& path)> no_thumbnail) {
  JobPicsObserver observer(context, interface_side);
  // Stays empty without a loader, and WritePicsFile then writes kind "xyz" and asks for no
  // thumbnails.
  ThumbnailFields fields;
  if (loader) {
    fields = [&](const std::vector<std::string>& paths) {
      auto made = MakeThumbnailFields(*loader, paths, &observer);
      if (no_thumbnail) {
        for (std::size_t j = 0; j < made.size() && j < paths.size(); ++j) {
          if (!made[j]) context.Post([&no_thumbnail, path = paths[j]] { no_thumbnail(path); });
        }
      }
      return made;
    };
  }
  return WritePicsFile(pictures, output, fields, &observer);
}

}  // namespace mimkelv
