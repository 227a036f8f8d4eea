#pragma once

// Deterministic mutation of seed inputs for the fuzz runs: a fixed seed gives the same
// inputs on every machine and every run, so a finding reproduces from its input number.
// The mutations are the ones that break parsers of outside bytes: flipped bits, bytes and
// words set to boundary values, bytes inserted or cut out, inputs cut short, ranges
// repeated, and pieces of another seed spliced in.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QVector>

#include <random>

class Mutator
{
public:
    explicit Mutator(const QVector<QByteArray> &seeds, quint32 seed = 19)
        : m_seeds(seeds), m_random(seed)
    {
    }

    // The files of a corpus folder, in name order.
    static QVector<QByteArray> corpus(const QString &folder)
    {
        QVector<QByteArray> seeds;
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            seeds << file(dir.filePath(name));
        return seeds;
    }
    // One seed file; empty when it cannot be read.
    static QByteArray file(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Input number n: the seeds themselves first, then one to eight stacked mutations of
    // a seed chosen at random.
    QByteArray next()
    {
        if (m_count < m_seeds.size())
            return m_seeds[m_count++];
        ++m_count;
        QByteArray data = m_seeds[below(m_seeds.size())];
        const int steps = 1 + below(8);
        for (int i = 0; i < steps; ++i)
            mutate(&data);
        return data;
    }

    int count() const { return m_count; }

    // A number in [0, n), from the generator's raw output (its distributions differ
    // between standard libraries; the raw output does not).
    int below(int n) { return n > 0 ? int(m_random() % quint32(n)) : 0; }

private:
    void mutate(QByteArray *d)
    {
        static const quint8 Bytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
        static const quint32 Words[] = {0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF,
                                        0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
        const int size = d->size();
        switch (below(9)) {
        case 0: // flip a bit
            if (size) {
                const int at = below(size);
                (*d)[at] = char((*d)[at] ^ (1 << below(8)));
            }
            break;
        case 1: // a random byte
            if (size)
                (*d)[below(size)] = char(below(256));
            break;
        case 2: // a boundary byte
            if (size)
                (*d)[below(size)] = char(Bytes[below(int(sizeof Bytes))]);
            break;
        case 3: { // a boundary word, either byte order
            if (size < 4)
                break;
            const quint32 w = Words[below(int(sizeof Words / sizeof Words[0]))];
            const int at = below(size - 3);
            const bool big = below(2);
            for (int i = 0; i < 4; ++i)
                (*d)[at + i] = char(w >> (8 * (big ? 3 - i : i)));
            break;
        }
        case 4: // insert bytes
            d->insert(below(size + 1), QByteArray(1 + below(4), char(below(256))));
            break;
        case 5: // cut out a range
            if (size)
                d->remove(below(size), 1 + below(qMax(1, size / 4)));
            break;
        case 6: // cut short
            d->truncate(below(size + 1));
            break;
        case 7: { // repeat a range
            if (!size)
                break;
            const int at = below(size);
            d->insert(below(size + 1), d->mid(at, 1 + below(qMin(64, size - at))));
            break;
        }
        case 8: { // splice in a piece of another seed
            const QByteArray &other = m_seeds[below(m_seeds.size())];
            if (other.isEmpty())
                break;
            const int at = below(other.size());
            d->replace(below(size + 1), below(8), other.mid(at, 1 + below(other.size() - at)));
            break;
        }
        }
        if (d->size() > MaxSize)
            d->truncate(MaxSize);
    }

    static const int MaxSize = 1 << 16;
    QVector<QByteArray> m_seeds;
    std::mt19937 m_random;
    int m_count = 0;
};
