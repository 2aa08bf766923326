#include "convert/log_file.h"

#include <exception>
#include <vector>

#include "convert/globals.h"
#include "convert/log_stream.h"
#include "convert/timestamp_rewriting.h"
#include "platform/charset.h"
#include "platform/exceptions.h"
#include "platform/message_box.h"

namespace {

void ShowReadError() {
  ShowMessageBox(LocalText("読み込みエラー"),
                 LocalText("ファイル ") + ShownText(CurrentFileName) +
                     LocalText(" を開けませんでした。"), 'e');
}

void ShowReadOther() {
  ShowMessageBox(LocalText("エラー発生"), LocalText("function-ReadSingleFile、その他のエラー"), 'e');
}

// What the conversion of the log came to.
enum class Verdict {
  kNotRun,       // the save failed before it began
  kConverted,    // read to its end and converted; its errors were shown
  kNotText,      // a NUL byte or a UTF-16 byte-order mark: the read error
  kReadFailed,   // reading failed, or too many lines: the load's other error
  kTooFewLines,  // not saved, without a message
  kScanFailed,   // the conversion failed otherwise (memory): not saved, without a message
};

// Ends a save whose log is not to be saved; the verdict says why.
struct NotConverted {};

// Passes bytes on to out until its first failure, which it keeps; the
// conversion then goes on to its end, so that all its errors are known
// before that failure is reported.
class FailureKeepingSink : public BlockSink {
 public:
  explicit FailureKeepingSink(BlockSink& out) : out_(out) {}
  void Write(const char* data, std::size_t size) override {
    if (failure_) return;
    try {
      out_.Write(data, size);
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  void WriteBlock(std::unique_ptr<char[]>& block, std::size_t size) override {
    if (failure_) return;
    try {
      out_.WriteBlock(block, size);
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  void RaiseKept() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  BlockSink& out_;
  std::exception_ptr failure_;
};

// Tells a failure to read the log from a failure of the conversion.
class WatchedSource : public ByteSource {
 public:
  explicit WatchedSource(ByteSource& in) : in_(in) {}
  std::size_t Read(char* data, std::size_t size) override {
    try {
      return in_.Read(data, size);
    } catch (...) {
      failed = true;
      throw;
    }
  }
  bool failed = false;

 private:
  ByteSource& in_;
};

class DiscardingSink : public BlockSink {
 public:
  void Write(const char*, std::size_t) override {}
};

// The save's producer: the log from in converted to out. The conversion
// errors are shown once, the first time the whole log went through, and
// before a failure of out goes on. A log that is not to be saved ends the
// save with NotConverted.
void ConvertLog(ByteSource& in, BlockSink& out, Verdict& verdict) {
  WatchedSource source(in);
  FailureKeepingSink sink(out);
  std::vector<std::string> errors;
  StreamOutcome outcome;
  try {
    outcome = ConvertLogStream(source, sink, errors);
  } catch (...) {
    verdict = source.failed ? Verdict::kReadFailed : Verdict::kScanFailed;
    throw NotConverted{};
  }
  switch (outcome) {
    case StreamOutcome::kConverted:
      break;
    case StreamOutcome::kNotText:
      verdict = Verdict::kNotText;
      throw NotConverted{};
    case StreamOutcome::kTooManyLines:
      verdict = Verdict::kReadFailed;
      throw NotConverted{};
    case StreamOutcome::kTooFewLines:
      verdict = Verdict::kTooFewLines;
      throw NotConverted{};
  }
  if (verdict != Verdict::kConverted) {
    verdict = Verdict::kConverted;
    for (const std::string& text : errors) ShowConversionErrorBox(text);
  }
  sink.RaiseKept();
}

void ShowWhyNotConverted(Verdict verdict) {
  if (verdict == Verdict::kNotText) ShowReadError();
  if (verdict == Verdict::kReadFailed) ShowReadOther();
}

// After a save that failed: whether its own message is to follow. A save
// that failed before the log was read has the log read and converted now,
// for nothing but the messages that a load and a scan would have shown
// before it.
bool SaveFailureToBeShown(const std::string& FileName, Verdict& verdict) {
  if (verdict != Verdict::kNotRun) return true;
  try {
    ReadFileContent(FileName, LogFile.file.get(), [&](ByteSource& in) {
      DiscardingSink nowhere;
      ConvertLog(in, nowhere, verdict);
    });
  } catch (const NotConverted&) {
    ShowWhyNotConverted(verdict);
    return false;
  } catch (...) {
    // The log cannot be read again: the save's failure is all there is.
  }
  return true;
}

}  // namespace

bool ReadSingleFile(const std::string& FileName) {
  bool result = false;
  try {
    LogFile = OpenFileForReading(FileName);
    result = true;
  } catch (const EFOpenError&) {
    ShowReadError();
  } catch (...) {
    ShowReadOther();
  }
  return result;
}

void WriteSingleFile(const std::string& FileName) {
  Verdict verdict = Verdict::kNotRun;
  try {
    ReplaceFileContent(
        FileName, [&](ByteSource& in, BlockSink& out) { ConvertLog(in, out, verdict); },
        &LogFile.identity, LogFile.file.get());
    ++ProcessedCount;
  } catch (const NotConverted&) {
    ShowWhyNotConverted(verdict);
  } catch (const EFCreateError&) {
    if (SaveFailureToBeShown(FileName, verdict)) {
      ShowMessageBox(LocalText("書き込みエラー"),
                     LocalText("ファイル ") + ShownText(CurrentFileName) +
                         LocalText(" に書き込めませんでした。"),
                     'e');
    }
  } catch (...) {
    if (SaveFailureToBeShown(FileName, verdict)) {
      ShowMessageBox(LocalText("エラー発生"), LocalText("method-SaveToFile、その他のエラー"), 'e');
    }
  }
  LogFile = OpenedFile();
}
