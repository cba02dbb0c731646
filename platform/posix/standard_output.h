// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output that remembers why a write failed: a full disk, a closed pipe, a device
// that refuses the bytes. The command line reports that reason and exits with failure instead
// of ending as if its output had been written.
#pragma once

#include <cstddef>
#include <cstdio>
#include <streambuf>
#include <string>

namespace velmora {

// Writes to one descriptor, all of each request (a short write is continued, an interrupted
// one retried); after the first failure nothing more is written and its errno is kept.
class DescriptorWriter {
 public:
  explicit DescriptorWriter(int fd) : fd_(fd) {}
  bool Write(const char* data, std::size_t size);
  // 0 while every write succeeded; else the errno of the first that failed.
  int FirstError() const { return error_; }
  // The failure as text ("No space left on device"); empty while there was none.
  std::string FirstErrorText() const;

 private:
  int fd_;
  int error_ = 0;
};

// A buffered stream buffer over a DescriptorWriter: what a std::ostream writes lands in the
// descriptor when the buffer fills or the stream is flushed.
class DescriptorStreamBuffer : public std::streambuf {
 public:
  explicit DescriptorStreamBuffer(DescriptorWriter& writer);
  ~DescriptorStreamBuffer() override;
  DescriptorStreamBuffer(const DescriptorStreamBuffer&) = delete;
  DescriptorStreamBuffer& operator=(const DescriptorStreamBuffer&) = delete;

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  bool Drain();
  DescriptorWriter& writer_;
  char buffer_[8192];
};

// A C stream (for code that writes with fputs) over a DescriptorWriter, line buffered.
// nullptr when the C library cannot make one. Close it with std::fclose.
std::FILE* OpenWriterStream(DescriptorWriter& writer);

}  // namespace velmora
