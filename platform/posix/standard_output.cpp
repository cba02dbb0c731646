// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora {

// Carries bytes from a std::ostream or a C FILE to one descriptor and keeps the errno of the first
// failure. The stream buffer and the cookie stream both end in Write, which loops until the whole
// request is out and refuses further requests once an error is stored. The writer is held by
// reference or pointer, so it must outlive the streams made over it.
bool DescriptorWriter::Write(const char* data, std::size_t size) {
  if (error_ != 0) return false;
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    if (n == 0) {
      // A descriptor that takes nothing and says no error: treated as full.
      error_ = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string DescriptorWriter::FirstErrorText() const {
  return error_ == 0 ? std::string() : std::string(std::strerror(error_));
}

DescriptorStreamBuffer::DescriptorStreamBuffer(DescriptorWriter& writer) : writer_(writer) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

DescriptorStreamBuffer::~DescriptorStreamBuffer() { Drain(); }

bool DescriptorStreamBuffer::Drain() {
  const std::ptrdiff_t n = pptr() - pbase();
  // The buffer is marked empty before the write, so bytes that fail to go out are dropped and not
  // offered again.
  setp(buffer_, buffer_ + sizeof buffer_);
  return n == 0 || writer_.Write(buffer_, static_cast<std::size_t>(n));
}

DescriptorStreamBuffer::int_type DescriptorStreamBuffer::overflow(int_type ch) {
  if (!Drain()) return traits_type::eof();
  // Called with eof there is no character to store: the flush alone is the success.
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

int DescriptorStreamBuffer::sync() { return Drain() ? 0 : -1; }

std::streamsize DescriptorStreamBuffer::xsputn(const char* s, std::streamsize n) {
  // Large pieces go straight through; small ones into the buffer.
  if (n >= static_cast<std::streamsize>(sizeof buffer_)) {
    // Draining first keeps earlier small pieces ahead of this large one.
    if (!Drain() || !writer_.Write(s, static_cast<std::size_t>(n))) return 0;
    return n;
  }
  return std::streambuf::xsputn(s, n);
}

namespace {

ssize_t CookieWrite(void* cookie, const char* data, size_t size) {
  auto* writer = static_cast<DescriptorWriter*>(cookie);
  if (!writer->Write(data, size)) {
    errno = writer->FirstError();
    return -1;
  }
  return static_cast<ssize_t>(size);
}

}  // namespace

std::FILE* OpenWriterStream(DescriptorWriter& writer) {
  // The close callback stays null, so std::fclose flushes the stream but leaves the descriptor
  // open.
  cookie_io_functions_t io{};
  io.write = CookieWrite;
  std::FILE* f = ::fopencookie(&writer, "w", io);
  if (f != nullptr) std::setvbuf(f, nullptr, _IOLBF, BUFSIZ);
  return f;
}

}  // namespace velmora
