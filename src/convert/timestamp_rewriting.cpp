/*
 * Rewrites one time-stamp line, "time date", into the configured DateTimeFormat.
 * RewriteTimeStampLine first tries the fast path kept in FastStamp, which reads and writes the
 * common stamp in one step. Otherwise it swaps the two parts into CurrentLine and has
 * DateTimeStringToFormatedDateTimeString read and rewrite them there. FastStamp is shared state
 * that only PrepareFastStampIfStale refreshes, so RewriteTimeStampLine uses it as last prepared.
 * Each failure becomes one error text, either shown at once or kept in DeferredConversionErrors.
 */
#include "convert/timestamp_rewriting.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "convert/globals.h"
#include "datetime/fast_stamp.h"
#include "datetime/format_date_time.h"
#include "datetime/str_to_date_time.h"
#include "platform/charset.h"
#include "platform/exceptions.h"
#include "platform/expand_file_name.h"
#include "platform/message_box.h"
#include "text/ansi_pos.h"
#include "text/ascii.h"

namespace {

// The fast path of the run's pattern and locale values, prepared on the
// first stamp and again only when one of them changed.
FastStampForm FastStamp;

void PrepareFastStampIfStale() {
  if (!FastStampFormIsCurrent(FastStamp, DateTimeFormat)) {
    FastStamp = PrepareFastStamp(DateTimeFormat);
  }
}

void ShowConversionBox(std::string text) {
  // When the list is set, texts are collected instead of opening one box for each failure.
  if (DeferredConversionErrors) {
    DeferredConversionErrors->push_back(std::move(text));
  } else {
    ShowConversionErrorBox(text);
  }
}

void ShowConversionError(const Exception& failure) {
  std::string text = ShownText(ExpandFileName(CurrentFileName));
  text += LocalText("、旧");
  // LineIndex counts from 0, while the text counts lines from 1.
  text += std::to_string(LineIndex + 1);
  text += LocalText("行目 での ");
  text += failure.ClassName();
  text += "\r\n";
  text += ShownText(failure.Message);  // quotes the line of the log
  ShowConversionBox(std::move(text));
}

}  // namespace

void ShowConversionErrorBox(const std::string& text) {
  ShowMessageBox(LocalText("日時変換エラー"), text, 'e');
}

void TimeDateStringToDateTimeString(std::string_view S, std::string& Result) {
  const std::string_view trimmed = TrimControlAndBlanks(S);
  const std::size_t p = AnsiPos(" ", trimmed);
  // AnsiPos counts from 1 and gives 0 when there is no blank. For "9:05 2003/06/19" it gives 5, so
  // time is the first 4 bytes and date starts after the blank. Without a blank, the whole text
  // becomes the date, followed by a blank.
  const std::string_view time = p == 0 ? std::string_view() : trimmed.substr(0, p - 1);
  const std::string_view date = trimmed.substr(p);
  const auto at = reinterpret_cast<std::uintptr_t>(S.data());
  const auto own = reinterpret_cast<std::uintptr_t>(Result.data());
  // Resizing and writing Result would overwrite S there before it is read.
  if (at >= own && at - own <= Result.size()) {  // S lies in Result: swap through a copy
    const std::string copy(S);
    TimeDateStringToDateTimeString(copy, Result);
    return;
  }
  Result.resize(date.size() + 1 + time.size());
  char* out = Result.data();
  if (!date.empty()) std::memcpy(out, date.data(), date.size());
  out[date.size()] = ' ';
  if (!time.empty()) std::memcpy(out + date.size() + 1, time.data(), time.size());
}

std::string TimeDateStringToDateTimeString(std::string_view S) {
  std::string result;
  TimeDateStringToDateTimeString(S, result);
  return result;
}

bool DateTimeStringToFormatedDateTimeString(std::string& S) {
  try {
    PrepareFastStampIfStale();
    char text[FormatDateTimeMaxLength];
    std::size_t length;
    if (!FastStampTo(FastStamp, S, text, length)) {  // any doubt: the reader and the writer
      double value;
      if (!TryStrToDateTime(S, value)) value = StrToDateTime(S);  // raises with its message
      length = FormatDateTimeTo(text, DateTimeFormat, value);
    }
    S.assign(text, length);
    return true;
  } catch (const EConvertError& failure) {
    ShowConversionError(failure);
  } catch (...) {
    ShowConversionBox(LocalText("function-DateTimeStringToFormatedDateTimeString、その他のエラー"));
  }
  return false;
}

void PrepareTimeStampRewriting() { PrepareFastStampIfStale(); }

bool RewriteTimeStampLine(std::string_view line, char* out, std::size_t& length) {
  // Reads the line in its "time date" order directly, with no swap into CurrentLine.
  if (FastTimeDateStampTo(FastStamp, line, out, length)) return true;
  // CurrentLine is reused as the buffer for every line that takes this slower path.
  TimeDateStringToDateTimeString(line, CurrentLine);
  if (!DateTimeStringToFormatedDateTimeString(CurrentLine)) return false;
  length = CurrentLine.size();  // the writer's output: at most FormatDateTimeMaxLength
  std::memcpy(out, CurrentLine.data(), length);
  return true;
}
