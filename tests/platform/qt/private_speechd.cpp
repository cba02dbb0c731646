// SPDX-License-Identifier: GPL-3.0-or-later
#include "private_speechd.h"

#include <dirent.h>
#include <sys/prctl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

// Runs a speech-dispatcher server for one test, cut off from the user's own. The constructor makes
// a temporary folder tree, copies and edits the system configuration there, points environment
// variables at it, spawns the server and polls for its socket. A step that reports failure stores
// a message and returns early, so the destructor has to cope with a half-built object. The
// destructor ends the server and its output modules, puts the environment back and deletes the
// folders. The environment belongs to the whole process, so whatever connects to the server must
// be created after this object and destroyed before it.
extern char** environ;

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
// Marks a variable that was not set at all, so that restoring can tell it from one set to an empty
// string.
constexpr const char* kUnset = "\x01";

// Goes through the numeric entries of /proc and compares the parent pid in each stat file. The
// result is a snapshot: a process that ends during the scan gives an empty line and is passed
// over.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> out;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The command name stands in parentheses and may hold spaces and parentheses itself, so the
    // fields are counted from the last one. From "42 (a) b) S 7" the rest is "S 7": state S,
    // parent 7.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) out.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return out;
}

// Still one of speech-dispatcher's output modules (and not a process that took its pid)?
bool IsSpeechModule(pid_t pid) {
  std::ifstream cmd("/proc/" + std::to_string(pid) + "/cmdline");
  std::string text;
  // Arguments in cmdline are separated by NUL bytes, so this reads the first one, the program's
  // path.
  std::getline(cmd, text, '\0');
  return text.find("speech-dispatcher-modules") != std::string::npos;
}

// A true result also reaps the child, so it comes once per pid: asked again, waitpid fails and
// this returns false.
bool Exited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

bool PrivateSpeechDispatcher::Installed() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string d;
  while (std::getline(dirs, d, ':')) {
    if (access((fs::path(d) / "speech-dispatcher").c_str(), X_OK) == 0) return true;
  }
  return false;
}

void PrivateSpeechDispatcher::SetEnv(const char* name, const std::string& value) {
  const char* old = std::getenv(name);
  // The old value is copied before setenv runs, because setenv may invalidate the pointer from
  // getenv.
  savedEnv_.emplace_back(name, old != nullptr ? old : kUnset);
  setenv(name, value.c_str(), 1);
}

PrivateSpeechDispatcher::PrivateSpeechDispatcher(Audio audio) {
  // The server's output modules outlive a server that had to be killed: become their parent
  // then, so they can be reaped here rather than left as zombies.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  char templ[] = "/tmp/velmora-speechd.XXXXXX";
  if (mkdtemp(templ) == nullptr) {
    error_ = "cannot make a temporary folder";
    return;
  }
  dir_ = templ;
  const fs::path run = fs::path(dir_) / "run", home = fs::path(dir_) / "home",
                 config = home / ".config";
  fs::create_directories(run);
  fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directories(config);
  std::error_code ec;
  fs::copy("/etc/speech-dispatcher", config / "speech-dispatcher", fs::copy_options::recursive, ec);
  if (ec) {
    error_ = "cannot copy /etc/speech-dispatcher: " + ec.message();
    return;
  }
  {
    const fs::path conf = config / "speech-dispatcher" / "speechd.conf";
    std::ifstream in(conf);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string s = text.str();
    if (audio == Audio::NullAudio) {
      s = std::regex_replace(s, std::regex("^#? *AudioOutputMethod .*$", std::regex::multiline),
                             "AudioOutputMethod \"libao\"");
      // libao reads .libao from the home folder, and HOME is pointed at this one before the server
      // starts.
      std::ofstream(home / ".libao") << "default_driver=null\n";
    }
    // Only the server started here may serve this test: no second one spawned behind its back.
    s += "\nDisableAutoSpawn\n";
    std::ofstream(conf) << s;
  }
  // These have to be set before the spawn below, which hands this process's environment to the
  // server.
  SetEnv("XDG_RUNTIME_DIR", run.string());
  SetEnv("HOME", home.string());
  SetEnv("XDG_CONFIG_HOME", config.string());
  SetEnv("LANG", "C.UTF-8");
  // The speech library reads the runtime folder only once per process (GLib caches it); the
  // address is read at every connection.
  SetEnv("SPEECHD_ADDRESS",
         "unix_socket:" + (run / "speech-dispatcher" / "speechd.sock").string());

  const std::string log = (fs::path(dir_) / "speechd.log").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out the actions in the order they were added, so stdout is on the log before
  // stderr is duplicated from it.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  char a0[] = "speech-dispatcher", a1[] = "-s", a2[] = "-t", a3[] = "0";
  char* argv[] = {a0, a1, a2, a3, nullptr};
  const int rc = posix_spawnp(&pid_, "speech-dispatcher", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    error_ = "cannot start speech-dispatcher";
    return;
  }
  const fs::path socket = run / "speech-dispatcher" / "speechd.sock";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!fs::exists(socket)) {
    if (std::chrono::steady_clock::now() > deadline) {
      // pid_ is kept here: the server still runs and the destructor must end it. Running() is
      // false all the same, because error_ is set.
      error_ = "speech-dispatcher did not open its socket within 15 s";
      return;
    }
    if (Exited(pid_)) {
      // Exited() has already reaped the child, so its pid may be given to another process and must
      // not be signalled later.
      pid_ = -1;
      error_ = "speech-dispatcher exited at once (log in " + log + ")";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

PrivateSpeechDispatcher::~PrivateSpeechDispatcher() {
  if (pid_ > 0) {
    // The modules are listed while the server lives. Once it has died they get a new parent and
    // can no longer be found through its pid.
    const std::vector<pid_t> modules = ChildrenOf(pid_);
    kill(pid_, SIGTERM);
    bool gone = false;
    // Up to 30 rounds of 100 ms, so the server has about 3 seconds to end by itself.
    for (int i = 0; i < 30 && !gone; ++i) {
      gone = Exited(pid_);
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A server stuck on its audio output ignores SIGTERM; so may its output modules.
    for (pid_t m : modules) {
      if (IsSpeechModule(m)) kill(m, SIGKILL);
    }
    if (!gone) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    // Its modules are this process's children now (subreaper): reap them.
    for (pid_t m : modules) {
      // At most a second for each module. kill with signal 0 just asks whether the pid exists,
      // which ends the loop early for a module the server had already reaped.
      for (int i = 0; i < 20 && !Exited(m) && kill(m, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // Undone in reverse, so a variable that was set twice would end with its oldest value.
  for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
    if (it->second == kUnset) {
      unsetenv(it->first.c_str());
    } else {
      setenv(it->first.c_str(), it->second.c_str(), 1);
    }
  }
  if (!dir_.empty()) {
    std::error_code ec;
    // The overload with an error code is used because an exception must not leave a destructor.
    fs::remove_all(dir_, ec);
  }
}

}  // namespace velmora::testing
