#include "app/speech_options.h"

#include <ostream>

namespace velmora::app {

bool ParseSpeechOptions(const std::vector<std::string>& args, const std::string& who,
                        SpeechOptions& options, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--transcript") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        err << who << ": --transcript needs a file name\n";
        return false;
      }
      options.transcript = args[++i];
    } else if (a == "--quiet") {
      options.quiet = true;
    } else if (a == "--config-dir") {
      ++i;
    } else {
      err << who << ": unknown option " << a << " (try velmora help)\n";
      return false;
    }
  }
  return true;
}

}  // namespace velmora::app
