// The writer thread takes chunks in order, writes and hashes each outside the lock, then counts it
// done; a failed write drops the rest.
#include "update/StreamWriter.h"

namespace shell {

StreamWriter::StreamWriter(std::FILE* file) : m_file(file), m_thread([this] { Run(); }) {}

StreamWriter::~StreamWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool StreamWriter::Append(const uint8_t* data, size_t length) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_failed || m_pendingBytes < kMaxQueued; });
    if (m_failed)
        return false;
    m_queue.emplace_back(data, data + length);
    m_pendingBytes += length;
    lock.unlock();
    m_changed.notify_all();
    return true;
}

bool StreamWriter::Finish() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (!m_failed && m_file && std::fflush(m_file) != 0)
        m_failed = true;
    return !m_failed;
}

std::string StreamWriter::Md5() const {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_pendingBytes == 0 || m_failed; });
    return m_md5.HexDigest();
}

void StreamWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return !m_queue.empty() || m_stopping; });
        if (m_queue.empty())
            return; // stopping, and everything is written
        std::vector<uint8_t> chunk = std::move(m_queue.front());
        m_queue.pop_front();
        const bool failed = m_failed;
        lock.unlock();
        bool written =
            !failed && m_file && std::fwrite(chunk.data(), 1, chunk.size(), m_file) == chunk.size();
        if (written)
            m_md5.Update(chunk.data(), chunk.size());
        lock.lock();
        m_failed = m_failed || !written;
        m_pendingBytes -= chunk.size();
        m_changed.notify_all();
    }
}

} // namespace shell
