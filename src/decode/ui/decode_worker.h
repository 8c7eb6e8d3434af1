// Runs the decode engine as a job of the program's job runner: the run's events are shown on the
// interface thread by the decode run, its questions asked there while the engine waits.
#pragma once

#include <QObject>
#include <memory>

#include "decode/decode_engine.h"
#include "decode/decode_events.h"
#include "platform/job_runner.h"

namespace mimkelv {

class DecodeWorker : public QObject {
  Q_OBJECT

 public:
  // interface_side receives every event on the interface thread.
  DecodeWorker(JobRunner& runner, DecodeObserver& interface_side, QObject* parent = nullptr);
  // Lets go of a run: it is cancelled, a question it asks is answered stop, and it is waited for.
  ~DecodeWorker() override;

  // Starts a run; false while one is running.
  bool Start(const DecodeRequest& request);
  // How the runs open their input (tests hold a run at a point of their choosing); called on
  // the worker thread.
  void SetSourceOpener(DecodeEngine::SourceOpener opener) { open_ = std::move(opener); }
  bool Running() const { return job_ && job_->Running(); }
  // Asks the run to stop; it ends soon after, leaving nothing half-made.
  void Cancel() {
    if (job_) job_->Cancel();
  }

 signals:
  void Finished();

 private:
  JobRunner& runner_;
  DecodeObserver& ui_;
  DecodeEngine::SourceOpener open_;
  std::unique_ptr<RunningJob> job_;
};

}  // namespace mimkelv
