#include "convert/log_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "convert/globals.h"
#include "convert/line_splitter.h"
#include "convert/time_stamp_shape.h"
#include "convert/timestamp_rewriting.h"
#include "convert/utf16_mark.h"
#include "datetime/format_date_time.h"

namespace {

// Bytes up to this many are copied as a block of this size (a few moves,
// no call): the output buffer keeps this much room past what it fills.
constexpr std::size_t kSmallCopy = 32;
// The output buffer is a block a sink may take over; this much of it is
// filled before it is written.
constexpr std::size_t kOutputBlock = kSinkBlockSize - kSmallCopy;
// A line longer than this can be no time stamp, so it can be written out
// before its end is read.
constexpr std::size_t kLongestStamp = 16;
constexpr int64_t kMostLines = std::numeric_limits<int32_t>::max();

// Fills size bytes from in unless its end comes first; returns how many.
std::size_t ReadFull(ByteSource& in, char* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const std::size_t n = in.Read(data + got, size - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

// The lines of the log, top-down, chunk by chunk. Bytes that come out as
// they came in (lines ending in CR LF that are no rewritten stamp) are not
// looked at twice: they wait as a span of the chunk and go out in one copy.
//
// The bottom-up join rule, read top-down: a rewritten stamp joins the line
// below it unless the nearest line below that is no failed stamp is empty
// or another rewritten stamp; at the end of the log it joins when a failed
// stamp follows it. Until that line is read, the stamp and the failed
// stamps after it wait here.
class Converter {
 public:
  explicit Converter(BlockSink& out) : out_(out), buffer_(new char[kSinkBlockSize]) {}

  // The whole lines of the chunk's first limit bytes, from its start;
  // returns where the unfinished line after them begins, and sets nul when
  // the bytes hold a NUL.
  std::size_t ScanLines(const char* text, std::size_t limit, bool& nul) {
    text_ = text;
    copy_from_ = 0;
    std::size_t start = 0;
    int64_t passed = 0;  // lines that needed no look since index_ was last set
    nul = ForEachBreakBlock(text, limit, [&](std::size_t base, uint64_t starts, uint64_t pairs) {
      while (starts) {
        const int bit = std::countr_zero(starts);
        starts &= starts - 1;
        const std::size_t end = base + static_cast<std::size_t>(bit);
        const std::size_t next = end + 1 + ((pairs >> bit) & 1);
        // Most lines go out as they came in: no stamp's length, a CR LF,
        // no stamp waiting for them; the line after a stamp only decides
        // its join.
        if (end - start - 15 >= 2 && next - end == 2 && !in_long_line_) [[likely]] {
          ++passed;
          Resolve(end != start);
        } else {
          index_ += passed;
          passed = 0;
          Line(start, end, next);
        }
        start = next;
      }
    });
    index_ += passed;
    return start;
  }

  // The last line of the log, [start, end) of the chunk, without a break.
  void LastLine(std::size_t start, std::size_t end) { Line(start, end, end); }

  // The bytes [start, end) of the chunk begin a line longer than any
  // stamp, or go on with it; the rest follows in the next chunk.
  void LongLinePart(std::size_t start, std::size_t end) {
    if (!in_long_line_) {
      CopyUpTo(start);
      Resolve(true);  // a line that is no stamp and not empty
      in_long_line_ = true;
    }
    CopyUpTo(end);
  }
  bool InLongLine() const { return in_long_line_; }

  // Everything of the chunk before start goes out; the rest comes again at
  // the start of the next chunk.
  void EndChunk(std::size_t start) { CopyUpTo(start); }

  void Finish() {
    Resolve(!held_.empty());
    Drain();
  }
  int64_t Lines() const { return index_; }

 private:
  // One line of the chunk: its bytes [start, end) and its break [end,
  // next), CR LF, a lone CR or LF, or none at the end of the log.
  [[gnu::noinline]] void Line(std::size_t start, std::size_t end, std::size_t next) {
    const std::string_view line(text_ + start, end - start);
    const bool examined = index_ > 0 && !in_long_line_;
    in_long_line_ = false;
    if (examined && HasTimeStampShape(line)) {
      LineIndex = static_cast<int32_t>(index_);
      // Into the buffer that does not hold the waiting stamp.
      char* const fresh = stamps_[1 - waiting_];
      std::size_t length;
      if (RewriteTimeStampLine(line, fresh, length)) {
        CopyUpTo(start);
        Resolve(false);
        waiting_ = 1 - waiting_;
        stamp_length_ = length;
        pending_ = true;
        copy_from_ = next;  // the stamp as loaded does not go out
        ++index_;
        return;
      }
      if (pending_) {  // the line below this one decides
        held_.append(line).append("\r\n");
        copy_from_ = next;
        ++index_;
        return;
      }
    }
    Resolve(!line.empty());
    if (next - end != 2) {  // a lone CR or LF, or none: CR LF instead
      CopyUpTo(end);
      Put("\r\n");
      copy_from_ = next;
    }
    ++index_;
  }

  // Writes the waiting stamp, joined or not, and the failed stamps after it.
  void Resolve(bool join) {
    if (!pending_) [[likely]] return;
    pending_ = false;
    const char* const stamp = stamps_[waiting_];
    const std::size_t length = stamp_length_;
    if (length + 2 <= kSmallCopy && kOutputBlock - used_ >= length + 2) {
      // The stamp with a copy of fixed size, then its separator or break.
      char* const at = buffer_.get() + used_;
      std::memcpy(at, stamp, kSmallCopy);  // within both buffers' room
      at[length] = join ? Separator : '\r';
      at[length + 1] = '\n';
      used_ += length + (join ? 1 : 2);
    } else {
      Put(std::string_view(stamp, length));
      Put(join ? std::string_view(&Separator, 1) : std::string_view("\r\n"));
    }
    if (!held_.empty()) {
      Put(held_);
      held_.clear();
    }
  }

  void CopyUpTo(std::size_t end) {
    if (end > copy_from_) Put(std::string_view(text_ + copy_from_, end - copy_from_));
    copy_from_ = end;
  }

  void Put(std::string_view bytes) {
    if (bytes.size() > kOutputBlock - used_) {
      Drain();
      if (bytes.size() >= kOutputBlock) {
        out_.Write(bytes.data(), bytes.size());
        return;
      }
    }
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void Drain() {
    if (used_ > 0) out_.WriteBlock(buffer_, used_);
    used_ = 0;
  }

  BlockSink& out_;
  std::unique_ptr<char[]> buffer_;  // output collected for one write
  std::size_t used_ = 0;
  const char* text_ = nullptr;      // the chunk
  std::size_t copy_from_ = 0;       // where its bytes still to go out as they are begin
  int64_t index_ = 0;               // of the next line
  bool in_long_line_ = false;       // a long line began in an earlier chunk
  bool pending_ = false;            // a stamp waits for the line below it:
  char stamps_[2][FormatDateTimeMaxLength] = {};  // this one of the two
  int waiting_ = 0;
  std::size_t stamp_length_ = 0;
  std::string held_;  // the failed stamps after it, each with CR LF
};

}  // namespace

StreamOutcome ConvertLogStream(ByteSource& in, BlockSink& out, std::vector<std::string>& errors,
                               std::size_t chunkSize) {
  chunkSize = std::max<std::size_t>(chunkSize, 64);
  std::vector<std::string> found;
  std::vector<std::string>* const outer = DeferredConversionErrors;
  DeferredConversionErrors = &found;
  struct Restore {
    std::vector<std::string>* outer;
    ~Restore() { DeferredConversionErrors = outer; }
  } restore{outer};
  PrepareTimeStampRewriting();

  Converter converter(out);
  // A chunk, after the bytes carried over from the one before: the start
  // of an unfinished line no longer than a stamp, and a CR that waits for
  // its LF.
  const std::unique_ptr<char[]> buffer(new char[chunkSize + kLongestStamp + 1]);
  char* const text = buffer.get();
  std::size_t carried = 0;
  for (bool first = true;; first = false) {
    const std::size_t n = ReadFull(in, text + carried, chunkSize);
    if (first && StartsWithUtf16Mark(text, n)) return StreamOutcome::kNotText;
    const bool end = n < chunkSize;
    const std::size_t size = carried + n;
    const std::size_t limit = !end && size > 0 && text[size - 1] == '\r' ? size - 1 : size;
    bool nul;
    const std::size_t start = converter.ScanLines(text, limit, nul);  // of the line not yet ended
    if (nul) return StreamOutcome::kNotText;
    if (converter.Lines() > kMostLines) return StreamOutcome::kTooManyLines;
    if (end) {
      if (start < limit || converter.InLongLine()) converter.LastLine(start, limit);
      converter.EndChunk(limit);
      break;
    }
    std::size_t keep = start;
    if (converter.InLongLine() || limit - start > kLongestStamp) {
      converter.LongLinePart(start, limit);
      keep = limit;
    } else {
      converter.EndChunk(start);
    }
    std::memmove(text, text + keep, size - keep);
    carried = size - keep;
  }
  if (converter.Lines() < 2) return StreamOutcome::kTooFewLines;
  if (converter.Lines() > kMostLines) return StreamOutcome::kTooManyLines;
  converter.Finish();
  errors.assign(found.rbegin(), found.rend());
  return StreamOutcome::kConverted;
}
