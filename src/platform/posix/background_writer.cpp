/*
 * Keeps one block for the caller to fill and hands each full one, in order, to a thread that
 * writes it to the descriptor. The two sides share the full queue, the free list and the flags
 * under one mutex, and wake each other through one condition variable. With four blocks in all, a
 * producer that runs ahead waits in Hand for a written block to come back. Once a write fails, the
 * thread drops the later blocks and each further hand raises.
 */
#include "platform/posix/background_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/file_errors.h"
#include "platform/posix/descriptor.h"

// One block is current and the others start free, so kBlocks blocks exist in all.
BackgroundWriter::BackgroundWriter(int fd) : fd_(fd), current_(new Block) {
  for (std::size_t i = 1; i < kBlocks; ++i) free_.push_back(std::make_unique<Block>());
  // The thread takes no signal: they all go to the thread that handles them
  // and that holds them back around the steps that must not be cut short.
  sigset_t all, saved;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &saved);
  // Puts the caller's mask back when the constructor ends, after the new thread has taken the full
  // mask.
  struct Restore {
    const sigset_t& saved;
    ~Restore() { ::pthread_sigmask(SIG_SETMASK, &saved, nullptr); }
  } restore{saved};
  thread_ = std::thread([this] { Run(); });
}

BackgroundWriter::~BackgroundWriter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    // Without Finish, failed_ makes Run drop the queued blocks instead of writing them, so the
    // join does not wait for them.
    failed_ = failed_ || !finished_;  // unfinished: drop what still waits
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::Write(const char* data, std::size_t size) {
  while (size > 0) {
    // For example, 1.5 MiB written into an empty block copies 1 MiB, hands it on, then copies the
    // last 0.5 MiB into a fresh block.
    const std::size_t n = std::min(size, kBlock - current_->used);
    std::memcpy(current_->data.get() + current_->used, data, n);
    current_->used += n;
    data += n;
    size -= n;
    if (current_->used == kBlock) Hand(std::move(current_));
  }
}

void BackgroundWriter::WriteBlock(std::unique_ptr<char[]>& block, std::size_t size) {
  // Handing block ahead of the bytes already in current_ would put them out of order, so they are
  // copied.
  if (current_->used > 0) {
    Write(block.get(), size);
    return;
  }
  // The caller gets back the current block's buffer, of the same size.
  block.swap(current_->data);
  current_->used = size;
  Hand(std::move(current_));
}

void BackgroundWriter::Hand(std::unique_ptr<Block> block) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (failed_) RaiseWriteError();
  full_.push_back(std::move(block));
  changed_.notify_all();
  changed_.wait(lock, [this] { return !free_.empty() || failed_; });
  if (failed_) RaiseWriteError();
  current_ = std::move(free_.back());
  free_.pop_back();
  current_->used = 0;
}

void BackgroundWriter::Finish() {
  if (finished_) return;
  std::unique_lock<std::mutex> lock(mutex_);
  // The partly filled block goes last; current_ stays null afterwards.
  if (current_ && current_->used > 0) full_.push_back(std::move(current_));
  done_ = true;
  changed_.notify_all();
  lock.unlock();
  thread_.join();
  finished_ = true;
  if (failed_) RaiseWriteError();
}

void BackgroundWriter::Run() {
  // Counts from the descriptor's offset, so the writeback ranges are file positions.
  off_t start = ::lseek(fd_, 0, SEEK_CUR);
  if (start < 0) start = 0;
  off_t written = start;
  off_t flushed = start;  // writeback has been started up to here
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return !full_.empty() || done_; });
    if (full_.empty()) return;  // done, and everything written
    std::unique_ptr<Block> block = std::move(full_.front());
    full_.pop_front();
    // Taken while holding the lock: a block queued after a failure is returned unwritten.
    const bool drop = failed_;
    lock.unlock();
    const bool ok = drop || WriteAll(fd_, block->data.get(), block->used);
    if (ok && !drop) {
      written += static_cast<off_t>(block->used);
      if (written - flushed >= static_cast<off_t>(kWritebackEvery)) {
        // Only a hint: a file system without it still gets the final fsync.
        ::sync_file_range(fd_, flushed, written - flushed, SYNC_FILE_RANGE_WRITE);
        flushed = written;
      }
    }
    lock.lock();
    failed_ = failed_ || !ok;
    free_.push_back(std::move(block));
    changed_.notify_all();
  }
}
