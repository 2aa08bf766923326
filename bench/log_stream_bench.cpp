// The streaming conversion's own cost, without the file system: a dense
// 16 MiB log in memory converted into a sink that keeps nothing, under
// ja_JP.UTF-8 with the default settings. Reported in bytes of log per second.

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "convert/globals.h"
#include "convert/log_stream.h"
#include "locale/format_settings.h"
#include "support/string_streams.h"

namespace {

// Entries of a stamp (H:MM or HH:MM, minutes to hours apart) and one to four
// short lines, an empty line after most of them: about 90 bytes an entry.
const std::string& DenseLog() {
  static const std::string log = [] {
    static const char* const kTexts[] = {"Bought milk and bread.", "牛乳とパンを買った。",
                                         "Ran 5 km before work.", "会議 14:00 第二会議室",
                                         "- eggs, bread, coffee", "今日は早く寝ること。"};
    std::mt19937 random(7);
    std::string text = ".LOG\r\n";
    long minutes = 0;
    while (text.size() < (std::size_t{16} << 20)) {
      minutes += 1 + random() % 200;
      const long day = minutes / 1440;
      char stamp[40];
      std::snprintf(stamp, sizeof stamp, "%ld:%02ld %04ld/%02ld/%02ld\r\n", minutes / 60 % 24,
                    minutes % 60, 1998 + day / 336, 1 + day / 28 % 12, 1 + day % 28);
      text += stamp;
      for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i) {
        text.append(kTexts[random() % std::size(kTexts)]).append("\r\n");
      }
      if (random() % 10 < 7) text += "\r\n";
    }
    return text;
  }();
  return log;
}

class NullSink : public BlockSink {
 public:
  void Write(const char*, std::size_t size) override { written += size; }
  std::size_t written = 0;
};

void BM_ConvertLogStream(benchmark::State& state) {
  if (!std::setlocale(LC_ALL, "ja_JP.UTF-8")) {
    return state.SkipWithError("ja_JP.UTF-8 missing (set LOCPATH to a build's locales)");
  }
  GetFormatSettings();
  DateTimeFormat = "yyyy/mm/dd hh:nn";
  Separator = '\t';
  const std::string& log = DenseLog();
  std::vector<std::string> errors;
  for (auto _ : state) {
    StringSource in(log);
    NullSink out;
    if (ConvertLogStream(in, out, errors) != StreamOutcome::kConverted || !errors.empty()) {
      return state.SkipWithError("the log did not convert cleanly");
    }
    benchmark::DoNotOptimize(out.written);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * log.size()));
}
BENCHMARK(BM_ConvertLogStream)->Unit(benchmark::kMillisecond);

}  // namespace
