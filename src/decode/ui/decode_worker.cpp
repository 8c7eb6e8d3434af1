/*
 * Runs one decode job at a time: Start refuses while a job is running, and each job gets its own
 * copies of the request and the opener, so later changes do not reach it.
 */
#include "decode/ui/decode_worker.h"

#include "decode/decode_job.h"

namespace mimkelv {

DecodeWorker::DecodeWorker(JobRunner& runner, DecodeObserver& interface_side, QObject* parent)
    : QObject(parent), runner_(runner), ui_(interface_side) {}

DecodeWorker::~DecodeWorker() = default;

bool DecodeWorker::Start(const DecodeRequest& request) {
  if (Running()) return false;
  job_ = runner_.Start(
      [&ui = ui_, request, open = open_](JobContext& context) {
        RunDecodeJob(context, ui, request, open);
      },
      [this] { emit Finished(); });
  return true;
}

}  // namespace mimkelv
