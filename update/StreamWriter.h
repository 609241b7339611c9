// Writes a download's body to its open file and hashes it on a thread of its own, so the frame that
// takes the bytes in only copies them. Owns the thread and the chunks in flight (at most kMaxQueued
// bytes: Append waits while the writer is that far behind); not the file. Fed from one thread (the
// main thread); Md5, Finish and the destructor wait for the writer. Depends on Md5Stream.
#pragma once

#include "update/Md5Stream.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shell {

class StreamWriter {
public:
    static constexpr size_t kMaxQueued = 8u << 20;

    explicit StreamWriter(std::FILE* file);
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;
    // Writes what is queued, then stops.
    ~StreamWriter();

    // Queues a copy of the bytes; false once a write has failed (nothing more is written).
    bool Append(const uint8_t* data, size_t length);
    // Writes everything queued, stops the writer and flushes the file; false when a write or the flush
    // failed. Nothing may be appended afterwards.
    bool Finish();
    // MD5 of every byte appended so far (waits until they are all written).
    std::string Md5() const;

private:
    void Run();

    std::FILE* m_file;
    Md5Stream m_md5; // the writer's until the queue is empty
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<std::vector<uint8_t>> m_queue;
    size_t m_pendingBytes = 0; // queued or being written
    bool m_stopping = false;
    bool m_failed = false;
    std::thread m_thread;
};

} // namespace shell
