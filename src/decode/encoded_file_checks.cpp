/*
 * Runs the engine's inspection alone, within the call, and turns its result into an outcome for
 * the caller.
 */
#include "decode/encoded_file_checks.h"

#include "decode/decode_engine.h"
#include "decode/decode_run.h"

namespace mimkelv {

InspectOutcome EncodedFileInspection::InspectEncodedFile(const std::string& path) {
  DecodeDialogsObserver observer(c_);
  DecodeEngine engine(observer);
  DecodeRequest request(DecodePolicy::ForProgram(), path);
  request.command_tail = c_.state.CommandTail;
  const Inspected inspected = engine.InspectOnly(request);
  // Copied out because the engine lives only for this call.
  sixty_char_parts_ = engine.SixtyCharParts();
  switch (inspected) {
    case Inspected::kDecode:
      return InspectOutcome::kDecode;
    case Inspected::kYenc:
      return InspectOutcome::kYenc;
    case Inspected::kHandedOver:
      return InspectOutcome::kHandled;
    case Inspected::kPicture:
      // Opens the file at AppState::DecodeSourcePath, which may by now differ from path, then ends
      // the program.
      observer.OnEnd(DecodeEnd::kPicture);
      return InspectOutcome::kEnded;
    case Inspected::kStopped:
      observer.OnEnd(DecodeEnd::kStopped);
      return InspectOutcome::kEnded;
    case Inspected::kCancelled:
      return InspectOutcome::kEnded;
  }
  return InspectOutcome::kEnded;
}

}  // namespace mimkelv
