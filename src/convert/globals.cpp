/*
 * Defines the single process-wide instances of the conversion state that every operation reads.
 */
#include "convert/globals.h"

std::string CurrentFileName;
TStringList* FileList = nullptr;
OpenedFile LogFile;
int32_t ProcessedCount = 0;
std::string DateTimeFormat;
char Separator = 0;
std::string CurrentLine;
int32_t LineIndex = 0;
std::vector<std::string>* DeferredConversionErrors = nullptr;
