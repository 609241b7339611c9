// Both threads walk the same queue in order; deque elements keep their address while others are
// added at the back, so each thread works on its chunk outside the lock. A failed write drops the
// rest of the writing.
#include "update/StreamWriter.h"

namespace shell {

StreamWriter::StreamWriter(std::FILE* file)
    : m_file(file), m_writer([this] { Run(&Chunk::written, &StreamWriter::m_nextWrite); }),
      m_hasher([this] { Run(&Chunk::hashed, &StreamWriter::m_nextHash); }) {}

StreamWriter::~StreamWriter() {
    Stop();
}

void StreamWriter::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    if (m_hasher.joinable())
        m_hasher.join();
}

bool StreamWriter::Append(const uint8_t* data, size_t length) {
    std::unique_lock lock(m_mutex);
    ++m_waitingCallers;
    m_room.wait(lock, [&] { return m_failed || m_pendingBytes < kMaxQueued; });
    --m_waitingCallers;
    if (m_failed)
        return false;
    std::vector<uint8_t> bytes;
    if (!m_spare.empty()) {
        bytes = std::move(m_spare.back());
        m_spare.pop_back();
    }
    bytes.assign(data, data + length);
    m_queue.push_back(Chunk{std::move(bytes)});
    m_pendingBytes += length;
    const bool wake = m_idleThreads > 0;
    lock.unlock();
    if (wake)
        m_work.notify_all();
    return true;
}

bool StreamWriter::Finish() {
    Stop();
    if (!m_failed && m_file && std::fflush(m_file) != 0)
        m_failed = true;
    return !m_failed;
}

std::string StreamWriter::Md5() const {
    std::unique_lock lock(m_mutex);
    ++m_waitingCallers;
    // The hasher goes through every chunk, also after a failed write: wait until it has caught up.
    m_room.wait(lock, [&] { return m_nextHash == m_queue.size(); });
    --m_waitingCallers;
    return m_md5.HexDigest();
}

bool StreamWriter::Write(const Chunk& chunk) {
    return m_file && std::fwrite(chunk.bytes.data(), 1, chunk.bytes.size(), m_file) == chunk.bytes.size();
}

void StreamWriter::Run(bool Chunk::*done, size_t StreamWriter::*next) {
    const bool writing = done == &Chunk::written;
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idleThreads;
        m_work.wait(lock, [&] { return this->*next < m_queue.size() || m_stopping; });
        --m_idleThreads;
        if (this->*next == m_queue.size())
            return; // stopping, and every chunk has had its turn
        Chunk& chunk = m_queue[this->*next];
        const bool skip = writing && m_failed;
        lock.unlock();
        bool ok = true;
        if (writing && !skip)
            ok = Write(chunk);
        else if (!writing)
            m_md5.Update(chunk.bytes.data(), chunk.bytes.size());
        lock.lock();
        m_failed = m_failed || !ok;
        chunk.*done = true;
        ++(this->*next);
        while (!m_queue.empty() && m_queue.front().written && m_queue.front().hashed) {
            m_pendingBytes -= m_queue.front().bytes.size();
            m_spare.push_back(std::move(m_queue.front().bytes));
            m_queue.pop_front();
            --m_nextWrite;
            --m_nextHash;
        }
        if (m_waitingCallers > 0)
            m_room.notify_all();
    }
}

} // namespace shell
