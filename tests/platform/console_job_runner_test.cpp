/*
 * Checks that this runner does a whole job inside Start: events, progress, questions and the
 * finished callback run inline on the caller's thread, so results can be checked as soon as Start
 * returns, with no event loop or waiting.
 */
#include "platform/console_job_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_dialogs.h"
#include "platform/job_dialogs.h"

namespace mimkelv {
namespace {

TEST(ConsoleJobRunnerTest, RunsTheJobAtOnceOnTheCallingThread) {
  std::atomic<bool> cancel{false};
  ConsoleJobRunner runner(&cancel);
  std::vector<std::string> seen;
  const auto caller = std::this_thread::get_id();
  bool same_thread = false;
  auto job = runner.Start(
      [&](JobContext& c) {
        same_thread = std::this_thread::get_id() == caller;
        // Post runs its callback before returning; a runner that queued it would put "after post"
        // ahead of "event".
        c.Post([&] { seen.push_back("event"); });
        seen.push_back("after post");
        c.PostLatest(0, [&] { seen.push_back("progress"); });
        seen.push_back(c.Ask<std::string>([] { return std::string("answer"); }, "stop"));
        // The runner was given this flag's address, so the job's next Cancelled() call sees the
        // change.
        cancel = true;
        seen.push_back(c.Cancelled() ? "cancelled" : "not cancelled");
      },
      [&] { seen.push_back("finished"); });
  EXPECT_TRUE(same_thread);
  EXPECT_FALSE(job->Running());
  EXPECT_EQ(seen, (std::vector<std::string>{"event", "after post", "progress", "answer",
                                            "cancelled", "finished"}));
}

TEST(ConsoleJobRunnerTest, JobDialogsPassStraightThrough) {
  ConsoleJobRunner runner;
  testing::FakeDialogs dialogs;
  dialogs.answers = {Answer::kNo};
  // Starts as neither the scripted kNo nor the default kYes, so kNo at the end must have come from
  // the fake.
  Answer answer = Answer::kOk;
  runner.Start([&](JobContext& c) {
    JobDialogs d(c, dialogs);
    d.Message("note", "title");
    answer = d.Ask("replace?", "", Buttons::kYesNo, Icon::kQuestion, Answer::kYes);
  });
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "title");
  EXPECT_EQ(answer, Answer::kNo);
}

}  // namespace
}  // namespace mimkelv
