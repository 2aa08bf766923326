// The shape of a time-stamp line, which decides which lines the scan tries
// to convert.
#pragma once

#include <string_view>

// A time stamp such as "9:05 2003/06/19" or "10:30 2003/06/20": 15 or 16
// bytes with the first blank at the 5th or 6th byte.
inline bool HasTimeStampShape(std::string_view line) {
  if (line.size() - 15 >= 2) return false;
  // The first blank of the line at index 4 or 5: none before, one there.
  const char* p = line.data();
  return p[0] != ' ' && p[1] != ' ' && p[2] != ' ' && p[3] != ' ' && (p[4] == ' ' || p[5] == ' ');
}
