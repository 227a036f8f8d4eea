// Mutated camera frames through the frame decoders: corrupt, cut short, padded and of
// another size than the one negotiated, for MJPEG, YUYV and NV12. Input and output are
// heap blocks of exactly their size, so AddressSanitizer sees any access past either.
#include "fuzzinput.h"
#include "mutator.h"
#include "platform/video/framedecoder.h"
#include "platform/video/videotypes.h"

#include <QTest>

#include <linux/videodev2.h>
#include <vector>

namespace {
const int Inputs = 3000;
QByteArray seed(const char *name)
{
    return Mutator::file(QStringLiteral(TOLVANE_SOURCE_DIR "/tests/data/fuzz/frames/") + name);
}

// The negotiated layouts a frame meets: its own, and the wrong ones a driver might
// report (odd sizes, padded rows, a stated image size that is too small).
struct Layout
{
    int width, height, bytesPerLine, sizeImage;
};
const Layout Layouts[] = {
    {16, 8, 0, 0}, {16, 8, 40, 0}, {17, 9, 0, 0}, {15, 7, 0, 0}, {1, 1, 0, 0},
    {8, 16, 0, 0}, {32, 8, 0, 0},  {16, 8, 2, 0}, {3, 5, 7, 1},  {16, 16, 0, 100},
};
} // namespace

class TestFuzzFrameDecoder : public QObject
{
    Q_OBJECT

private slots:
    void formats_data()
    {
        QTest::addColumn<quint32>("fourcc");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("mjpeg") << quint32(V4L2_PIX_FMT_MJPEG) << seed("mjpeg-16x8.jpg");
        QTest::newRow("yuyv") << quint32(V4L2_PIX_FMT_YUYV) << seed("yuyv-16x8.bin");
        QTest::newRow("nv12") << quint32(V4L2_PIX_FMT_NV12) << seed("nv12-16x8.bin");
    }
    void formats()
    {
        QFETCH(quint32, fourcc);
        QFETCH(QByteArray, frame);
        QVERIFY(!frame.isEmpty());

        // The seed decodes whole at its own size: the mutations start from a good frame.
        video::FrameDecoder decoder;
        QVERIFY(decoder.configure(fourcc, 16, 8, 0, frame.size()));
        std::vector<uchar> good(size_t(video::bgrFrameBytes(16, 8)));
        QVERIFY(decoder.decode(reinterpret_cast<const uchar *>(frame.constData()),
                               size_t(frame.size()), good.data()));

        Mutator mutator({frame});
        int decoded = 0;
        while (mutator.count() < Inputs) {
            const FuzzInput input(mutator.next());
            // Every other frame meets its own layout, so that damage past the header is
            // decoded too rather than refused for its size.
            const int n = mutator.count() % 2 ? mutator.below(int(sizeof Layouts / sizeof Layouts[0])) : 0;
            const Layout &l = Layouts[n];
            QVERIFY(decoder.configure(fourcc, l.width, l.height, l.bytesPerLine, l.sizeImage));
            std::vector<uchar> out(size_t(video::bgrFrameBytes(l.width, l.height)));
            decoded += decoder.decode(input.data(), input.size(), out.data());
        }
        // No input leaves the decoder unable to take the next good frame.
        QVERIFY(decoder.configure(fourcc, 16, 8, 0, frame.size()));
        QVERIFY(decoder.decode(reinterpret_cast<const uchar *>(frame.constData()),
                               size_t(frame.size()), good.data()));
        qInfo("%d inputs, %d decoded", mutator.count(), decoded);
    }
};

QTEST_APPLESS_MAIN(TestFuzzFrameDecoder)
#include "tst_fuzz_framedecoder.moc"
