#include "fastcapture/fastcapturegeometry.h"

#include <QTest>

#include <cmath>

class TestFastCaptureGeometry : public QObject
{
    Q_OBJECT

private slots:
    void compute_data();
    void compute();
};

void TestFastCaptureGeometry::compute_data()
{
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<double>("xscale");
    QTest::addColumn<double>("yscale");
    // 8 pixels left of the area's right side, 168 above its bottom.
    QTest::newRow("document camera, full hd") << QSizeF(2592, 1944) << QSize(1920, 1080)
                                              << QRect(1480, 588, 432, 324) << 1 / 6.0 << 1 / 6.0;
    QTest::newRow("area without task bar") << QSizeF(2592, 1944) << QSize(1920, 1040)
                                           << QRect(1480, 548, 432, 324) << 1 / 6.0 << 1 / 6.0;
    QTest::newRow("webcam") << QSizeF(1920, 1080) << QSize(1280, 1024)
                            << QRect(952, 676, 320, 180) << 1 / 6.0 << 1 / 6.0;
    // Sizes not divisible by six: the view truncates, the place subtracts first and
    // truncates after, and the scale is the truncated size over the picture's.
    QTest::newRow("not divisible") << QSizeF(1000, 750) << QSize(1920, 1080)
                                   << QRect(1745, 787, 166, 125) << 166 / 1000.0 << 125 / 750.0;
    // No picture (no camera) or one too small for a pixel: laid out as the document
    // camera's full size, with no division by zero.
    QTest::newRow("empty scene") << QSizeF(0, 0) << QSize(1920, 1080)
                                 << QRect(1480, 588, 432, 324) << 1 / 6.0 << 1 / 6.0;
    QTest::newRow("five pixels high") << QSizeF(640, 5) << QSize(1920, 1080)
                                      << QRect(1480, 588, 432, 324) << 1 / 6.0 << 1 / 6.0;
}

void TestFastCaptureGeometry::compute()
{
    QFETCH(QSizeF, picture);
    QFETCH(QSize, available);
    QFETCH(QRect, window);
    QFETCH(double, xscale);
    QFETCH(double, yscale);
    const FastCaptureGeometry g = FastCaptureGeometry::compute(picture, available);
    QCOMPARE(g.window, window);
    QCOMPARE(g.view, QRect(QPoint(0, 0), window.size()));
    QVERIFY(std::isfinite(g.xscale) && std::isfinite(g.yscale));
    QCOMPARE(g.xscale, xscale);
    QCOMPARE(g.yscale, yscale);
}

QTEST_APPLESS_MAIN(TestFastCaptureGeometry)
#include "tst_fastcapturegeometry.moc"
