// Kept ink laid on a row must give what QPainter gives for the same pixels, whatever the
// run's length (whole groups of eight or four, and the tail), on the AVX2 path and, with
// TOLVANE_NO_AVX2, on the SSE2 one.

#include "annotation/inkblend.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <vector>

namespace {
// Premultiplied ink: empty, opaque and partly transparent pixels mixed.
QImage randomInk(int n, quint32 seed)
{
    QImage ink(n, 1, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(seed);
    for (int x = 0; x < n; ++x) {
        const int kind = random.bounded(3);
        const int a = kind == 0 ? 0 : kind == 1 ? 255 : random.bounded(1, 255);
        const QColor c(random.bounded(256), random.bounded(256), random.bounded(256), a);
        ink.setPixel(x, 0, qPremultiply(c.rgba()));
    }
    return ink;
}

QImage randomRow(int n, quint32 seed)
{
    QImage row(n, 1, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int x = 0; x < n; ++x)
        row.setPixel(x, 0, 0xff000000u | random.bounded(0x1000000u));
    return row;
}
} // namespace

class TestInkBlend : public QObject
{
    Q_OBJECT

private slots:
    void sourceOverAsQt_data();
    void sourceOverAsQt();
    void maskedColour();
};

void TestInkBlend::sourceOverAsQt_data()
{
    QTest::addColumn<int>("length");
    for (int n : {1, 3, 4, 7, 8, 9, 15, 16, 33, 200})
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void TestInkBlend::sourceOverAsQt()
{
    QFETCH(int, length);
    for (quint32 seed = 1; seed <= 20; ++seed) {
        const QImage ink = randomInk(length, seed);
        QImage expected = randomRow(length, seed + 100);
        QImage row = expected.copy();
        QPainter(&expected).drawImage(0, 0, ink);
        InkBlend::sourceOver(reinterpret_cast<quint32 *>(row.scanLine(0)),
                             reinterpret_cast<const quint32 *>(ink.constScanLine(0)), length);
        QCOMPARE(row, expected);
    }
}

// The colour where the mask's bits are set, the row as it was elsewhere, the whole run or
// a cut of it; nothing written past the run.
void TestInkBlend::maskedColour()
{
    const int length = 21; // two whole groups of eight and a tail
    const std::vector<quint8> mask = {0xa5, 0x0f, 0x13};
    const quint32 ink = 0xffff0000u;
    for (const auto &cut : {std::pair<int, int>{0, length}, {3, 17}, {9, 10}}) {
        std::vector<quint32> row(length + 8, 0xff101010u);
        if (cut.first == 0 && cut.second == length)
            InkBlend::paintMasked(row.data() + 4, mask.data(), length, ink);
        else
            InkBlend::paintMaskedPart(row.data(), mask.data(), 4, 4 + cut.first, 4 + cut.second, ink);
        for (int i = 0; i < int(row.size()); ++i) {
            const int bit = i - 4;
            const bool inRun = bit >= cut.first && bit < cut.second;
            const bool set = inRun && (mask[size_t(bit / 8)] >> (bit % 8) & 1);
            QCOMPARE(row[size_t(i)], set ? ink : 0xff101010u);
        }
    }
}

QTEST_MAIN(TestInkBlend)
#include "tst_inkblend.moc"
