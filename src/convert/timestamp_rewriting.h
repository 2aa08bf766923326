// Rewriting one time-stamp line: time and date are swapped, read with the
// user's locale and written again with the configured pattern.
#pragma once

#include <string>
#include <string_view>

// "9:05 2003/06/19" gives "2003/06/19 9:05": the text trimmed of bytes up to
// 0x20 at both ends, then the part after its first blank, a blank, and the
// part before it.
std::string TimeDateStringToDateTimeString(std::string_view S);

// The same into Result, reusing its memory (the scan's form).
void TimeDateStringToDateTimeString(std::string_view S, std::string& Result);

// Shows the box of a conversion error with its text, as kept in
// DeferredConversionErrors.
void ShowConversionErrorBox(const std::string& text);

// Reads S as a date and time and replaces it with the value written by
// DateTimeFormat. On failure S is unchanged, one error box naming the file
// and line has been shown (or kept in DeferredConversionErrors), and the
// result is false.
bool DateTimeStringToFormatedDateTimeString(std::string& S);

// Prepares the fast path that RewriteTimeStampLine takes for DateTimeFormat
// and the locale values as they are now; call it again when they change.
void PrepareTimeStampRewriting();

// One time-stamp line rewritten as the scan rewrites it (the two steps
// above), the result written to out (FormatDateTimeMaxLength bytes) and its
// length set, with the common stamp read and written in one step by the
// fast path as last prepared. On failure, as
// DateTimeStringToFormatedDateTimeString fails.
bool RewriteTimeStampLine(std::string_view line, char* out, std::size_t& length);
