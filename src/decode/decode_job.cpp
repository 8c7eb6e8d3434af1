/*
 * Runs a decode engine on the calling worker and carries what it tells and asks over to another
 * observer. Notifications become closures holding copies of their arguments, so the engine goes on
 * without waiting; a question instead holds it until an answer comes back. The end of the run
 * arrives both as the last event and as the return value.
 */
#include "decode/decode_job.h"

namespace mimkelv {
namespace {

// Progress of every stage shares this one channel.
constexpr int kProgressChannel = 0;

// The engine's observer on the worker: every event is posted to the interface side.
class PostingObserver : public DecodeObserver {
 public:
  PostingObserver(JobContext& context, DecodeObserver& ui) : context_(context), ui_(ui) {}

  DecodeAnswer Ask(const DecodeQuestion& q) override {
    // The second argument, stop with an empty name, is the answer when the job is let go before
    // anyone replies.
    return context_.Ask<DecodeAnswer>([&u = ui_, q] { return u.Ask(q); },
                                      DecodeAnswer{DecodeAnswer::Choice::kStop, {}});
  }
  void OnProgress(const DecodeProgress& p) override {
    context_.PostLatest(kProgressChannel, [&u = ui_, p] { u.OnProgress(p); });
  }
  void OnWarning(const DecodeWarning& warning) override {
    Post([warning](DecodeObserver& u) { u.OnWarning(warning); });
  }
  void OnSourceChanged(const std::string& path, const std::string& copy_name) override {
    Post([path, copy_name](DecodeObserver& u) { u.OnSourceChanged(path, copy_name); });
  }
  void OnRepairPass(int attempt) override {
    Post([attempt](DecodeObserver& u) { u.OnRepairPass(attempt); });
  }
  void OnYencStarted(std::uint64_t size) override {
    Post([size](DecodeObserver& u) { u.OnYencStarted(size); });
  }
  void OnYencFinished() override {
    Post([](DecodeObserver& u) { u.OnYencFinished(); });
  }
  void OnFileDecoded(const std::string& path) override {
    Post([path](DecodeObserver& u) { u.OnFileDecoded(path); });
  }
  void OnFailure(const std::string& name, decenc::DecodeStatus why) override {
    Post([name, why](DecodeObserver& u) { u.OnFailure(name, why); });
  }
  // Forwarded as its own event, since the base class version would call OnFailure and lose the
  // message label.
  void OnMessageFailure(const MessageLabel& message, const std::string& name,
                        decenc::DecodeStatus why) override {
    Post([message, name, why](DecodeObserver& u) { u.OnMessageFailure(message, name, why); });
  }
  void OnDamagedFileKept(const std::string& path, decenc::DecodeStatus why) override {
    Post([path, why](DecodeObserver& u) { u.OnDamagedFileKept(path, why); });
  }
  void OnPartHeld(const MessageLabel& message) override {
    Post([message](DecodeObserver& u) { u.OnPartHeld(message); });
  }
  void OnPostingIncomplete(const std::vector<std::string>& problems) override {
    Post([problems](DecodeObserver& u) { u.OnPostingIncomplete(problems); });
  }
  void OnEnd(DecodeEnd end) override {
    Post([end](DecodeObserver& u) { u.OnEnd(end); });
  }

 private:
  template <typename F>
  void Post(F f) {
    // Captures the target observer, not this: the PostingObserver is a local of RunDecodeJob and
    // may be gone when the closure runs, so ui_ must outlive the posted events.
    context_.Post([&u = ui_, f = std::move(f)] { f(u); });
  }

  JobContext& context_;
  DecodeObserver& ui_;
};

}  // namespace

DecodeEnd RunDecodeJob(JobContext& context, DecodeObserver& interface_side,
                       const DecodeRequest& request, const DecodeEngine::SourceOpener& open) {
  PostingObserver observer(context, interface_side);
  DecodeEngine engine(observer, &context.CancelFlag());
  // An empty function tests false and leaves the engine's own opener in place.
  if (open) engine.SetSourceOpener(open);
  return engine.Run(request);
}

}  // namespace mimkelv
