#include "datetime/fast_stamp.h"

#include <cstring>

#include "datetime/civil_days.h"
#include "locale/format_settings.h"
#include "text/mbchar.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool BeginsWithDigit(const std::string& s) { return !s.empty() && IsDigit(s[0]); }

// A separator the reader can only find where the stamp has it: one ASCII
// byte that is no blank or control byte, no digit and no lead byte.
bool IsPlainSeparator(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x80 && !IsDigit(c) && !LeadBytes[u];
}

// A number of Least to Most digits that no further digit follows; returns
// the position after it, or null. The bounds are constants so that the
// loop unrolls: this runs for every stamp of a log.
template <int Least, int Most>
const char* ReadDigits(const char* p, const char* end, int32_t* value) {
  int32_t v = 0;
  int n = 0;
  for (; p < end && IsDigit(*p); ++p, ++n) {
    if (n == Most) return nullptr;
    v = v * 10 + (*p - '0');
  }
  if (n < Least) return nullptr;
  *value = v;
  return p;
}

// The byte c at p; returns the position after it, or null.
const char* ReadByte(const char* p, const char* end, char c) {
  return p < end && *p == c ? p + 1 : nullptr;
}

}  // namespace

FastStampForm PrepareFastStamp(std::string_view pattern) {
  FastStampForm form;
  form.format = pattern;
  form.short_date_format = ShortDateFormat;
  form.date_separator = DateSeparator;
  form.time_separator = TimeSeparator;
  form.am_begins_with_digit = BeginsWithDigit(TimeAMString);
  form.pm_begins_with_digit = BeginsWithDigit(TimePMString);
  form.first_era_offset = EraYearOffsets[1];
  form.far_east = SysLocale.FarEast;
  form.lead_bytes = LeadBytes;
  form.pattern = CompilePattern(pattern);
  if (form.pattern.uses_locale_formats) {
    form.long_date_format = LongDateFormat;
    form.short_time_format = ShortTimeFormat;
    form.long_time_format = LongTimeFormat;
  }

  const ShortDateShape shape = ReadShapeOfShortDate();
  form.order = shape.order;
  form.applies = form.pattern.numeric &&
                 !shape.era_name_first &&                            // an era name before the digits
                 !(shape.era_years && form.first_era_offset > 0) &&  // years counted in an era
                 !(shape.day_name && form.far_east) &&               // a day name passed over
                 IsPlainSeparator(DateSeparator) && IsPlainSeparator(TimeSeparator) &&
                 !form.am_begins_with_digit && !form.pm_begins_with_digit;  // a marker at the hour
  return form;
}

bool FastStampFormIsCurrent(const FastStampForm& form, std::string_view pattern) {
  return form.format == pattern && form.date_separator == DateSeparator &&
         form.time_separator == TimeSeparator && form.short_date_format == ShortDateFormat &&
         form.am_begins_with_digit == BeginsWithDigit(TimeAMString) &&
         form.pm_begins_with_digit == BeginsWithDigit(TimePMString) &&
         form.first_era_offset == EraYearOffsets[1] && form.far_east == SysLocale.FarEast &&
         form.lead_bytes == LeadBytes &&
         (!form.pattern.uses_locale_formats ||
          (form.long_date_format == LongDateFormat && form.short_time_format == ShortTimeFormat &&
           form.long_time_format == LongTimeFormat));
}

namespace {

// Three numbers between date separators, the year with four digits and the
// others with one or two, in the form's order; returns the position after
// them, or null.
const char* ReadDate(const FastStampForm& form, const char* p, const char* end,
                     DateTimeFields& f) {
  const char separator = form.date_separator;
  int32_t a, b;
  if (form.order == DateOrder::kYearMonthDay) {
    if (!(p = ReadDigits<4, 4>(p, end, &f.year)) || !(p = ReadByte(p, end, separator)) ||
        !(p = ReadDigits<1, 2>(p, end, &f.month)) || !(p = ReadByte(p, end, separator))) {
      return nullptr;
    }
    return ReadDigits<1, 2>(p, end, &f.day);
  }
  if (!(p = ReadDigits<1, 2>(p, end, &a)) || !(p = ReadByte(p, end, separator)) ||
      !(p = ReadDigits<1, 2>(p, end, &b)) || !(p = ReadByte(p, end, separator)) ||
      !(p = ReadDigits<4, 4>(p, end, &f.year))) {
    return nullptr;
  }
  f.month = form.order == DateOrder::kMonthDayYear ? a : b;
  f.day = form.order == DateOrder::kMonthDayYear ? b : a;
  return p;
}

// Hour, time separator and minute, each of one or two digits; returns the
// position after them, or null.
const char* ReadTime(const FastStampForm& form, const char* p, const char* end,
                     DateTimeFields& f) {
  if (!(p = ReadDigits<1, 2>(p, end, &f.hour)) || !(p = ReadByte(p, end, form.time_separator))) {
    return nullptr;
  }
  return ReadDigits<1, 2>(p, end, &f.minute);
}

// Writes the fields read, when they make a real date and time (else the
// reader is to refuse them).
bool WriteStamp(const FastStampForm& form, const DateTimeFields& f, char* out,
                std::size_t& length) {
  if (f.year < 1 || f.month < 1 || f.month > 12 || f.day < 1 ||
      f.day > DaysInMonth(f.year, f.month) || f.hour > 23 || f.minute > 59) {
    return false;
  }
  length = WriteCompiledPattern(out, form.pattern, f);
  return true;
}

}  // namespace

