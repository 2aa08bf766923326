#include "convert/log_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "convert/format_log_lines.h"
#include "convert/globals.h"
#include "convert/string_list.h"
#include "support/capture.h"
#include "support/scoped_env.h"
#include "support/string_streams.h"

namespace {

struct Result {
  bool saved = false;
  std::string bytes;                // what was saved
  std::vector<std::string> errors;  // the conversion errors' texts, in the order shown
  bool operator==(const Result&) const = default;
};

void PrintTo(const Result& r, std::ostream* out) {
  *out << (r.saved ? "saved" : "not saved") << ", " << r.errors.size() << " errors:\n" << r.bytes;
}

// The whole-list way: the bottom-up scan over FileList, then its save.
Result ThroughTheList(const std::string& log) {
  TStringList list;
  std::unique_ptr<char[]> data(new char[log.size()]);
  std::memcpy(data.get(), log.data(), log.size());
  list.SetText(std::move(data), log.size());
  FileList = &list;
  Result result;
  {
    CapturedOutput shown;
    result.saved = FormatLogLines();
    for (const ShownBox& box : shown.boxes) result.errors.push_back(box.text);
  }
  FileList = nullptr;
  if (result.saved) {  // the text SaveToFile writes
    for (int32_t i = 0; i < list.Count(); ++i) result.bytes.append(list.Strings(i)).append("\r\n");
  }
  return result;
}

// The stream, converted in chunks of the given size, from reads of at most
// piece bytes.
Result ThroughTheStream(const std::string& log, std::size_t chunk, std::size_t piece) {
  StringSource source(log, piece);
  StringSink sink;
  Result result;
  CapturedOutput shown;
  const StreamOutcome outcome = ConvertLogStream(source, sink, result.errors, chunk);
  EXPECT_TRUE(shown.boxes.empty()) << "the stream shows no box itself";
  EXPECT_NE(outcome, StreamOutcome::kNotText);
  result.saved = outcome == StreamOutcome::kConverted;
  if (result.saved) result.bytes = sink.text;
  if (!result.saved) result.errors.clear();  // the list's scan shows none then either
  return result;
}

class LogStream : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locale_.Use("ja_JP.UTF-8"));
    DateTimeFormat = "yyyy/mm/dd hh:nn";
    Separator = '\t';
    CurrentFileName = "diary.log";
  }
  void ExpectSame(const std::string& log) {
    const Result expected = ThroughTheList(log);
    for (const std::size_t chunk : {64, 65, 80, 1000, 1 << 20}) {
      for (const std::size_t piece : {std::size_t{7}, chunk}) {
        EXPECT_EQ(ThroughTheStream(log, chunk, piece), expected)
            << "chunk " << chunk << ", reads of " << piece << ", log:\n" << log;
      }
    }
  }
  ScopedLocale locale_;
};

TEST_F(LogStream, JoinsAsTheBottomUpScanDoes) {
  const char* const logs[] = {
      "",
      ".LOG",
      ".LOG\r\n",
      ".LOG\r\n9:05 2003/06/19",                       // a stamp as the last line
      ".LOG\r\n9:05 2003/06/19\r\nBought milk.\r\n",    // the worked example
      ".LOG\n9:05 2003/06/19\n\nno entry text\n",      // an empty line blocks the join
      ".LOG\n9:05 2003/06/19\n10:30 2003/06/20\nx\n",  // stamps in a row
      // Failed stamps below a converted one: the join looks past them.
      ".LOG\n9:05 2003/06/19\n99:99 2003/99/99\ntext\n",
      ".LOG\n9:05 2003/06/19\n99:99 2003/99/99\n88:88 2003/88/88\n\n",
      ".LOG\n9:05 2003/06/19\n99:99 2003/99/99\n10:30 2003/06/20\nx",
      ".LOG\n9:05 2003/06/19\n99:99 2003/99/99\n88:88 2003/88/88",  // failed ones up to the end
      ".LOG\n99:99 2003/99/99\n9:05 2003/06/19\n",                  // a failed one first
      "9:05 2003/06/19\n9:05 2003/06/19\n",  // the first line is never converted
      ".LOG\r\r\n\n\r9:05 2003/06/19\rentry\r",  // every kind of break
  };
  for (const char* log : logs) ExpectSame(log);
}

TEST_F(LogStream, LongLinesAndBreaksAcrossChunks) {
  const std::string long_line(300, 'x');
  ExpectSame(".LOG\n9:05 2003/06/19\n" + long_line + "\n" + long_line);
  ExpectSame(long_line + "\r\n9:05 2003/06/19\r\n" + long_line + "\r\n");
  // A CR LF split by the chunk edge at every offset.
  for (std::size_t pad = 0; pad < 70; ++pad) {
    ExpectSame(".LOG\r\n" + std::string(pad, 'a') + "\r\n9:05 2003/06/19\r\n" +
               std::string(pad, 'b') + "\r\n");
  }
}

TEST_F(LogStream, RandomLogsUnderEverySeparator) {
  std::mt19937 random(11);
  const std::vector<std::string> pieces = {
      "9:05 2003/06/19", "10:30 2003/06/20", "99:99 2003/99/99", "1:00 2003/02/30",
      "", "Bought milk.", "牛乳を買った。", "12:00 2003/6/1 ", "x", std::string(40, 'y')};
  const char* const breaks[] = {"\r\n", "\n", "\r"};
  for (const char separator : {'\t', ' ', ','}) {
    Separator = separator;
    for (int round = 0; round < 150; ++round) {
      std::string log = ".LOG\r\n";
      const int lines = static_cast<int>(random() % 12);
      for (int i = 0; i < lines; ++i) {
        log += pieces[random() % pieces.size()];
        if (i + 1 < lines || random() % 2) log += breaks[random() % 3];
      }
      ExpectSame(log);
    }
  }
}

TEST_F(LogStream, RefusesWhatIsNoTextAndDeclinesFewerThanTwoLines) {
  const struct {
    std::string log;
    StreamOutcome outcome;
  } cases[] = {
      {std::string(".LOG\n9:05 2003/06/19\nx\0y\n", 24), StreamOutcome::kNotText},
      {std::string(".LOG\n") + std::string(5000, 'x') + '\0', StreamOutcome::kNotText},  // in a later chunk
      {"\xFF\xFE.\0L\0O\0G\0\r\0\n\0", StreamOutcome::kNotText},  // UTF-16, little-endian
      {"\xFE\xFF\x4E\x0A\x65\xE5\r\n", StreamOutcome::kNotText},    // UTF-16 without a NUL
      {".LOG\r\n", StreamOutcome::kTooFewLines},
      {"", StreamOutcome::kTooFewLines},
      {"\xFF.LOG\r\n\xFE\r\n", StreamOutcome::kConverted},  // no mark: plain bytes
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    StringSink sink;
    StringSource source(c.log, 1);  // a byte a read: the mark is still seen whole
    EXPECT_EQ(ConvertLogStream(source, sink, errors, 1024), c.outcome) << c.log;
  }
}

}  // namespace
