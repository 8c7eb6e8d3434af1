// The decode run as a job's work: the engine runs on the job's worker and polls its cancel flag;
// its events go to the interface side's observer in order, its questions are asked there while
// the engine waits (a job let go answers stop).
#pragma once

#include "decode/decode_engine.h"
#include "decode/decode_events.h"
#include "platform/job_runner.h"

namespace mimkelv {

// interface_side is called on the interface side only. open, when set, opens the run's input.
DecodeEnd RunDecodeJob(JobContext& context, DecodeObserver& interface_side,
                       const DecodeRequest& request, const DecodeEngine::SourceOpener& open = {});

}  // namespace mimkelv
