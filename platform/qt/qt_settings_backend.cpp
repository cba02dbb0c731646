// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_settings_backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "ephemeris/numtext.h"
#include "platform/regular_file.h"
#include "platform/report_file.h"
#include "platform/temp_files.h"

namespace velmora {
namespace {

bool SameName(const std::string& a, const std::string& b) { return ToUpper(a) == ToUpper(b); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    // Codes come from at most four hex digits, so three bytes are enough: 0x20ac becomes e2 82 ac.
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Section and key names: "%XX" is the byte XX, a backslash stands for "/".
std::string UnescapedName(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Both digits must be there: "a%20b" gives "a b", while a "%" without them is kept as it is.
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else if (s[i] == '\\') {
      out += '/';
    } else {
      out += s[i];
    }
  }
  return out;
}

// A value after "=": quoted parts, backslash escapes, blanks at the ends of unquoted parts
// dropped; a list (parts separated by commas outside quotes) is joined by commas as written.
std::string UnescapedValue(const std::string& raw) {
  std::string out;
  std::string item;
  // quoted is the state at the current character; itemQuoted remembers that the current part had a
  // quote somewhere, which keeps its blanks. So a ,"b " loses the blank after a but keeps the one
  // after b.
  bool quoted = false;
  bool itemQuoted = false;
  auto endItem = [&] {
    out += itemQuoted ? item : TrimBlanks(item);
    item.clear();
    itemQuoted = false;
  };
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '"') {
      quoted = !quoted;
      itemQuoted = true;
      continue;
    }
    if (c == '\\' && i + 1 < raw.size()) {
      const char e = raw[++i];
      switch (e) {
        case 'a': item += '\a'; break;
        case 'b': item += '\b'; break;
        case 'f': item += '\f'; break;
        case 'n': item += '\n'; break;
        case 'r': item += '\r'; break;
        case 't': item += '\t'; break;
        case 'v': item += '\v'; break;
        case 'x': {
          unsigned code = 0;
          int digits = 0;
          // Stops at four digits, the number IniEscapedValue writes, so \x0001A is code 1 followed
          // by the letter A.
          while (digits < 4 && i + 1 < raw.size() && HexDigit(raw[i + 1]) >= 0) {
            code = code * 16 + static_cast<unsigned>(HexDigit(raw[++i]));
            ++digits;
          }
          AppendUtf8(item, code);
          break;
        }
        default:
          if (e >= '0' && e <= '7') {
            unsigned code = static_cast<unsigned>(e - '0');
            for (int d = 1; d < 3 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7'; ++d) {
              code = code * 8 + static_cast<unsigned>(raw[++i] - '0');
            }
            AppendUtf8(item, code);
          } else {
            item += e;  // \" \' \\ \? and anything else: the character itself
          }
      }
      continue;
    }
    if (c == ',' && !quoted) {
      endItem();
      out += ',';
      continue;
    }
    item += c;
  }
  endItem();
  // Values that begin with "@" are written with it doubled; a string or byte array in the
  // "@Type(...)" form is its content.
  if (out.rfind("@@", 0) == 0) return out.substr(1);
  // Comes after the "@@" test, so a doubled "@@String(x)" stays the plain text "@String(x)", while
  // "@ByteArray(abc)" gives abc.
  for (const char* prefix : {"@String(", "@ByteArray("}) {
    const size_t n = std::strlen(prefix);
    if (out.size() > n && out.compare(0, n, prefix) == 0 && out.back() == ')') {
      return out.substr(n, out.size() - n - 1);
    }
  }
  if (out == "@Invalid()") return {};
  return out;
}

std::string EntryLine(const std::string& key, const std::string& value) {
  return key + "=" + IniEscapedValue(value);
}

}  // namespace

// Writes a value in the form UnescapedValue reads back: a,"b" becomes "a,\"b\"". Blanks at the
// ends would be trimmed on reading and a bare comma would end a part, so such values go in quotes.
std::string IniEscapedValue(const std::string& value) {
  std::string v = value;
  if (!v.empty() && v[0] == '@') v.insert(v.begin(), '@');
  bool quote = !v.empty() && (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' ||
                              v.back() == '\t');
  std::string body;
  for (char c : v) {
    // char may be signed; as unsigned, the UTF-8 bytes from 0x80 up do not count as control
    // characters and pass unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      body += '\\';
      body += c;
      quote = true;
    } else if (c == ',' || c == ';' || c == '=') {
      body += c;
      quote = true;
    } else if (c == '\n') {
      body += "\\n";
    } else if (c == '\r') {
      body += "\\r";
    } else if (c == '\t') {
      body += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%04x", u);
      body += buf;
    } else {
      body += c;
    }
  }
  return quote ? "\"" + body + "\"" : body;
}

