// Runs the decode engine on a thread of its own and brings its events to the interface thread,
// where the decode run shows them; the run's questions are asked there while the engine waits.
// The engine itself knows no threads: it polls the worker's cancel flag.
#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <mutex>

#include "decode/decode_engine.h"
#include "decode/decode_events.h"

class QThread;

namespace mimkelv {

class DecodeWorker : public QObject {
  Q_OBJECT

 public:
  // interface_side receives every event on the interface thread (the thread of this object).
  explicit DecodeWorker(DecodeObserver& interface_side, QObject* parent = nullptr);
  ~DecodeWorker() override;  // cancels a run and waits for it

  // Starts a run; false while one is running.
  bool Start(const DecodeRequest& request);
  // How the runs open their input (tests hold a run at a point of their choosing); called on
  // the worker thread.
  void SetSourceOpener(DecodeEngine::SourceOpener opener) { open_ = std::move(opener); }
  bool Running() const { return running_; }
  // Asks the run to stop; it ends soon after, leaving nothing half-made.
  void Cancel() { cancel_.store(true); }
  // Until the run has ended and its events are shown; the event loop keeps running.
  void Wait();

 signals:
  void Finished();

 private:
  class Forwarder;
  DecodeObserver& ui_;
  DecodeEngine::SourceOpener open_;
  std::atomic<bool> cancel_{false};
  QPointer<QThread> thread_;
  bool running_ = false;
  bool closing_ = false;
  // The newest progress, shown once however many came while the interface was busy.
  std::mutex progress_mutex_;
  DecodeProgress progress_;
  bool progress_posted_ = false;
};

}  // namespace mimkelv
