#include "app/cli_options.h"

namespace velmora::app {
namespace {

bool Listed(std::initializer_list<const char*> names, const std::string& opt) {
  for (const char* n : names) {
    if (opt == n) return true;
  }
  return false;
}

}  // namespace

bool ReadOptions(const std::vector<std::string>& args, const OptionNames& names,
                 const std::string& command, std::ostream& err,
                 const std::function<bool(const std::string&, const std::string&)>& take) {
  auto refuse = [&](const std::string& message) {
    err << "velmora " << command << ": " << message << "\n";
    return false;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& opt = args[i];
    if (Listed(names.flags, opt)) {
      if (!take(opt, std::string())) return false;
      continue;
    }
    const bool isOption = opt.rfind("--", 0) == 0;
    if (!isOption && names.positionalIsUnexpected) return refuse("unexpected argument " + opt);
    // Checked by name before its value is looked for, so that an unknown option is called
    // unknown wherever it stands.
    if (!Listed(names.valued, opt)) return refuse("unknown option " + opt);
    if (i + 1 >= args.size()) return refuse(opt + " needs a value");
    if (!take(opt, args[++i])) return false;
  }
  return true;
}

bool TakeModelOption(const std::string& value, const std::string& command, std::ostream& err,
                     std::optional<SkyModel>& model) {
  SkyModel m = SkyModel::Precise;
  if (!ParseSkyModel(value.c_str(), m)) {
    err << "velmora " << command << ": --model " << value
        << ": not a sky model (precise or classic)\n";
    return false;
  }
  model = m;
  return true;
}

}  // namespace velmora::app
