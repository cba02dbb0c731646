// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli_options.h"

#include <algorithm>
#include <optional>

#include "app/cli_commands.h"

namespace velmora::app {
namespace {

// Reads a subcommand's arguments from left to right against the names of its table, handing each
// option and its value to the caller's function. The first refusal ends the reading, but options
// before it have already been taken. A false from that function adds no message here, so it has to
// report its own error, as TakeModelOption does.
bool Listed(const std::vector<std::string>& names, const std::string& opt) {
  return std::find(names.begin(), names.end(), opt) != names.end();
}

}  // namespace

bool ReadOptions(const std::vector<std::string>& args, const OptionNames& names,
                 const std::string& command, std::ostream& err,
                 const std::function<bool(const std::string&, const std::string&)>& take) {
  auto refuse = [&](const std::string& message) {
    err << (command.empty() ? std::string("velmora") : "velmora " + command) << ": " << message
        << "\n";
    if (const CommandHelp* c = FindCommand(command)) err << "usage: " << c->Synopsis() << "\n";
    return false;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string opt = args[i];
    const bool isOption = opt.rfind("--", 0) == 0;
    // --name=value: the value stands in the same argument (it may be empty).
    std::optional<std::string> joined;
    // Only the first "=" splits: "--out=a=b" gives the value "a=b". "--lat=" gives an empty value,
    // which still counts as given, so the next argument is not used up.
    if (const size_t eq = opt.find('='); isOption && eq != std::string::npos) {
      joined = opt.substr(eq + 1);
      opt.resize(eq);
    }
    if (Listed(names.flags, opt)) {
      if (joined) return refuse(opt + " takes no value");
      if (!take(opt, std::string())) return false;
      continue;
    }
    if (!isOption && names.positionalIsUnexpected) return refuse("unexpected argument " + opt);
    // Checked by name before its value is looked for, so that an unknown option is called
    // unknown wherever it stands.
    if (!Listed(names.valued, opt)) return refuse("unknown option " + opt);
    if (joined) {
      if (!take(opt, *joined)) return false;
      continue;
    }
    if (i + 1 >= args.size()) return refuse(opt + " needs a value");
    // A value may begin with a dash, so "--lat -29.6" works.
    if (!take(opt, args[++i])) return false;
  }
  return true;
}

bool TakeModelOption(const std::string& value, const std::string& command, std::ostream& err,
                     std::optional<SkyModel>& model) {
  SkyModel m = SkyModel::Precise;
  if (!ParseSkyModel(value.c_str(), m)) {
    err << (command.empty() ? std::string("velmora") : "velmora " + command) << ": --model " << value
        << ": not a sky model (precise or classic)\n";
    return false;
  }
  // Set only after a successful parse; a refused name leaves the caller's earlier choice as it
  // was.
  model = m;
  return true;
}

}  // namespace velmora::app
