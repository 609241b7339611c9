// Writes a download's body to its open file and hashes it, on two threads of its own (one writes, one
// hashes, each in order), so the frame that takes the bytes in only copies them (into recycled
// buffers) and the slower of the two sets the pace. Owns the threads and the chunks in flight (at most
// kMaxQueued bytes: Append waits while a thread is that far behind); not the file. Fed from one thread (the
// main thread); Md5, Finish and the destructor wait for both threads. Depends on Md5Stream.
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
    // Writes and hashes what is queued, then stops.
    ~StreamWriter();

    // Queues a copy of the bytes; false once a write has failed (nothing more is written).
    bool Append(const uint8_t* data, size_t length);
    // Writes everything queued, stops the threads and flushes the file; false when a write or the
    // flush failed. Nothing may be appended afterwards.
    bool Finish();
    // MD5 of every byte appended so far (waits until they are all written and hashed).
    std::string Md5() const;

private:
    struct Chunk {
        std::vector<uint8_t> bytes;
        bool written = false;
        bool hashed = false;
    };
    // The loop of one thread: takes the chunks in order, works on each outside the lock, marks it.
    void Run(bool Chunk::*done, size_t StreamWriter::*next);
    bool Write(const Chunk& chunk);
    void Stop();

    std::FILE* m_file;
    Md5Stream m_md5; // the hashing thread's until it has hashed every queued chunk
    mutable std::mutex m_mutex;
    // Each side is woken only while it waits, so a chunk that finds both threads busy costs no call
    // into the kernel.
    std::condition_variable m_work;            // the threads wait for chunks
    mutable std::condition_variable m_room;    // Append, Md5 and Finish wait for the threads
    int m_idleThreads = 0;                     // threads waiting on m_work
    mutable int m_waitingCallers = 0;          // callers waiting on m_room
    std::deque<Chunk> m_queue;                 // a chunk leaves the front once written and hashed
    std::vector<std::vector<uint8_t>> m_spare; // the buffers of chunks gone, for the next ones
    size_t m_nextWrite = 0;                    // index in m_queue of the next chunk to write
    size_t m_nextHash = 0;                     // and to hash
    size_t m_pendingBytes = 0;                 // queued and not yet both written and hashed
    bool m_stopping = false;
    bool m_failed = false;
    std::thread m_writer;
    std::thread m_hasher;
};

} // namespace shell
