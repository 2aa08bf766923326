// A text in memory as the file-reading side gives it, and a sink that keeps
// what it receives: for the tests, fuzz targets and benchmark of the stream.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/file_io.h"

// Gives the text, which must outlive it, at most piece bytes a read, as a
// file may in short reads.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string_view text, std::size_t piece = std::string::npos)
      : text_(text), piece_(piece) {}
  std::size_t Read(char* data, std::size_t size) override {
    const std::size_t n = std::min({size, piece_, text_.size() - at_});
    std::memcpy(data, text_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string_view text_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

class StringSink : public BlockSink {
 public:
  void Write(const char* data, std::size_t size) override { text.append(data, size); }
  std::string text;
};
