#pragma once

// An input held in a heap block of exactly its size, so that AddressSanitizer reports a
// read of even one byte past its end (a QByteArray of its own always has a terminator
// behind its bytes, where such a read would pass unseen).

#include <QByteArray>

#include <cstring>
#include <memory>

class FuzzInput
{
public:
    explicit FuzzInput(const QByteArray &bytes)
        : m_data(new uchar[size_t(bytes.size())]), m_size(size_t(bytes.size()))
    {
        std::memcpy(m_data.get(), bytes.constData(), m_size);
    }

    const uchar *data() const { return m_data.get(); }
    size_t size() const { return m_size; }
    // A QByteArray over the block, without a copy.
    QByteArray bytes() const
    {
        return QByteArray::fromRawData(reinterpret_cast<const char *>(m_data.get()), int(m_size));
    }

private:
    std::unique_ptr<uchar[]> m_data;
    size_t m_size;
};
