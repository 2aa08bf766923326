// Files through CreateFileA. The load opens a disk file for reading with
// others allowed to read it only, takes its identity and closes it: nothing
// is held until the save. The save reads the old content from the file as
// it stands, opened the same way and checked to be the file loaded, writes
// the new text to a new file beside the log (beside the link's target, for
// a link), gives it the log's attributes and access rights, flushes it and
// moves it over the log with one MoveFileExA(MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH), a single rename on the file system. ReplaceFileA
// is not used: its two renames leave a moment without the log. A log with
// several hard links is rewritten in place through a handle no one else may
// share, its old bytes read through it first and written back on failure.
#include "platform/file_io.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file_errors.h"
#include "platform/windows/handle.h"
#include "platform/windows/win32.h"

namespace {

// Collects the produced text in large blocks and writes each to a handle.
class HandleSink : public BlockSink {
 public:
  explicit HandleSink(HANDLE handle) : handle_(handle), buffer_(new char[kBlock]) {}
  void Write(const char* data, std::size_t size) override {
    if (used_ + size > kBlock) {
      Flush();
      if (size >= kBlock) {
        if (!WriteAll(handle_, data, size)) RaiseWriteError();
        return;
      }
    }
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
  }
  void Flush() {
    if (used_ > 0 && !WriteAll(handle_, buffer_.get(), used_)) RaiseWriteError();
    used_ = 0;
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  HANDLE handle_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

class StringSink : public BlockSink {
 public:
  void Write(const char* data, std::size_t size) override { text.append(data, size); }
  std::string text;
};

// The bytes of an open file from its start; none without a file (a log that
// vanished before the save).
class HandleSource : public ByteSource {
 public:
  explicit HandleSource(HANDLE handle) : handle_(handle) {
    LARGE_INTEGER start{};
    if (handle_ != INVALID_HANDLE_VALUE && !SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN)) {
      RaiseReadError();
    }
  }
  std::size_t Read(char* data, std::size_t size) override {
    if (handle_ == INVALID_HANDLE_VALUE) return 0;
    const DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(handle_, data, piece, &got, nullptr)) RaiseReadError();
    return got;
  }

 private:
  HANDLE handle_;
};

// Bytes already in memory, from their start.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(const std::string& bytes) : bytes_(bytes) {}
  std::size_t Read(char* data, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - given_);
    std::memcpy(data, bytes_.data() + given_, n);
    given_ += n;
    return n;
  }

 private:
  const std::string& bytes_;
  std::size_t given_ = 0;
};

// Volume, file index, size and last write time (100 ns units, kept as
// seconds and nanoseconds).
bool IdentityOf(HANDLE handle, FileIdentity& identity, DWORD* links = nullptr) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return false;
  const auto join = [](DWORD high, DWORD low) {
    return static_cast<unsigned long long>(high) << 32 | low;
  };
  const unsigned long long written =
      join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  identity.device = info.dwVolumeSerialNumber;
  identity.inode = join(info.nFileIndexHigh, info.nFileIndexLow);
  identity.size = static_cast<long long>(join(info.nFileSizeHigh, info.nFileSizeLow));
  identity.modified_seconds = static_cast<long long>(written / 10000000);
  identity.modified_nanoseconds = static_cast<long long>(written % 10000000 * 100);
  if (links) *links = info.nNumberOfLinks;
  return true;
}

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND; }

