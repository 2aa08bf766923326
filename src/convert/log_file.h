// Opening the current log and saving it converted, each reporting its own
// failures. The log is read, converted and written as a stream during the
// save (log_stream.h), so that its size never matters to memory.
#pragma once

#include <string>

// Opens the log for reading into LogFile. True when it is open; false after
// its message.
bool ReadSingleFile(const std::string& FileName);

// Reads the log that ReadSingleFile opened, converts it and saves it over
// the file, then counts it in ProcessedCount. A failure is reported here and
// leaves the count alone; a log that is not to be saved (no text, fewer than
// two lines) is left as it is. The messages come in the order of a load, a
// scan and a save one after the other: a failure to read, else every
// conversion error, then a failure to write. LogFile is closed afterwards.
void WriteSingleFile(const std::string& FileName);
