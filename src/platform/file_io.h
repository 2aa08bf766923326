// Opening, reading and crash-safe replacing of a file's content. These are
// the only places that open, read or write the user's files.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// What tells one state of a file from another: which file it is, its size
// and when it was last modified.
struct FileIdentity {
  unsigned long long device = 0, inode = 0;
  long long size = 0, modified_seconds = 0, modified_nanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What a platform keeps of a file from its load to its save (open handles,
// a lease), so that the save writes the very file that was loaded. Each
// platform defines it; one that keeps nothing leaves it null.
class LoadedFile;

// A file opened for reading and checked, not read yet.
struct OpenedFile {
  FileIdentity identity;             // the file as it stood when it was opened
  std::shared_ptr<LoadedFile> file;  // to be handed to ReadFileContent and ReplaceFileContent
};

// Opens the named regular file for reading. Never blocks on a FIFO or
// device. Raises EFOpenError ("ファイル %s は開けません") when the name cannot
// be opened or is no regular file (files of the system's pseudo-file systems
// included). Running out of memory raises std::bad_alloc.
OpenedFile OpenFileForReading(const std::string& name);

// The bytes of a file, read whole, and the file's identity when it was read.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  FileIdentity identity;
  std::shared_ptr<LoadedFile> file;  // to be handed to ReplaceFileContent
};

// Opens the named file as OpenFileForReading does and reads it to its end,
// whatever its size was when it was opened. Raises as OpenFileForReading
// does, and EReadError when reading fails after the open.
FileBytes ReadWholeFile(const std::string& name);

// Whether the name stands for something that is no folder (a file, but also
// a FIFO or a device): what a reader that skips missing files and folders
// goes on to open.
bool ExistsAndIsNoFolder(const std::string& name);

// Gives the bytes of a file from its start, a part at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to size bytes of data with the bytes after those given so far
  // and returns how many; 0 only at the end. Raises EReadError when reading
  // fails.
  virtual std::size_t Read(char* data, std::size_t size) = 0;
};

// The size of the blocks that a sink may take over (BlockSink::WriteBlock).
constexpr std::size_t kSinkBlockSize = std::size_t{1} << 20;

// Receives the new content of a file in blocks, in order.
class BlockSink {
 public:
  virtual ~BlockSink() = default;
  virtual void Write(const char* data, std::size_t size) = 0;
  // Writes the first size bytes of block, a buffer of kSinkBlockSize bytes.
  // A sink that keeps blocks to write them later may take this one, leaving
  // another of the same size in its place; by default the bytes are copied.
  virtual void WriteBlock(std::unique_ptr<char[]>& block, std::size_t size) {
    Write(block.get(), size);
  }
};

// Reads the file that OpenFileForReading opened as name (file is what it
// returned, null where the platform keeps nothing) from its start through
// consume. Raises EFOpenError when the file can no longer be opened, and
// EReadError when reading fails.
void ReadFileContent(const std::string& name, LoadedFile* file,
                     const std::function<void(ByteSource&)>& consume);

// Makes the new content of a file: reads its present content from old and
// writes the new one to out. old gives the file loaded (loaded given to
// ReplaceFileContent) from its start; without a load it may give nothing. It
// may be called more than once for one save, each time with old from the
// start again.
using ProduceContent = std::function<void(ByteSource& old, BlockSink& out)>;

// Replaces the content of the named file with what produce writes, such that
// on any failure the file keeps its previous bytes. The text goes to a new
// file beside it, which is flushed, given the old file's owner, group, mode
// and attributes, and renamed over it; a symbolic link stays a link and its
// target is replaced. Where a rename would lose something (a file with
// several hard links, one whose owner, group or attributes a new file could
// not carry, a folder that takes no new file, a file the system will not
// rename over), the file is rewritten in place instead, with a copy of its
// old bytes kept until the new ones are written and put back on failure.
// A missing file is created (mode 0666 less the umask).
//
// With expected given, the file must still be the one read then: when
// another program replaced or changed it meanwhile, nothing is written and
// EFCreateError is raised, so that its change is not lost. With loaded
// given (what OpenFileForReading or ReadWholeFile returned for this name),
// the file written is the one loaded, whatever the name leads to meanwhile.
//
// Raises EFCreateError ("ファイル %s を作成できません") when the file cannot be
// written at all, checked before anything is written, and EWriteError
// ("ストリームへの書き込みエラー") when writing, flushing or replacing fails.
// What produce raises ends the save, the file unchanged, and goes on to the
// caller as it is.
void ReplaceFileContent(const std::string& name, const ProduceContent& produce,
                        const FileIdentity* expected = nullptr, LoadedFile* loaded = nullptr);
