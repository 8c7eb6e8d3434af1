#include "decode/ui/decode_worker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include "base/thread_handover.h"

namespace mimkelv {

// The engine's observer on the worker thread: each event is posted to the interface thread in
// order; a question waits there for its answer.
class DecodeWorker::Forwarder : public DecodeObserver {
 public:
  explicit Forwarder(DecodeWorker& w) : w_(w) {}

  DecodeAnswer Ask(const DecodeQuestion& q) override {
    DecodeAnswer answer{DecodeAnswer::Choice::kStop, {}};
    auto ask = HandOver([&] {
      if (!w_.closing_) answer = w_.ui_.Ask(q);
      HandingOver(&answer);
    });
    QMetaObject::invokeMethod(&w_, std::move(ask), Qt::BlockingQueuedConnection);
    TakenOver(&answer);
    return answer;
  }
  void OnProgress(const DecodeProgress& p) override {
    {
      std::lock_guard<std::mutex> lock(w_.progress_mutex_);
      w_.progress_ = p;
      if (w_.progress_posted_) return;
      w_.progress_posted_ = true;
    }
    Post([&w = w_] {
      DecodeProgress latest;
      {
        std::lock_guard<std::mutex> lock(w.progress_mutex_);
        latest = w.progress_;
        w.progress_posted_ = false;
      }
      w.ui_.OnProgress(latest);
    });
  }
  void OnWarning(const DecodeWarning& warning) override {
    Post([&u = w_.ui_, warning] { u.OnWarning(warning); });
  }
  void OnSourceChanged(const std::string& path, const std::string& copy_name) override {
    Post([&u = w_.ui_, path, copy_name] { u.OnSourceChanged(path, copy_name); });
  }
  void OnRepairPass(int attempt) override {
    Post([&u = w_.ui_, attempt] { u.OnRepairPass(attempt); });
  }
  void OnYencStarted(std::uint64_t size) override {
    Post([&u = w_.ui_, size] { u.OnYencStarted(size); });
  }
  void OnYencFinished() override {
    Post([&u = w_.ui_] { u.OnYencFinished(); });
  }
  void OnFileDecoded(const std::string& path) override {
    Post([&u = w_.ui_, path] { u.OnFileDecoded(path); });
  }
  void OnDamagedFileKept(const std::string& path, decenc::DecodeStatus why) override {
    Post([&u = w_.ui_, path, why] { u.OnDamagedFileKept(path, why); });
  }
  void OnFailure(const std::string& name, decenc::DecodeStatus why) override {
    Post([&u = w_.ui_, name, why] { u.OnFailure(name, why); });
  }
  void OnListed(ListedBy by, const std::vector<std::string>& names) override {
    Post([&u = w_.ui_, by, names] { u.OnListed(by, names); });
  }
  void OnPostingIncomplete(const std::vector<std::string>& problems) override {
    Post([&u = w_.ui_, problems] { u.OnPostingIncomplete(problems); });
  }
  void OnEnd(DecodeEnd end) override {
    Post([&u = w_.ui_, end] { u.OnEnd(end); });
  }

 private:
  template <typename F>
  void Post(F f) {
    auto task = HandOver([&w = w_, f = std::move(f)] {
      if (!w.closing_) f();
    });
    QMetaObject::invokeMethod(&w_, std::move(task), Qt::QueuedConnection);
  }
  DecodeWorker& w_;
};

DecodeWorker::DecodeWorker(DecodeObserver& interface_side, QObject* parent)
    : QObject(parent), ui_(interface_side) {}

DecodeWorker::~DecodeWorker() {
  closing_ = true;
  cancel_.store(true);
  if (thread_) {
    // A question may be waiting on this thread: serve it (with a stop) until the run ends.
    while (!thread_->isFinished()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    thread_->wait();
    delete thread_;
  }
}

bool DecodeWorker::Start(const DecodeRequest& request) {
  if (running_) return false;
  running_ = true;
  cancel_.store(false);
  thread_ = QThread::create([this, request, open = open_] {
    Forwarder forwarder(*this);
    DecodeEngine engine(forwarder, &cancel_);
    if (open) engine.SetSourceOpener(open);
    engine.Run(request);
  });
  // Posted after the run's last event, so it arrives after them.
  connect(thread_, &QThread::finished, this, [this] {
    if (thread_) thread_->deleteLater();
    thread_ = nullptr;
    running_ = false;
    emit Finished();
  });
  thread_->start();
  return true;
}

void DecodeWorker::Wait() {
  if (!running_) return;
  QEventLoop loop;
  connect(this, &DecodeWorker::Finished, &loop, &QEventLoop::quit);
  if (running_) loop.exec();
}

}  // namespace mimkelv