bool FastStampTo(const FastStampForm& form, std::string_view text, char* out,
                 std::size_t& length) {
  if (!form.applies) return false;
  const char* p = text.data();
  const char* const end = p + text.size();
  DateTimeFields f{};
  // The date, one blank, the time, and nothing after them.
  if (!(p = ReadDate(form, p, end, f)) || !(p = ReadByte(p, end, ' ')) ||
      !(p = ReadTime(form, p, end, f)) || p != end) {
    return false;
  }
  return WriteStamp(form, f, out, length);
}

namespace {

// Two or four digits at p, as a number; false where one is no digit.
bool TwoDigits(const char* p, int32_t& value) {
  const unsigned a = static_cast<unsigned char>(p[0]) - '0';
  const unsigned b = static_cast<unsigned char>(p[1]) - '0';
  value = static_cast<int32_t>(a * 10 + b);
  return a < 10 && b < 10;
}
bool FourDigits(const char* p, int32_t& value) {
  int32_t high, low;
  if (!TwoDigits(p, high) || !TwoDigits(p + 2, low)) return false;
  value = high * 100 + low;
  return true;
}

// The line of nearly every Notepad stamp, its parts at fixed places:
// "H:MM " or "HH:MM ", then ten bytes of date, the year with four digits
// and the others with two. Reads the time and points date at the date's
// ten bytes; false for any other line, which the readers above then take
// (they give the same fields for these lines).
bool ReadCommonTime(const FastStampForm& form, std::string_view line, DateTimeFields& f,
                    const char*& date) {
  const char* p = line.data();
  unsigned hour = 0;
  if (line.size() == 16) {  // the hour's first digit
    hour = static_cast<unsigned char>(*p++) - '0';
    if (hour >= 10) return false;
  } else if (line.size() != 15) {
    return false;
  }
  const unsigned last = static_cast<unsigned char>(p[0]) - '0';
  if (last >= 10 || p[1] != form.time_separator || !TwoDigits(p + 2, f.minute) || p[4] != ' ') {
    return false;
  }
  f.hour = static_cast<int32_t>(hour * 10 + last);
  date = p + 5;
  return true;
}

// The ten bytes of date of a common line; false where they are no date of
// that shape.
bool ReadCommonDate(const FastStampForm& form, const char* d, DateTimeFields& f) {
  const char separator = form.date_separator;
  if (form.order == DateOrder::kYearMonthDay) {
    return FourDigits(d, f.year) && d[4] == separator && TwoDigits(d + 5, f.month) &&
           d[7] == separator && TwoDigits(d + 8, f.day);
  }
  int32_t a, b;
  if (!TwoDigits(d, a) || d[2] != separator || !TwoDigits(d + 3, b) || d[5] != separator ||
      !FourDigits(d + 6, f.year)) {
    return false;
  }
  f.month = form.order == DateOrder::kMonthDayYear ? a : b;
  f.day = form.order == DateOrder::kMonthDayYear ? b : a;
  return true;
}

// A common line by a pattern of fixed layout. Stamps come in order, a dozen
// or so to a day: a line of the same date as the one before is written as
// what was written for that one with its time written over it.
bool WriteCommonLine(const FastStampForm& form, const char* date, const DateTimeFields& time,
                     char* out, std::size_t& length) {
  FastStampForm::LastDate& last = form.last_date;
  if (time.hour > 23 || time.minute > 59) return false;
  if (!last.known || std::memcmp(last.bytes, date, sizeof last.bytes) != 0) {
    DateTimeFields f = time;  // last is left as it was when the date is no real one
    if (!ReadCommonDate(form, date, f) || !WriteStamp(form, f, last.out, length)) return false;
    std::memcpy(last.bytes, date, sizeof last.bytes);
    last.known = true;
  }
  // The copy first, then the few bytes of the time over it: reading bytes
  // just written in smaller pieces would wait for them.
  std::memcpy(out, last.out, sizeof last.out);
  WriteCompiledTime(out, form.pattern, time);
  length = form.pattern.layout_length;
  return true;
}

}  // namespace

bool FastTimeDateStampTo(const FastStampForm& form, std::string_view line, char* out,
                         std::size_t& length) {
  if (!form.applies) return false;
  DateTimeFields f{};
  const char* date;
  if (ReadCommonTime(form, line, f, date)) {
    if (form.pattern.fixed_layout) return WriteCommonLine(form, date, f, out, length);
    if (!ReadCommonDate(form, date, f)) return false;
  } else {
    const char* p = line.data();
    const char* const end = p + line.size();
    // Digits at both ends leave nothing to trim, and the time holds no
    // blank or lead byte, so that the swap would give exactly the date, a
    // blank and this time.
    if (!(p = ReadTime(form, p, end, f)) || !(p = ReadByte(p, end, ' ')) ||
        !(p = ReadDate(form, p, end, f)) || p != end) {
      return false;
    }
  }
  return WriteStamp(form, f, out, length);
}