IniDocument IniDocument::Parse(const std::string& text) {
  IniDocument doc;
  // Section 0 has no name and holds the lines before the first header. Find and Set start at index
  // 1, so Text keeps those lines but they are never looked up.
  doc.sections.push_back({});
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string raw = text.substr(at, end - at);
    at = end;
    // Takes one line break, be it \r\n, \r or \n, so an empty line still becomes a Line of its
    // own. Text writes \n for each.
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
    const std::string line = TrimBlanks(raw);
    if (line.size() >= 2 && line[0] == '[' && line.find(']') != std::string::npos) {
      Section s;
      s.name = UnescapedName(line.substr(1, line.find(']') - 1));
      s.header = raw;
      doc.sections.push_back(std::move(s));
      continue;
    }
    Line l;
    l.raw = raw;
    const size_t eq = line.find('=');
    // Blank lines, comments and lines without a key keep only raw; Find and Set skip them by their
    // empty key.
    if (eq != std::string::npos && eq > 0 && line[0] != ';' && line[0] != '#') {
      l.key = UnescapedName(TrimBlanks(line.substr(0, eq)));
      l.value = UnescapedValue(line.substr(eq + 1));
    }
    doc.sections.back().lines.push_back(std::move(l));
  }
  return doc;
}

std::string IniDocument::Text() const {
  std::string out;
  for (size_t i = 0; i < sections.size(); ++i) {
    const Section& s = sections[i];
    // An empty line already there is not doubled, so repeated writes do not push the sections
    // further apart.
    if (i > 0) {
      // An empty line between sections, as the file is usually laid out.
      if (!out.empty() && out.size() >= 2 && out.compare(out.size() - 2, 2, "\n\n") != 0) out += "\n";
      out += s.header + "\n";
    }
    for (const Line& l : s.lines) out += l.raw + "\n";
  }
  return out;
}

// The first match wins, also across sections of the same name. The pointer leads into this
// document and may not outlive its next change, so Read copies the value.
const std::string* IniDocument::Find(const std::string& section, const std::string& key) const {
  for (size_t i = 1; i < sections.size(); ++i) {
    if (!SameName(sections[i].name, section)) continue;
    for (const Line& l : sections[i].lines) {
      if (!l.key.empty() && SameName(l.key, key)) return &l.value;
    }
  }
  return nullptr;
}

void IniDocument::Set(const std::string& section, const std::string& key, const std::string& value) {
  // The first section of the name; later ones (any case) are joined into it.
  size_t first = 0;
  for (size_t i = 1; i < sections.size(); ++i) {
    if (!SameName(sections[i].name, section)) continue;
    // Index 0 is the nameless section, so 0 can stand for "none found yet".
    if (first == 0) {
      first = i;
      continue;
    }
    std::vector<Line>& into = sections[first].lines;
    while (!into.empty() && into.back().key.empty() && TrimBlanks(into.back().raw).empty()) {
      into.pop_back();
    }
    for (Line& l : sections[i].lines) {
      if (l.key.empty() && TrimBlanks(l.raw).empty()) continue;
      into.push_back(std::move(l));
    }
    sections.erase(sections.begin() + static_cast<long>(i));
    // The erase moved the next section to index i; stepping back makes the loop look at it too.
    --i;
  }
  if (first == 0) {
    Section s;
    s.name = section;
    s.header = "[" + section + "]";
    sections.push_back(std::move(s));
    first = sections.size() - 1;
  }
  std::vector<Line>& lines = sections[first].lines;
  bool done = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].key.empty() || !SameName(lines[i].key, key)) continue;
    // Find returns the first entry of a key, so that one is changed and later duplicates are
    // removed.
    if (done) {
      lines.erase(lines.begin() + static_cast<long>(i));
      --i;
      continue;
    }
    lines[i].raw = EntryLine(lines[i].key, value);
    lines[i].value = value;
    done = true;
  }
  if (!done) {
    // After the section's last value (blank lines and comments that follow stay last).
    size_t at = lines.size();
    while (at > 0 && lines[at - 1].key.empty() && TrimBlanks(lines[at - 1].raw).empty()) --at;
    lines.insert(lines.begin() + static_cast<long>(at), Line{EntryLine(key, value), key, value});
  }
}

void IniDocument::Remove(const std::string& section, const std::string& key) {
  for (size_t i = 1; i < sections.size(); ++i) {
    if (!SameName(sections[i].name, section)) continue;
    std::vector<Line>& lines = sections[i].lines;
    for (size_t k = 0; k < lines.size(); ++k) {
      if (lines[k].key.empty() || !SameName(lines[k].key, key)) continue;
      lines.erase(lines.begin() + static_cast<long>(k));
      --k;
    }
  }
}

