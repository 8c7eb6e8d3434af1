#include "platform/qt/qt_job_runner.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <string>
#include <vector>

#include "fakes/fake_dialogs.h"
#include "platform/job_dialogs.h"
#include "support/event_gate.h"
#include "support/hang_guard.h"
#include "support/qt_app.h"

namespace mimkelv {
namespace {

using testing::DeliverPostedEvents;
using testing::EventGate;
using testing::GatedJobRunner;

class QtJobRunnerTest : public ::testing::Test {
 protected:
  bool WaitUntilOver(const RunningJob& job) {
    return QTest::qWaitFor([&] { return !job.Running(); }, testing::kHangGuardMs);
  }
  bool OnInterfaceThread() const { return QThread::currentThread() == app.thread(); }

  QApplication& app = testing::EnsureQtApp();
  QtJobRunner runner;
  std::vector<std::string> seen;  // on the interface thread only
};

TEST_F(QtJobRunnerTest, EventsComeInOrderOnTheInterfaceThreadAndFinishedLast) {
  // Plain events interleaved with progress: the progress a busy interface sees may skip values,
  // but never comes before an event posted ahead of it, and the newest always comes.
  std::atomic<bool> worker_was_interface{true};
  bool all_on_interface = true;
  int last_progress = -1;
  bool progress_in_order = true;
  auto job = runner.Start(
      [&](JobContext& c) {
        worker_was_interface = OnInterfaceThread();
        for (int i = 0; i < 200; ++i) {
          c.Post([&, i] {
            all_on_interface = all_on_interface && OnInterfaceThread();
            seen.push_back("e" + std::to_string(i));
          });
          c.PostLatest(0, [&, i] {
            progress_in_order = progress_in_order && i > last_progress;
            // Progress i follows event i.
            progress_in_order = progress_in_order && seen.back() == "e" + std::to_string(i);
            last_progress = i;
          });
        }
      },
      [&] {
        all_on_interface = all_on_interface && OnInterfaceThread();
        seen.push_back("finished");
      });
  EXPECT_TRUE(job->Running());
  ASSERT_TRUE(WaitUntilOver(*job));
  EXPECT_FALSE(worker_was_interface);
  EXPECT_TRUE(all_on_interface);
  EXPECT_TRUE(progress_in_order);
  EXPECT_EQ(last_progress, 199);
  ASSERT_EQ(seen.size(), 201u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[i], "e" + std::to_string(i));
  EXPECT_EQ(seen.back(), "finished");
}

TEST_F(QtJobRunnerTest, AQuestionIsAskedOnTheInterfaceThreadAfterTheEventsBeforeIt) {
  std::vector<std::string> answers;  // on the worker, read after the job is over
  auto job = runner.Start([&](JobContext& c) {
    c.Post([&] { seen.push_back("before"); });
    const std::string a = c.Ask<std::string>(
        [&] {
          seen.push_back(OnInterfaceThread() ? "asked on the interface" : "asked elsewhere");
          return std::string("yes");
        },
        "stop");
    answers.push_back(a);
    c.Post([&, a] { seen.push_back("after " + a); });
  });
  ASSERT_TRUE(WaitUntilOver(*job));
  EXPECT_EQ(seen, (std::vector<std::string>{"before", "asked on the interface", "after yes"}));
  EXPECT_EQ(answers, std::vector<std::string>{"yes"});
}

TEST_F(QtJobRunnerTest, CancelStopsTheWorkAndItsEventsStillCome) {
  std::atomic<bool> started{false};
  auto job = runner.Start(
      [&](JobContext& c) {
        c.Post([&] { seen.push_back("started"); });
        started = true;
        while (!c.Cancelled()) QThread::yieldCurrentThread();
        c.Post([&] { seen.push_back("saw cancel"); });
      },
      [&] { seen.push_back("finished"); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, testing::kHangGuardMs));
  EXPECT_TRUE(job->Running());
  job->Cancel();
  ASSERT_TRUE(WaitUntilOver(*job));
  EXPECT_EQ(seen, (std::vector<std::string>{"started", "saw cancel", "finished"}));
}

TEST_F(QtJobRunnerTest, LettingGoWhileAQuestionWaitsAnswersStopWithoutTheEventLoop) {
  // The worker waits on a question that the interface never gets to: letting go of the job
  // returns without delivering anything, and the work takes the stop answer.
  EventGate gate;
  GatedJobRunner gated(runner, gate);
  gate.Allow(1);  // the question, then nothing more
  std::atomic<bool> asking{false};
  std::atomic<int> answer{0};
  bool asked = false, finished = false, posted_after = false;
  auto job = gated.Start(
      [&](JobContext& c) {
        asking = true;
        answer = c.Ask<int>(
            [&] {
              asked = true;
              return 1;
            },
            2);
        c.Post([&] { posted_after = true; });
      },
      [&] { finished = true; });
  while (!asking.load()) QThread::yieldCurrentThread();
  job.reset();
  EXPECT_EQ(answer.load(), 2);
  DeliverPostedEvents();
  EXPECT_FALSE(asked);
  EXPECT_FALSE(finished);
  EXPECT_FALSE(posted_after);
}

TEST_F(QtJobRunnerTest, LettingGoFromInsideTheQuestionAnswersStop) {
  // The window closes while its question is up (the user closed it from the dialog): the work
  // gets stop, whatever the question then returns.
  std::unique_ptr<RunningJob> job;
  std::atomic<int> answer{0};
  std::atomic<bool> over{false};
  job = runner.Start([&](JobContext& c) {
    answer = c.Ask<int>(
        [&] {
          job.reset();
          return 1;
        },
        2);
    over = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return job == nullptr; }, testing::kHangGuardMs));
  EXPECT_TRUE(over.load());  // letting go waited for the worker
  EXPECT_EQ(answer.load(), 2);
}

TEST_F(QtJobRunnerTest, TheRunnerLetsGoOfItsJobsWhenItEnds) {
  auto own = std::make_unique<QtJobRunner>();
  std::atomic<bool> stopped{false};
  bool asked = false;
  auto job = own->Start([&](JobContext& c) {
    stopped = !c.Ask<bool>(
        [&] {
          asked = true;
          return true;
        },
        false);
  });
  own.reset();
  EXPECT_TRUE(stopped.load());
  EXPECT_FALSE(job->Running());
  job.reset();  // after its runner: nothing left to do
  DeliverPostedEvents();
  EXPECT_FALSE(asked);
}

TEST_F(QtJobRunnerTest, AnEventThatRunsAModalLoopHoldsBackTheEventsAfterIt) {
  // The first event runs a nested event loop (as a message box does) until the worker has posted
  // its second event; the second is delivered only after the first has returned.
  std::atomic<bool> second_posted{false};
  EventGate gate;
  GatedJobRunner gated(runner, gate);
  gate.Allow(1);
  auto job = gated.Start([&](JobContext& c) {
    c.Post([&] {
      seen.push_back("first begins");
      gate.AllowAll();
      QEventLoop modal;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (second_posted) modal.quit();
      });
      poll.start(0);
      modal.exec();
      seen.push_back("first ends");
    });
    c.Post([&] { seen.push_back("second"); });
    second_posted = true;
  });
  ASSERT_TRUE(WaitUntilOver(*job));
  EXPECT_EQ(seen, (std::vector<std::string>{"first begins", "first ends", "second"}));
}

TEST_F(QtJobRunnerTest, JobDialogsShowMessagesInOrderAndAskOnTheInterfaceSide) {
  testing::FakeDialogs dialogs;
  dialogs.answers = {Answer::kYes};
  dialogs.typed = {std::string("secret")};
  std::vector<std::string> worker_saw;
  bool asked_on_interface = false;
  dialogs.while_asking = [&] { asked_on_interface = OnInterfaceThread(); };
  auto job = runner.Start([&](JobContext& c) {
    JobDialogs d(c, dialogs);
    d.Message("one");
    worker_saw.push_back(d.Ask("replace?", "", Buttons::kYesNo, Icon::kQuestion, Answer::kNo) ==
                                 Answer::kYes
                             ? "yes"
                             : "no");
    worker_saw.push_back(d.Input("password", "", "", true).value_or("none"));
    d.Message("two");
  });
  ASSERT_TRUE(WaitUntilOver(*job));
  EXPECT_EQ(worker_saw, (std::vector<std::string>{"yes", "secret"}));
  EXPECT_TRUE(asked_on_interface);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, "one");
  EXPECT_EQ(dialogs.messages[1].text, "two");
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_TRUE(dialogs.last_masked);
}

}  // namespace
}  // namespace mimkelv
