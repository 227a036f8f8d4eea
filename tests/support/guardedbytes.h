#pragma once

// Bytes that end exactly at an unreadable page: a parser that reads one byte past the end
// of what it was given crashes the test instead of reading a terminator by luck.

#include <QByteArray>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

class GuardedBytes
{
public:
    explicit GuardedBytes(const QByteArray &bytes)
    {
        m_page = size_t(::sysconf(_SC_PAGESIZE));
        m_size = ((size_t(bytes.size()) + m_page - 1) / m_page + 1) * m_page;
        void *p = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_base = p == MAP_FAILED ? nullptr : static_cast<char *>(p);
        if (!m_base)
            return;
        char *guard = m_base + m_size - m_page;
        ::mprotect(guard, m_page, PROT_NONE);
        char *start = guard - bytes.size();
        std::memcpy(start, bytes.constData(), size_t(bytes.size()));
        m_bytes = QByteArray::fromRawData(start, bytes.size());
    }
    ~GuardedBytes()
    {
        if (m_base)
            ::munmap(m_base, m_size);
    }
    GuardedBytes(const GuardedBytes &) = delete;
    GuardedBytes &operator=(const GuardedBytes &) = delete;

    bool isValid() const { return m_base != nullptr; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    char *m_base = nullptr;
    size_t m_size = 0;
    size_t m_page = 0;
    QByteArray m_bytes;
};
