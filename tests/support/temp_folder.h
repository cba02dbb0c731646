// SPDX-License-Identifier: GPL-3.0-or-later
// A private folder under the system's temporary folder for one test (or one fuzzing run),
// removed with everything in it afterwards, even when a test took its permissions away.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

namespace velmora::testing {

class TempFolder {
 public:
  explicit TempFolder(std::string_view tag = "test") {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return;
    std::random_device seed;
    std::mt19937_64 pick(static_cast<uint64_t>(seed()) << 32 ^ seed());
    // A fresh name: create_directory answers false when the folder is already there.
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::ostringstream name;
      name << "velmora-" << tag << "-" << std::hex << pick();
      const fs::path candidate = base / name.str();
      if (fs::create_directory(candidate, ec) && !ec) {
        dir_ = candidate;
        path_ = candidate.string();
        return;
      }
    }
  }
  ~TempFolder() {
    if (dir_.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all,
                                                fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder ("" when it could not be made).
  const std::string& path() const { return path_; }
  std::string Path() const { return path_; }
  const std::filesystem::path& Dir() const { return dir_; }

  // A file in the folder, written or read as bytes.
  // Joined with "/", as the program joins its folders and file names.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string Write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return File(name);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

}  // namespace velmora::testing