// ---------------------------------------------------------------- the file

std::string QtSettingsBackend::DefaultFolder() { return ChooseConfigFolder().folder; }

QtSettingsBackend::ConfigFolder QtSettingsBackend::ChooseConfigFolder() {
  const QByteArray env = qgetenv("VELMORA_CONFIG_DIR");
  if (!env.isEmpty()) return {QString::fromLocal8Bit(env).toStdString(), {}};
  // The desktop's base-directory rules: XDG_CONFIG_HOME when it is an absolute path (a
  // relative one is ignored), else $HOME/.config; without a home there is no folder at all
  // (never "/.config").
  const std::string xdg = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")).toStdString();
  if (!xdg.empty() && xdg[0] == '/') return {xdg + "/velmora", {}};
  const std::string home = QString::fromLocal8Bit(qgetenv("HOME")).toStdString();
  if (!home.empty() && home[0] == '/') {
    std::string base = home;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return {(base == "/" ? std::string() : base) + "/.config/velmora", {}};
  }
  std::string why = home.empty() ? "HOME is not set" : "HOME (" + home + ") is not an absolute path";
  if (!xdg.empty()) why += " and XDG_CONFIG_HOME (" + xdg + ") is not an absolute path";
  return {{}, "no settings folder: " + why + "; the default settings are used and nothing is saved "
              "(--config-dir or VELMORA_CONFIG_DIR names one)"};
}

QtSettingsBackend::QtSettingsBackend(const std::string& folder, std::chrono::milliseconds lockWait)
    : lockWait_(lockWait) {
  if (!folder.empty()) {
    folder_ = folder;
  } else {
    ConfigFolder chosen = ChooseConfigFolder();
    folder_ = std::move(chosen.folder);
    noFolder_ = std::move(chosen.problem);
  }
  if (noFolder_.empty()) file_ = folder_ + "/" + kSettingsApplication + ".ini";
}

QtSettingsBackend::~QtSettingsBackend() = default;

namespace {

// The name a write replaces: a symbolic link's final target (followed through a chain of
// links, relative ones from the link's own folder), so that the link stays and its target
// gets the new content; the name itself when it is no link.
std::string WriteTarget(const std::string& file) {
  namespace fs = std::filesystem;
  fs::path at(file);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec)) || ec) break;
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) break;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return at.lexically_normal().string();
}

// The folder and its parents, as `mkdir -p` makes them; 0 or errno.
int MakeFolders(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    // For /a/b/c with only /a there, the calls go down to /a, then make /a/b and after it /a/b/c.
    if (const int e = MakeFolders(folder.substr(0, slash)); e != 0) return e;
  }
  // EEXIST counts as made, since another program can make the folder between the stat and the
  // mkdir.
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  return 0;
}

}  // namespace

bool QtSettingsBackend::Refresh() {
  if (!noFolder_.empty()) {
    present_ = false;
    readable_ = true;
    doc_ = IniDocument::Parse("");
    return true;
  }
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0) {
    present_ = false;
    readable_ = true;
    readProblem_.clear();
    doc_ = IniDocument::Parse("");
    return true;
  }
  if (present_ && readable_ && st.st_dev == dev_ && st.st_ino == ino_ && st.st_size == size_ &&
      st.st_mtim.tv_sec == mtime_.tv_sec && st.st_mtim.tv_nsec == mtime_.tv_nsec) {
    return true;
  }
  present_ = true;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  size_ = st.st_size;
  mtime_ = st.st_mtim;
  // Opened without waiting (a FIFO in its place never blocks) and read only up to the largest
  // size a settings file may have.
  BoundedRead got = ReadRegularFile(file_, kMaxSettingsFileBytes);
  readable_ = got.outcome == BoundedRead::Outcome::Read;
  switch (got.outcome) {
    case BoundedRead::Outcome::Read:
      readProblem_.clear();
      break;
    case BoundedRead::Outcome::OpenFailed:
      readProblem_ = "The settings file " + file_ + " cannot be read (" + std::strerror(got.error) +
                     "); the default settings are used.";
      break;
    case BoundedRead::Outcome::NotRegular:
      readProblem_ = "The settings file " + file_ + " is not a regular file; the default settings are used.";
      break;
    case BoundedRead::Outcome::TooLarge:
      readProblem_ = "The settings file " + file_ + " is larger than " +
                     std::to_string(kMaxSettingsFileBytes) +
                     " bytes, the most it may be; the default settings are used.";
      break;
  }
  // A file that cannot be read is taken as empty here, and never rewritten.
  doc_ = IniDocument::Parse(readable_ ? got.bytes : std::string());
  return readable_;
}

