// Placeholder until the prediction subcommands land.
#include <ostream>

#include "app/commands.h"

namespace velmora::app {

int RunPredict(CliContext& ctx) {
  ctx.err << "velmora predict: not available in this build yet\n";
  return kExitFailure;
}

int RunReport(CliContext& ctx) {
  ctx.err << "velmora report: not available in this build yet\n";
  return kExitFailure;
}

}  // namespace velmora::app
