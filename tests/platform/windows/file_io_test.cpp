/*
 * Tests the Windows file functions against a sandbox folder: opening and reading whole files or
 * streaming them, replacing a file's content through a produce callback, and telling files from
 * folders. Helpers open files directly with CreateFileA under chosen access and sharing, to probe
 * whether the code under test still holds a handle or shuts out writers. ReplaceFileContent hands
 * its callback a ByteSource of the old content and a BlockSink for the new. Tests check the
 * resulting bytes, the folder listing (which shows logstamp.exe beside the test's own files) and
 * the exception type. Log cases run once for a plain log and once for a hard-linked one, and skip
 * when no hard link can be made.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/windows/handle.h"
#include "platform/windows/win32.h"
#include "support/windows/sandbox.h"

namespace {

// Ignores the old content and writes text in one piece; when expected is given, it is passed on as
// the identity the file must still have for the replace to go ahead.
void Replace(const std::string& path, const std::string& text, const FileIdentity* expected = nullptr) {
  ReplaceFileContent(
      path, [&](ByteSource&, BlockSink& sink) { sink.Write(text.data(), text.size()); }, expected);
}

// All of source, read a few bytes at a time, so that each read has to go on
// where the one before ended.
std::string Drain(ByteSource& source) {
  std::string bytes;
  // Seven bytes at a time, so read ends fall at odd offsets rather than on line boundaries.
  char piece[7];
  while (const std::size_t n = source.Read(piece, sizeof piece)) bytes.append(piece, n);
  return bytes;
}

std::string AsRead(const std::string& path) {
  const FileBytes bytes = ReadWholeFile(path);
  return std::string(bytes.data.get(), bytes.size);
}

Handle OpenFor(const std::string& path, DWORD access, DWORD share) {
  // OPEN_EXISTING means a probe never creates the file it asks about; the Handle is Valid only
  // when the open succeeded.
  return Handle(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr));
}

// Whether another program could open the file for writing now.
bool OthersMayWrite(const std::string& path) {
  // The probe itself shares every kind of access, so it fails only when a handle already open on
  // the file denies write sharing.
  return OpenFor(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE).Valid();
}

// Bytes that show any piece read twice, skipped or out of order.
std::string Numbered(int lines) {
  // The length 5 is explicit because constructing from a C string would stop at the embedded NUL.
  // For example, Numbered(2) gives "x\0y\r\n0\r\n1\r\n", so any repeated, dropped or swapped piece
  // shows in a comparison.
  std::string text = std::string("x\0y\r\n", 5);
  for (int i = 0; i < lines; ++i) text += std::to_string(i) + "\r\n";
  return text;
}

// A log saved by a rename, or one with a second name, rewritten in place.
struct LogKind {
  const char* what;
  bool hard_linked;
};
// Tests that loop over these kinds run their body once per kind under SCOPED_TRACE.
const LogKind kLogKinds[] = {{"a log replaced by a rename", false},
                             {"a hard-linked log rewritten in place", true}};

// Writes a.log and, for a hard-linked log, its second name b.log; false
// when this file system makes no hard links.
bool MakeLog(const Sandbox& box, const LogKind& kind, const std::string& bytes) {
  box.Write("a.log", bytes);
  // A plain log needs no link and returns true at once; CreateHardLinkA returns nonzero on
  // success.
  return !kind.hard_linked ||
         CreateHardLinkA(box.Path("b.log").c_str(), box.Path("a.log").c_str(), nullptr);
}

// The three ways to open a file for reading refuse the same names.
TEST(OpenFileForReading, RefusesWhatIsNoDiskFileAndAFileAnotherProgramWrites) {
  Sandbox box;
  box.Write("held.log", "text");
  box.MakeFolder("dir.log");
  // This handle writes and lets others read and write, so an opener for reading that denies write
  // sharing must fail on held.log.
  const Handle writer = OpenFor(box.Path("held.log"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(writer.Valid());
  // Both NUL and nul.log name the NUL device on Windows, because a reserved device name keeps that
  // meaning with any extension.
  const struct {
    const char* what;
    std::string name;
  } refused[] = {{"a folder", box.Path("dir.log")},
                 {"a missing file", box.Path("missing.log")},
                 {"a device", "NUL"},
                 {"a device with an extension", box.Path("nul.log")},
                 {"a file held open for writing", box.Path("held.log")}};
  for (const auto& c : refused) {
    EXPECT_THROW(OpenFileForReading(c.name), EFOpenError) << c.what;
    EXPECT_THROW(ReadWholeFile(c.name), EFOpenError) << c.what;
    // The refusal must come before the consumer runs; reaching the callback fails the test.
    EXPECT_THROW(ReadFileContent(c.name, nullptr,
                                 [&](ByteSource&) { ADD_FAILURE() << c.what << " was read"; }),
                 EFOpenError)
        << c.what;
  }
}

TEST(OpenFileForReading, TakesTheFilesIdentityAndKeepsNoHoldOnIt) {
  Sandbox box;
  box.Write("a.log", "12345");
  box.Write("b.log", "12345");
  const OpenedFile b = OpenFileForReading(box.Path("b.log"));
  const OpenedFile a = OpenFileForReading(box.Path("a.log"));
  // The opened result carries no open file here.
  EXPECT_EQ(a.file, nullptr);
  EXPECT_EQ(a.identity.size, 5);
  // Both files have the same bytes and size, so identity must hold more than the size.
  EXPECT_NE(a.identity, b.identity) << "another file";
  const FileBytes read = ReadWholeFile(box.Path("a.log"));
  EXPECT_EQ(a.identity, read.identity);
  EXPECT_EQ(read.file, nullptr);
  // Nothing of it stays open: the file can be had exclusively, and removed.
  EXPECT_TRUE(OpenFor(box.Path("a.log"), GENERIC_READ | GENERIC_WRITE, 0).Valid());
  EXPECT_TRUE(DeleteFileA(box.Path("a.log").c_str()));
}

TEST(ReadWholeFile, ReadsTheWholeFileAsItIs) {
  Sandbox box;
  box.Write("a.log", Numbered(100000));
  box.Write("empty.log", "");
  // The bytes come back unchanged, including the NUL and CRLF pairs, across a file of several
  // hundred kilobytes.
  EXPECT_EQ(AsRead(box.Path("a.log")), Numbered(100000));
  EXPECT_EQ(AsRead(box.Path("empty.log")), "");
}

TEST(ReadFileContent, GivesTheFileFromItsStartAndNoOneWritesItMeanwhile) {
  Sandbox box;
  box.Write("a.log", Numbered(300));
  std::string read;
  bool writable = true;
  ReadFileContent(box.Path("a.log"), nullptr, [&](ByteSource& in) {
    read = Drain(in);
    writable = OthersMayWrite(box.Path("a.log"));
    // By this point read already holds the whole file, so &read[0] is valid; a read after the end
    // must return 0.
    EXPECT_EQ(in.Read(&read[0], 1), 0u) << "the end stays the end";
  });
  EXPECT_EQ(read, Numbered(300));
  EXPECT_FALSE(writable);
  // Once ReadFileContent returns, writers are admitted again.
  EXPECT_TRUE(OthersMayWrite(box.Path("a.log"))) << "the handle is closed afterwards";
}

TEST(ReplaceFileContent, ProduceReadsTheOldContentWhichNoOneWritesMeanwhile) {
  for (const LogKind& kind : kLogKinds) {
    SCOPED_TRACE(kind.what);
    Sandbox box;
    if (!MakeLog(box, kind, Numbered(300))) {
      GTEST_SKIP() << "this file system makes no hard links (error " << GetLastError() << ")";
    }
    std::string old;
    bool writable = true, readable = false;
    ReplaceFileContent(box.Path("a.log"), [&](ByteSource& in, BlockSink& out) {
      old = Drain(in);
      writable = OthersMayWrite(box.Path("a.log"));
      // This probe shares reading and writing but not deletion.
      readable = OpenFor(box.Path("a.log"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE).Valid();
      out.Write("new", 3);
    });
    EXPECT_EQ(old, Numbered(300));
    EXPECT_FALSE(writable);
    // A rename leaves the log to other readers while it is read; a rewrite
    // in place holds it alone.
    if (!kind.hard_linked) {
      // In the hard-linked case the reader probe is not checked.
      EXPECT_TRUE(readable);
    }
    EXPECT_EQ(box.Read("a.log"), "new");
    if (kind.hard_linked) {
      EXPECT_EQ(box.Read("b.log"), "new");
    }
  }
}

TEST(ReplaceFileContent, AMissingFileGivesNoOldContentAndIsCreated) {
  Sandbox box;
  box.Write("gone.log", "loaded");
  // gone keeps the identity of a file that is then deleted, so its expected identity names nothing
  // on disk.
  const OpenedFile gone = OpenFileForReading(box.Path("gone.log"));
  ASSERT_TRUE(DeleteFileA(box.Path("gone.log").c_str()));
  const struct {
    const char* name;
    const FileIdentity* expected;
  } missing[] = {{"new.log", nullptr}, {"gone.log", &gone.identity}};
  for (const auto& c : missing) {
    std::string old = "not read";
    ReplaceFileContent(box.Path(c.name), [&](ByteSource& in, BlockSink& out) {
      old = Drain(in);
      out.Write("created", 7);
    }, c.expected);
    // old starts as "not read", so this passing shows produce was still called, with an empty
    // source.
    EXPECT_EQ(old, "") << c.name;
    EXPECT_EQ(box.Read(c.name), "created") << c.name;
  }
  EXPECT_EQ(box.List(), (std::vector<std::string>{"gone.log", "logstamp.exe", "new.log"}));
}

// No library code throws this type, so catching it shows that produce's exception passes through
// unchanged.
struct ProduceFailure {};

TEST(ReplaceFileContent, WhatProduceRaisesEndsTheSaveAndTheFileKeepsItsBytes) {
  for (const LogKind& kind : kLogKinds) {
    SCOPED_TRACE(kind.what);
    Sandbox box;
    if (!MakeLog(box, kind, "old")) {
      GTEST_SKIP() << "this file system makes no hard links (error " << GetLastError() << ")";
    }
    const std::vector<std::string> before = box.List();
    EXPECT_THROW(ReplaceFileContent(box.Path("a.log"), [](ByteSource& in, BlockSink& out) {
      Drain(in);
      out.Write("half", 4);
      throw ProduceFailure{};
    }), ProduceFailure);
    EXPECT_EQ(box.Read("a.log"), "old");
    EXPECT_EQ(box.List(), before) << "the temporary file is removed";
    EXPECT_TRUE(OpenFor(box.Path("a.log"), GENERIC_READ | GENERIC_WRITE, 0).Valid())
        << "no handle of the save stays open";
  }
  Sandbox box;
  EXPECT_THROW(ReplaceFileContent(box.Path("new.log"),
                                  [](ByteSource&, BlockSink&) { throw ProduceFailure{}; }),
               ProduceFailure);
  // With no target to begin with, a failed produce leaves no new file behind.
  EXPECT_EQ(box.List(), std::vector<std::string>{"logstamp.exe"});
}

TEST(ReplaceFileContent, ReplacesTheFileAndLeavesNothingBeside) {
  Sandbox box;
  box.Write("a.log", "old");
  // Only the hidden attribute is checked afterwards: the replacement keeps it.
  SetFileAttributesA(box.Path("a.log").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  Replace(box.Path("a.log"), "new text");
  EXPECT_EQ(box.Read("a.log"), "new text");
  EXPECT_EQ(GetFileAttributesA(box.Path("a.log").c_str()) & FILE_ATTRIBUTE_HIDDEN,
            DWORD{FILE_ATTRIBUTE_HIDDEN});
  EXPECT_EQ(box.List(), (std::vector<std::string>{"a.log", "logstamp.exe"}));
  Replace(box.Path("new.log"), "created");  // a missing file is created
  EXPECT_EQ(box.Read("new.log"), "created");
  // A path whose folder does not exist fails as a create error.
  EXPECT_THROW(Replace(box.Path("no folder\\a.log"), "x"), EFCreateError);
}

TEST(ReplaceFileContent, AReadOnlyFileOrOneHeldOpenIsACreateFailureAndKeepsItsBytes) {
  Sandbox box;
  box.Write("ro.log", "old");
  SetFileAttributesA(box.Path("ro.log").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_THROW(Replace(box.Path("ro.log"), "new"), EFCreateError);
  EXPECT_EQ(box.Read("ro.log"), "old");
  box.Write("held.log", "old");
  // Even a reader blocks the replace: both handles share reading and writing but not deletion.
  for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}}) {
    const Handle other = OpenFor(box.Path("held.log"), access, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(other.Valid());
    EXPECT_THROW(Replace(box.Path("held.log"), "new"), EFCreateError) << "access " << access;
  }
  EXPECT_EQ(box.Read("held.log"), "old");
  box.MakeFolder("dir.log");
  EXPECT_THROW(Replace(box.Path("dir.log"), "new"), EFCreateError);
  // None of the failed replaces leaves a temporary file.
  EXPECT_EQ(box.List(), (std::vector<std::string>{"dir.log", "held.log", "logstamp.exe", "ro.log"}));
}

TEST(ReplaceFileContent, AFileChangedSinceItWasOpenedIsNotWrittenOver) {
  for (const LogKind& kind : kLogKinds) {
    SCOPED_TRACE(kind.what);
    Sandbox box;
    if (!MakeLog(box, kind, "as read")) {
      GTEST_SKIP() << "this file system makes no hard links (error " << GetLastError() << ")";
    }
    const OpenedFile opened = OpenFileForReading(box.Path("a.log"));
    Sleep(20);  // a later last-write time, whatever the clock's grain
    // Same size as "as read", so only the rest of the identity, such as the last-write time, can
    // show the change.
    box.Write("a.log", "changed");  // the same size
    bool produced = false;
    EXPECT_THROW(ReplaceFileContent(box.Path("a.log"), [&](ByteSource&, BlockSink&) {
      produced = true;
    }, &opened.identity, opened.file.get()), EFCreateError);
    EXPECT_FALSE(produced);
    EXPECT_EQ(box.Read("a.log"), "changed");
    // Three names with the link (a.log, b.log, logstamp.exe), two without.
    EXPECT_EQ(box.List().size(), kind.hard_linked ? 3u : 2u) << "nothing left beside it";
  }
}

TEST(ReplaceFileContent, AFileReplacedSinceItWasReadIsNotWrittenOver) {
  // Replaced by another file of the same bytes: another identity.
  Sandbox box;
  box.Write("b.log", "same");
  const FileBytes b = ReadWholeFile(box.Path("b.log"));
  box.Write("c.log", "same");
  // After the move, b.log has another file's identity although its bytes and size are unchanged.
  ASSERT_TRUE(MoveFileExA(box.Path("c.log").c_str(), box.Path("b.log").c_str(),
                          MOVEFILE_REPLACE_EXISTING));
  EXPECT_THROW(Replace(box.Path("b.log"), "converted", &b.identity), EFCreateError);
  EXPECT_EQ(box.Read("b.log"), "same");

  // Unchanged: written.
  box.Write("a.log", "as read");
  const OpenedFile again = OpenFileForReading(box.Path("a.log"));
  // The identity of an unchanged file lets the replace go ahead.
  Replace(box.Path("a.log"), "converted", &again.identity);
  EXPECT_EQ(box.Read("a.log"), "converted");
}

TEST(ReplaceFileContent, HardLinksAreRewrittenInPlaceSoBothNamesSeeTheText) {
  Sandbox box;
  box.Write("a.log", "old");
  if (!CreateHardLinkA(box.Path("b.log").c_str(), box.Path("a.log").c_str(), nullptr)) {
    GTEST_SKIP() << "this file system makes no hard links (error " << GetLastError() << ")";
  }
  Replace(box.Path("a.log"), "new");
  EXPECT_EQ(box.Read("a.log"), "new");
  EXPECT_EQ(box.Read("b.log"), "new");
}

TEST(ReplaceFileContent, ALinkStaysALinkAndItsTargetGetsTheText) {
  Sandbox box;
  box.Write("target.log", "old");
  if (!CreateSymbolicLinkA(box.Path("link.log").c_str(), box.Path("target.log").c_str(), 0)) {
    GTEST_SKIP() << "no symbolic link can be made here (error " << GetLastError()
                 << "): on Windows that needs the right to create them or developer mode";
  }
  // A link reported as made but not present skips the test rather than failing it.
  if (!box.Exists("link.log")) {
    GTEST_SKIP() << "CreateSymbolicLinkA reports success but makes no link (Wine " << WineVersion()
                 << "'s is a stub); tests/wine/symlink-test converts a log through a Unix link";
  }
  Replace(box.Path("link.log"), "new");
  EXPECT_EQ(box.Read("target.log"), "new");
  EXPECT_NE(GetFileAttributesA(box.Path("link.log").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u)
      << "the link itself is still a link";
  // Only the link and its target remain beside logstamp.exe; no temporary is left next to either.
  EXPECT_EQ(box.List(), (std::vector<std::string>{"link.log", "logstamp.exe", "target.log"}));
}

std::vector<char> Dacl(const std::string& path) {
  DWORD needed = 0;
  // The first call has no buffer and only reports the size needed in needed.
  GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  std::vector<char> descriptor(needed);
  // A zero size or a failed second call gives an empty vector, which the caller treats as a
  // failure to read the descriptor.
  if (needed == 0 || !GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                                       needed, &needed)) {
    descriptor.clear();
  }
  return descriptor;
}

TEST(ReplaceFileContent, TheNewFileHasTheOldOnesAccessRights) {
  if (RunningUnderWine()) {
    GTEST_SKIP() << "Wine " << WineVersion() << " keeps a file's access rights as its Unix mode "
                 << "bits and maps a security descriptor to them and back lossily (a log of mode "
                 << "0600 comes back 0770), so the descriptor cannot be compared here";
  }
  Sandbox box;
  box.Write("a.log", "old");
  const std::vector<char> before = Dacl(box.Path("a.log"));
  ASSERT_FALSE(before.empty());
  Replace(box.Path("a.log"), "new");
  // The whole descriptor is compared byte for byte with the one taken before the replace.
  EXPECT_EQ(Dacl(box.Path("a.log")), before);
}

TEST(ExistsAndIsNoFolder, TellsFilesFromFoldersAndMissingNames) {
  Sandbox box;
  box.Write("a.ini", "");
  box.MakeFolder("d.ini");
  // An empty file still counts as an existing file.
  EXPECT_TRUE(ExistsAndIsNoFolder(box.Path("a.ini")));
  EXPECT_FALSE(ExistsAndIsNoFolder(box.Path("d.ini")));
  EXPECT_FALSE(ExistsAndIsNoFolder(box.Path("none.ini")));
}

}  // namespace
