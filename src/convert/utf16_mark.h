// Text that is not in the user's charset although it holds no NUL byte.
#pragma once

#include <cstddef>

// A UTF-16 text starts with its byte-order mark, which no text in a single-
// or multi-byte charset does; without NUL bytes (CJK only) it would pass
// the NUL check and be split at its 0x0A bytes.
inline bool StartsWithUtf16Mark(const char* data, std::size_t size) {
  return size >= 2 && ((data[0] == '\xFF' && data[1] == '\xFE') ||
                       (data[0] == '\xFE' && data[1] == '\xFF'));
}
