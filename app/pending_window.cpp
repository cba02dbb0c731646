// Until the console window lands, starting the program prints the sky read-out.
#include "app/commands.h"

namespace velmora::app {

int RunWindow(int, char**, CliContext& ctx) { return RunSky(ctx); }

}  // namespace velmora::app
