// The viewer's zoom, turn and fit rules as the buttons, the wheel and the dial apply them,
// with the scale display they drive.

#include "fakevideo.h"
#include "viewer/pgraphicsview.h"
#include "viewer/qwinscaleosd.h"
#include "settingsscope.h"
#include "viewer/wtolvane.h"

#include <QDial>
#include <QGraphicsScene>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

namespace {
// Checks the numbers behind zooming, turning and fitting: the view's scale, angle, fit mode and
// transform after calls to the window's slots, wheel events or a move of the dial. Most tests
// share one window without a camera, built in initTestCase(), so scale, angle and dial position
// carry over from one test or row to the next and each test sets what it relies on. fit() is the
// exception and makes a view of its own. The last test checks how long the scale display stays up.
enum Action { ZoomIn, ZoomOut, WheelForward, WheelBack, WheelBackTwo };

void sendWheel(PGraphicsView *view, int delta)
{
    // A scroll area gets its wheel events through the viewport, so the event is sent there, with a
    // position in the viewport's own coordinates. A delta of 120 is one notch of an ordinary
    // wheel, and negative values turn back.
    const QPointF at(view->viewport()->rect().center());
    QWheelEvent event(at, view->viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
}
} // namespace
// Needed before Action can be a column type. It has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Action)

class TestViewTransforms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void zoom_data();
    void zoom();
    void turns_data();
    void turns();
    void fit_data();
    void fit();
    void fullSizeKeepsTheRotation();
    void scaleDisplayHidesAfterTheLastStep();

private:
    std::unique_ptr<FakeVideo::Backend> backend; // no cameras
    std::unique_ptr<WTolvane> window;
};

void TestViewTransforms::initTestCase()
{
    backend.reset(new FakeVideo::Backend);
    // Without a camera the viewer warns while it is built; the empty callback swallows the
    // message, so no box holds up the run.
    window.reset(new WTolvane([](QWidget *, const QString &, const QString &) {}));
}

void TestViewTransforms::cleanupTestCase()
{
    // The window goes before the backend it was built on.
    window.reset();
    backend.reset();
}

void TestViewTransforms::zoom_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("times");
    QTest::addColumn<double>("scale");
    // 2 means the view is still in BestFit, 1 that the step took it out of that mode. A zoom-in at
    // 10 leaves 2, while a zoom-out at 0.1 gives 1 although the scale ends where it began.
    QTest::addColumn<int>("mode"); // from BestFit
    QTest::addColumn<QString>("shown");
    // Each zoom-in adds 0.05, so ten of them take 1.0 to 1.5. A wheel notch changes the scale by
    // 0.075, and the display rounds to one decimal: 1.075 reads X1.1.
    QTest::newRow("ten zoom-ins") << 1.0 << ZoomIn << 10 << 1.5 << 1 << "X1.5";
    QTest::newRow("one wheel notch") << 1.0 << WheelForward << 1 << 1.075 << 1 << "X1.1";
    QTest::newRow("zoom-in clamped at 10") << 9.98 << ZoomIn << 1 << 10.0 << 1 << "X10.0";
    QTest::newRow("zoom-in at 10 changes nothing") << 10.0 << ZoomIn << 1 << 10.0 << 2 << "X10.0";
    QTest::newRow("wheel clamped at 10") << 9.98 << WheelForward << 1 << 10.0 << 1 << "X10.0";
    QTest::newRow("zoom-out clamped at 0.1") << 0.12 << ZoomOut << 1 << 0.1 << 1 << "X0.1";
    QTest::newRow("zoom-out at 0.1 clamps back") << 0.1 << ZoomOut << 3 << 0.1 << 1 << "X0.1";
    QTest::newRow("wheel back") << 1.0 << WheelBack << 1 << 0.925 << 1 << "X0.9";
    // Two notches back would take 0.15 from 0.1 and give a negative scale. The step is dropped,
    // not clamped, so the mode stays 2.
    QTest::newRow("wheel back past the scale does nothing")
        << 0.1 << WheelBackTwo << 1 << 0.1 << 2 << "X0.1";
}

void TestViewTransforms::zoom()
{
    QFETCH(double, start);
    QFETCH(Action, action);
    QFETCH(int, times);
    QFETCH(double, scale);
    QFETCH(int, mode);
    QFETCH(QString, shown);
    PGraphicsView *view = window->graphicsView();
    view->xscale = view->yscale = start;
    // The scales were written straight into the fields, so the view's transform has to be rebuilt
    // to match them.
    view->rebuildTransform();
    view->fitMode = PGraphicsView::BestFit;
    for (int i = 0; i < times; ++i) {
        switch (action) {
        case ZoomIn: window->zoomIn(); break;
        case ZoomOut: window->zoomOut(); break;
        case WheelForward: sendWheel(view, 120); break;
        case WheelBack: sendWheel(view, -120); break;
        case WheelBackTwo: sendWheel(view, -240); break;
        }
    }
    // Adding 0.05 ten times does not give exactly 1.5 in floating point, hence the tolerance.
    // Seventeen digits show the exact double on a failure.
    QVERIFY2(qAbs(view->xscale - scale) < 1e-9, qPrintable(QString::number(view->xscale, 'g', 17)));
    QCOMPARE(view->yscale, view->xscale);
    QCOMPARE(view->fitMode, mode);
    QCOMPARE(window->scaleDisplay()->label()->text(), shown);
    QVERIFY(window->scaleDisplay()->isVisible());
    // True only while the view is not turned. QTest runs slots in the order of their declaration,
    // so zoom() comes before turns() moves the dial.
    QCOMPARE(view->transform(), QTransform::fromScale(view->xscale, view->yscale));
}

