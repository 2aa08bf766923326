/*
 * Reads the settings, stops with a message when no file is named, then handles the named files in
 * turn, writing only those that ReadSingleFile accepts, and ends with tones or a summary box.
 */
#include "app/program_run.h"

#include <string>

#include "app/globals.h"
#include "app/setting_file.h"
#include "convert/globals.h"
#include "convert/log_file.h"
#include "platform/charset.h"
#include "platform/command_line.h"
#include "platform/message_box.h"
#include "platform/tone.h"

namespace {

// Two tones when every file went through, else the summary box.
void ReportRun() {
  if (ProcessedCount == FileCount) {
    Beep(500, 150);
    Beep(400, 150);
    return;
  }
  // For FileCount 5 and ProcessedCount 3, the numbers shown are 5 and 2.
  const std::string text = std::to_string(FileCount) + LocalText("件中 ") +
                           std::to_string(FileCount - ProcessedCount) +
                           LocalText("件のファイルを処理できませんでした。");
  ShowMessageBox(LocalText("報告"), text, 'i');
}

}  // namespace

bool CheckParamCount(int32_t Count) {
  if (Count != 0) return true;
  ShowMessageBox(LocalText("終了します"), LocalText("ファイルを一つ以上指定してください。"), 'e');
  return false;
}

void RunProgram() {
  FileCount = ParamCount();
  ReadSettingFile();
  if (!CheckParamCount(FileCount)) return;
  try {
    // Each log is opened, then read, converted and saved in one stream.
    for (FileIndex = 1; FileIndex <= FileCount; ++FileIndex) {
      CurrentFileName = ParamStr(FileIndex);
      if (!ReadSingleFile(CurrentFileName)) continue;
      WriteSingleFile(CurrentFileName);
    }
  } catch (...) {
    ReportRun();
    throw;
  }
  ReportRun();
}
