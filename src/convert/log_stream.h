// The conversion of a log as a stream: the log is read in chunks, converted
// top-down and written out as it goes, in memory bounded by the chunk (and by
// the longest run of failed stamps below a converted one), with the same
// bytes out as the bottom-up scan over the whole list (FormatLogLines)
// followed by its save.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_io.h"

enum class StreamOutcome {
  kConverted,     // the whole text went to the sink
  kTooFewLines,   // fewer than two lines: the scan would not save the log
  kNotText,       // a NUL byte or a UTF-16 byte-order mark: no text in the user's charset
  kTooManyLines,  // more lines than a line list can index
};

// Reads the log to its end through in and writes the converted text to out,
// every line followed by CR LF. The conversion errors are not shown: their
// texts are added to errors in the order the bottom-up scan would show them
// (from the last line up). Unless the outcome is kConverted, what was
// written to out must be thrown away. LineIndex and CurrentLine are used as
// the scan uses them. What in and out raise goes on to the caller.
StreamOutcome ConvertLogStream(ByteSource& in, BlockSink& out, std::vector<std::string>& errors,
                               std::size_t chunkSize = std::size_t{1} << 20);