void TestViewTransforms::turns_data()
{
    QTest::addColumn<int>("dial");
    QTest::addColumn<QString>("turns"); // L and R, in order
    QTest::addColumn<int>("angle");
    // A turn goes to the next quarter, not by 90 degrees: from 45, left gives 0 and right gives
    // 90. Rights from 0 run 90, 180, 270, 360 and stay at 360; a fifth gives 90. Lefts run 270,
    // 180, 90, 0.
    QTest::newRow("dial 45, left") << 45 << "L" << 0;
    QTest::newRow("dial 45, right") << 45 << "R" << 90;
    QTest::newRow("360, left") << 360 << "L" << 270;
    QTest::newRow("0, left") << 0 << "L" << 270;
    QTest::newRow("four lefts from 0") << 0 << "LLLL" << 0;
    QTest::newRow("four rights from 0 stay at 360") << 0 << "RRRR" << 360;
    QTest::newRow("five rights from 0") << 0 << "RRRRR" << 90;
}

void TestViewTransforms::turns()
{
    QFETCH(int, dial);
    QFETCH(QString, turns);
    QFETCH(int, angle);
    PGraphicsView *view = window->graphicsView();
    // With the scale at 1 the transform is a pure rotation, which is what the last check expects.
    view->xscale = view->yscale = 1;
    window->dial()->setValue(dial);
    QCOMPARE(view->angle, double(dial));
    for (QChar t : turns)
        t == 'L' ? window->rotateLeft() : window->rotateRight();
    QCOMPARE(view->angle, double(angle));
    // The buttons have to move the dial along with the view, or the dial would show another angle
    // than the picture.
    QCOMPARE(window->dial()->value(), angle);
    QTransform expected;
    expected.rotate(angle);
    QCOMPARE(view->transform(), expected);
}

void TestViewTransforms::fit_data()
{
    QTest::addColumn<QSizeF>("scene");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<double>("scale");
    // The smaller ratio wins: 1040 / 1944 is about 0.53 and 1920 / 2592 about 0.74. Turned by 90
    // the sides swap, and 1040 / 2592, about 0.40, decides.
    QTest::newRow("2592 x 1944 on 1920 x 1040")
        << QSizeF(2592, 1944) << 0.0 << QSizeF(1920, 1040) << 1040.0 / 1944;
    QTest::newRow("turned 90") << QSizeF(2592, 1944) << 90.0 << QSizeF(1920, 1040) << 1040.0 / 2592;
    QTest::newRow("turned 270 as 90") << QSizeF(2592, 1944) << 270.0 << QSizeF(1920, 1040)
                                      << 1040.0 / 2592;
    QTest::newRow("turned 180 as 0") << QSizeF(2592, 1944) << 180.0 << QSizeF(1920, 1040)
                                     << 1040.0 / 1944;
    // An empty scene has no side to divide by, so the scale falls back to 1.
    QTest::newRow("zero-size scene fits at 1") << QSizeF(0, 0) << 0.0 << QSizeF(1920, 1040) << 1.0;
}

void TestViewTransforms::fit()
{
    QFETCH(QSizeF, scene);
    QFETCH(double, angle);
    QFETCH(QSizeF, screen);
    QFETCH(double, scale);
    QGraphicsScene s;
    s.setSceneRect(QRectF(QPointF(0, 0), scene));
    PGraphicsView view(&s, nullptr);
    // Set before the fit, because the angle decides which side of the scene is measured against
    // which side of the screen.
    view.angle = angle;
    view.fitBest(screen);
    QVERIFY2(qAbs(view.xscale - scale) < 1e-6, qPrintable(QString::number(view.xscale)));
    QCOMPARE(view.yscale, view.xscale);
    QCOMPARE(view.fitMode, int(PGraphicsView::BestFit));
}

void TestViewTransforms::fullSizeKeepsTheRotation()
{
    PGraphicsView *view = window->graphicsView();
    window->dial()->setValue(90);
    window->FitBestView();
    window->FitFullView();
    QCOMPARE(view->xscale, 1.0);
    QCOMPARE(view->fitMode, int(PGraphicsView::ActualSize));
    // At scale 1 only the rotation may remain, so a full-size view that dropped the angle would
    // fail here.
    QTransform expected;
    expected.rotate(90);
    QCOMPARE(view->transform(), expected);
}

void TestViewTransforms::scaleDisplayHidesAfterTheLastStep()
{
    window->zoomIn();
    QVERIFY(window->scaleDisplay()->isVisible());
    QTest::qWait(400);
    window->zoomIn(); // restarts the 800 ms
    // 900 ms have now passed since the first step but only 500 since the second, so the display is
    // visible only if the second step restarted the timer. When changing the waits, keep the
    // second below 800 and their sum above it.
    QTest::qWait(500);
    QVERIFY(window->scaleDisplay()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window->scaleDisplay()->isVisible(), 2000);
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestViewTransforms)
#include "tst_viewtransforms.moc"