// Opens a file for reading with others allowed to read it only: no one
// writes, renames or deletes it while the handle is open, and a file that
// another program holds open for writing is refused. Invalid on failure.
Handle OpenToRead(const std::string& name) {
  return Handle(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The named disk file opened by OpenToRead, and its identity; raises the
// open failure for anything else (a folder, a device, a missing name).
Handle OpenDiskFileToRead(const std::string& name, FileIdentity& identity) {
  Handle file = OpenToRead(name);
  if (!file.Valid() || GetFileType(file.Get()) != FILE_TYPE_DISK ||
      !IdentityOf(file.Get(), identity)) {
    throw EFOpenError(OpenErrorMessage(name));
  }
  return file;
}

// Raises the create failure unless the open file is the one that was read,
// in the state it was read in.
void CheckIdentity(HANDLE file, const std::string& name, const FileIdentity* expected) {
  FileIdentity now;
  if (expected && (!IdentityOf(file, now) || !(now == *expected))) {
    throw EFCreateError(CreateErrorMessage(name));
  }
}

// The file that receives the content: for an existing file the path the
// system resolves its handle to, so that a link stays a link and its target
// gets the text; the name itself otherwise.
std::string ResolveTarget(const std::string& name) {
  Handle file(CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) return name;
  char path[MAX_PATH + 8];
  const DWORD n = GetFinalPathNameByHandleA(file.Get(), path, sizeof path,
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= sizeof path) return name;
  std::string target(path, n);
  // \\?\C:\... and \\?\UNC\server\... are the long forms of C:\... and \\server\...
  if (target.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + target.substr(8);
  if (target.rfind("\\\\?\\", 0) == 0) return target.substr(4);
  return target;
}

// Raises the create failure when the file at target is no longer the one
// that was read. A file that vanished is no conflict: it is created anew.
void CheckUnchanged(const std::string& name, const std::string& target,
                    const FileIdentity* expected) {
  if (!expected) return;
  Handle file(CreateFileA(target.c_str(), FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) {
    if (IsMissing(GetLastError())) return;
    throw EFCreateError(CreateErrorMessage(name));
  }
  FileIdentity now;
  if (!IdentityOf(file.Get(), now) || !(now == *expected)) {
    throw EFCreateError(CreateErrorMessage(name));
  }
}

bool ReadAt(HANDLE handle, std::string& bytes) {
  LARGE_INTEGER size, start{};
  if (!GetFileSizeEx(handle, &size) || !SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) {
    return false;
  }
  bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t left = bytes.size() - done;
    const DWORD piece = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD got = 0;
    if (!ReadFile(handle, bytes.data() + done, piece, &got, nullptr) || got == 0) return false;
    done += got;
  }
  return true;
}

bool WriteFromStart(HANDLE handle, const std::string& text) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) &&
         WriteAll(handle, text.data(), text.size()) && SetEndOfFile(handle) &&
         FlushFileBuffers(handle);
}

// Rewrites an existing file through its own handle, which no one else may
// share. The old bytes are read through it first: produce makes the new
// text from them, and they stay in memory so that a failed write can put
// them back.
void RewriteInPlace(HANDLE handle, const ProduceContent& produce) {
  std::string old;
  if (!ReadAt(handle, old)) RaiseReadError();
  StringSink next;
  {
    MemorySource source(old);
    produce(source, next);
  }
  if (WriteFromStart(handle, next.text)) return;
  WriteFromStart(handle, old);
  RaiseWriteError();
}

// A new file beside target, named target.logstamp-XXXXXX; invalid when the
// folder takes no new file.
Handle CreateTemporary(const std::string& target, std::string& temp) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  unsigned long long seed = static_cast<unsigned long long>(counter.QuadPart) ^
                            (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + ".logstamp-";
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      temp += kDigits[(seed >> 33) % 36];
    }
    Handle file(CreateFileA(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Valid()) return file;
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return Handle();
}

// The log's attributes (archive, hidden, system, not indexed) and its access
// rights, for the new file. Rights that cannot be carried over fail the
// save: the new log must not be open to more or fewer users than the old.
bool CopyAttributesAndSecurity(const std::string& from, const std::string& to) {
  const DWORD attributes = GetFileAttributesA(from.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD kept = attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                   FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  if (!SetFileAttributesA(to.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL)) return false;

  const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
  DWORD needed = 0;
  GetFileSecurityA(from.c_str(), what, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<char> descriptor(needed);
  if (!GetFileSecurityA(from.c_str(), what, descriptor.data(), needed, &needed)) return false;
  if (!SetFileSecurityA(to.c_str(), what, descriptor.data())) return false;
  // Only an administrator may give a file away: the owner stays ours when
  // that is refused.
  const SECURITY_INFORMATION owner = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION;
  needed = 0;
  GetFileSecurityA(from.c_str(), owner, nullptr, 0, &needed);
  if (needed > 0) {
    std::vector<char> owners(needed);
    if (GetFileSecurityA(from.c_str(), owner, owners.data(), needed, &needed)) {
      SetFileSecurityA(to.c_str(), owner, owners.data());
    }
  }
  return true;
}

}  // namespace

// No hold on the file is kept here: the save reads it again, and expected
// alone tells a changed file.
OpenedFile OpenFileForReading(const std::string& name) {
  OpenedFile opened;
  OpenDiskFileToRead(name, opened.identity);
  return opened;
}

FileBytes ReadWholeFile(const std::string& name) {
  FileBytes bytes;
  const Handle file = OpenDiskFileToRead(name, bytes.identity);
  HandleSource source(file.Get());
  // One request for the size seen at the open; a file that grew meanwhile is
  // read on to its end.
  std::size_t capacity = static_cast<std::size_t>(bytes.identity.size) + 1;
  bytes.data.reset(new char[capacity]);
  while (true) {
    if (bytes.size == capacity) {
      const std::size_t bigger = capacity + capacity / 2 + 4096;
      std::unique_ptr<char[]> grown(new char[bigger]);
      std::memcpy(grown.get(), bytes.data.get(), bytes.size);
      bytes.data = std::move(grown);
      capacity = bigger;
    }
    const std::size_t n = source.Read(bytes.data.get() + bytes.size, capacity - bytes.size);
    if (n == 0) break;
    bytes.size += n;
  }
  return bytes;
}

bool ExistsAndIsNoFolder(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The name is opened anew (the load kept no hold, file is null).
void ReadFileContent(const std::string& name, LoadedFile* /*file*/,
                     const std::function<void(ByteSource&)>& consume) {
  FileIdentity ignored;
  const Handle file = OpenDiskFileToRead(name, ignored);
  HandleSource source(file.Get());
  consume(source);
}

// The loaded file is not held (loaded is null): the old content is read
// from the file as it stands, and expected tells whether it is still the
// file loaded.
void ReplaceFileContent(const std::string& name, const ProduceContent& produce,
                        const FileIdentity* expected, LoadedFile* /*loaded*/) {
  const std::string target = ResolveTarget(name);

  // Can the file be written at all? Checked before anything is written: a
  // read-only file, one without the right to write, one another program
  // holds open, or no disk file fails here, and so does a file changed
  // since it was read.
  Handle existing(CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  bool exists = existing.Valid();
  if (!exists && !IsMissing(GetLastError())) throw EFCreateError(CreateErrorMessage(name));
  // The open for writing refuses a read-only file, except where the file
  // system lets an administrator write anyway (Wine run as root): the
  // attribute decides.
  if (exists && (GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY)) {
    throw EFCreateError(CreateErrorMessage(name));
  }
  DWORD links = 1;
  FileIdentity now;
  if (exists && (GetFileType(existing.Get()) != FILE_TYPE_DISK ||
                 !IdentityOf(existing.Get(), now, &links) || (expected && !(now == *expected)))) {
    throw EFCreateError(CreateErrorMessage(name));
  }
  if (exists && links > 1) {  // a move would split the hard links
    RewriteInPlace(existing.Get(), produce);
    return;
  }

  std::string temp;
  Handle out = CreateTemporary(target, temp);
  if (!out.Valid()) {
    if (!exists) throw EFCreateError(CreateErrorMessage(name));  // missing or closed folder
    RewriteInPlace(existing.Get(), produce);  // the folder takes no new file
    return;
  }
  // The exclusive handle would keep our own reader out.
  existing.Reset();

  try {
    // The old content, from the file as it stands. Held this way, the log
    // can be neither written nor renamed nor deleted until just before the
    // move; one that vanished meanwhile gives no old content and is created
    // anew.
    Handle reader = exists ? OpenToRead(target) : Handle();
    if (exists && !reader.Valid()) {
      if (!IsMissing(GetLastError())) throw EFCreateError(CreateErrorMessage(name));
      exists = false;
    }
    if (exists) {
      if (GetFileType(reader.Get()) != FILE_TYPE_DISK) throw EFCreateError(CreateErrorMessage(name));
      CheckIdentity(reader.Get(), name, expected);
    }
    {
      HandleSource old(reader.Get());
      HandleSink sink(out.Get());
      produce(old, sink);
      sink.Flush();
    }
    if (!FlushFileBuffers(out.Get()) || !out.Close()) RaiseWriteError();
    if (exists && !CopyAttributesAndSecurity(target, temp)) RaiseWriteError();
    CheckUnchanged(name, target, expected);  // once more, right before the log is replaced
    // Our reader would make the move fail: the log is replaced only once
    // no handle of ours is open on it.
    reader.Reset();
    if (!MoveFileExA(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      RaiseWriteError();
    }
  } catch (...) {
    out.Reset();
    DeleteFileA(temp.c_str());
    throw;
  }
}