std::optional<std::string> QtSettingsBackend::Read(const std::string& section,
                                                   const std::string& key) {
  Refresh();
  if (const std::string* v = doc_.Find(section, key)) return *v;
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> QtSettingsBackend::Entries(
    const std::string& section) {
  Refresh();
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t i = 1; i < doc_.sections.size(); ++i) {
    if (!SameName(doc_.sections[i].name, section)) continue;
    for (const IniDocument::Line& l : doc_.sections[i].lines) {
      if (!l.key.empty()) out.emplace_back(l.key, l.value);
    }
  }
  return out;
}

bool QtSettingsBackend::Write(const std::string& section, const std::string& key,
                              const std::string& value) {
  return Change(section, key, &value);
}

bool QtSettingsBackend::Remove(const std::string& section, const std::string& key) {
  return Change(section, key, nullptr);
}

bool QtSettingsBackend::Change(const std::string& section, const std::string& key,
                               const std::string* value) {
  writeError_.clear();
  auto fail = [&](const std::string& what, int e) {
    writeError_ = what + " (" + std::strerror(e) + ")";
    return false;
  };
  if (!noFolder_.empty()) {
    writeError_ = noFolder_;
    return false;
  }
  if (const int e = MakeFolders(folder_); e != 0) return fail("cannot make the folder " + folder_, e);

  // The lock: a kernel lock, released when its owner ends however it ends. Opened without
  // waiting, and only a regular file will do (a FIFO of that name would block the open).
  const std::string lockName = file_ + ".lock";
  constexpr int kLockFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int lock = ::open(lockName.c_str(), O_RDWR | O_CREAT | kLockFlags, 0644);
  // A folder the user may only read: an existing lock file may still be opened for reading.
  // The reason told is the first open's; the second open's own errno would say "No such file
  // or directory" when there is no lock file.
  const int firstError = errno;
  if (lock < 0 && (firstError == EACCES || firstError == EROFS)) {
    lock = ::open(lockName.c_str(), O_RDONLY | kLockFlags);
  }
  if (lock < 0) return fail("cannot write " + file_, firstError);
  if (!IsRegularDescriptor(lock)) {
    ::close(lock);
    writeError_ = lockName + " is not a regular file";
    return false;
  }
  struct LockHolder {
    int fd;
    ~LockHolder() {
      ::flock(fd, LOCK_UN);
      ::close(fd);
    }
  } holder{lock};
  const auto until = std::chrono::steady_clock::now() + lockWait_;
  while (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    // A file system without locks: the file is still replaced in one step.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOTSUP) break;
    if (errno != EWOULDBLOCK && errno != EINTR) return fail("cannot lock " + lockName, errno);
    if (std::chrono::steady_clock::now() >= until) {
      writeError_ = "another program holds the lock " + lockName;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // The file as it is now, with the one value changed.
  if (!Refresh()) {
    // Rewriting a file that could not be read would replace the user's values with this
    // session's alone: it is left as it is.
    struct stat st {};
    if (ExistsAndIsNotRegular(file_)) {
      writeError_ = file_ + " is not a regular file";
    } else if (::stat(file_.c_str(), &st) == 0 &&
               static_cast<unsigned long long>(st.st_size) > kMaxSettingsFileBytes) {
      writeError_ = file_ + " is larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes";
    } else {
      writeError_ = "cannot read " + file_;
    }
    return false;
  }
  IniDocument doc = doc_;
  if (value != nullptr) {
    doc.Set(section, key, *value);
  } else {
    doc.Remove(section, key);
  }
  const std::string text = doc.Text();

  // Written beside it under a name of this process and renamed over it. A symbolic link
  // stays a link: its target is written, through a temporary file in the target's folder.
  const std::string target = WriteTarget(file_);
  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  RemoveStaleSiblings(target, "tmp");
  const std::string temporary = UniqueSiblingName(target, "tmp");
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return fail("cannot write " + file_, errno);
  // SIGTERM, SIGINT or SIGHUP meanwhile: no copy is left behind.
  TempFileGuard guard(temporary);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(temporary.c_str());
      return fail("cannot write " + file_, e);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL) {
    const int e = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return fail("cannot write " + file_, e);
  }
  ::close(fd);
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int e = errno;
    ::unlink(temporary.c_str());
    return fail("cannot write " + file_, e);
  }
  Refresh();
  return true;
}

}  // namespace velmora
