/*
 * Drives a picture pane's view with synthetic mouse and wheel events and direct calls to zoom,
 * turn and fit, then compares the picture's position, the scale, the angle and the signals sent. A
 * fresh Pane bundles scene, view and picture for the tests that need them, so nothing carries over
 * from one row to the next. Picture positions are scene coordinates with the pane's centre at (0,
 * 0); pointer positions are viewport pixels. Expected positions follow from the part of the scene
 * visible at the current scale and from the quarter turn between screen and scene axes.
 */
#include "compare/pgraphicsview.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {
// A 938 × 960 pane (two-pane split on 1920 × 1040) holding a picture stood in for by a
// rectangle of the picture's size, placed as the split layout places it.
struct Pane
{
    // The default picture starts centred at (-400, -300). At scale 1 that leaves it x from -469 to
    // 469 - 800 = -331 and y from -480 to 480 - 600 = -120, the limits behind the expected drag
    // positions.
    explicit Pane(const QSizeF &picture = QSizeF(800, 600))
        : view(&scene, nullptr)
    {
        scene.setSceneRect(-469, -480, 938, 960);
        item = scene.addRect(QRectF(QPointF(0, 0), picture), QPen(Qt::NoPen));
        item->setPos(-picture.width() / 2, -picture.height() / 2);
        view.setPane(&scene, item);
        view.resize(938, 960);
    }
    void mouse(QEvent::Type type, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
    {
        // After a release no button is held, so the buttons state is empty; for the other types
        // the same button counts as pressed and held.
        QMouseEvent event(type, pos, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        // Sent to the viewport, since a scroll area takes its mouse events there and pos is in
        // viewport coordinates.
        QApplication::sendEvent(view.viewport(), &event);
    }
    void drag(const QPoint &from, const QPoint &to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    // The zoom call adds its argument to the current scale, so the difference leads to s. Its
    // bounds still apply: scales below 0.1 cannot be reached this way from 1.
    void zoomTo(qreal s) { view.link_wheel_scale_exe(s - view.xscale()); }
    void turnTo(int angle)
    {
        for (int a = 0; a < angle; a += 90)
            view.right_rotate_exe();
    }

    // The view is built on the scene, so the scene must come first; destruction runs in reverse
    // and removes the view before it.
    QGraphicsScene scene;
    PGraphicsView view;
    QGraphicsRectItem *item;
};
} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the test of the same name, which runs once per row.
class tst_PGraphicsView : public QObject
{
    Q_OBJECT

private slots:
    void orientation_data();
    void orientation();
    void dragByMouse_data();
    void dragByMouse();
    void dragFollowsPointerWithoutDrift();
    void linkedDrag_data();
    void linkedDrag();
    void onlyLeftButtonDrags();
    void zoom_data();
    void zoom();
    void rotate();
    void fit_data();
    void fit();
    void fitEmptyPaneStaysUsable();
    void actualSizeKeepsPosition();
    void wheelReportsStepOnly_data();
    void wheelReportsStepOnly();
    void doubleClick();
};

// M and N of the four quarter turns, and that N undoes M.
void tst_PGraphicsView::orientation_data()
{
    QTest::addColumn<qreal>("angle");
    QTest::addColumn<QPointF>("screen");
    QTest::addColumn<QPointF>("scene");
    QTest::newRow("0") << 0.0 << QPointF(10, 5) << QPointF(10, 5);
    // At 90 a screen move (x, y) becomes (y, -x) in the scene: 10 right and 5 down turn into (5,
    // -10). At 270 it becomes (-y, x).
    QTest::newRow("90") << 90.0 << QPointF(10, 5) << QPointF(5, -10);
    QTest::newRow("180") << 180.0 << QPointF(10, 5) << QPointF(-10, -5);
    QTest::newRow("270") << 270.0 << QPointF(10, 5) << QPointF(-5, 10);
    QTest::newRow("360 is 0") << 360.0 << QPointF(10, 5) << QPointF(10, 5);
}

void tst_PGraphicsView::orientation()
{
    QFETCH(qreal, angle);
    QFETCH(QPointF, screen);
    QFETCH(QPointF, scene);
    QCOMPARE(PGraphicsView::sceneMove(angle, screen), scene);
    QCOMPARE(PGraphicsView::screenMove(angle, scene), screen);
}

void tst_PGraphicsView::dragByMouse_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPointF>("position");
    // What the picture really moved after the limits, in picture pixels and screen orientation, so
    // that another pane can apply it at its own angle.
    QTest::addColumn<QPointF>("reported");

    // Fits along both axes at scale 1: the whole picture stays visible.
    QTest::newRow("right 200 stops at 469-800") << 1.0 << 0 << QPoint(200, 0) << QPointF(-331, -300) << QPointF(69, 0);
    QTest::newRow("up 2000 stops at -480") << 1.0 << 0 << QPoint(0, -2000) << QPointF(-400, -480) << QPointF(0, -180);
    QTest::newRow("free move") << 1.0 << 0 << QPoint(-30, 40) << QPointF(-430, -260) << QPointF(-30, 40);
    // At scale 2 it is larger than the pane: it keeps covering the pane.
    QTest::newRow("scale 2 right") << 2.0 << 0 << QPoint(2000, 0) << QPointF(-234.5, -300) << QPointF(165.5, 0);
    // At scale 2 the pane shows 469 × 480 of the scene, x from -234.5 to 234.5. To keep it
    // covered, the picture's left edge stays between 234.5 - 800 = -565.5 and -234.5, its top edge
    // between 240 - 600 = -360 and -240.
    QTest::newRow("scale 2 left") << 2.0 << 0 << QPoint(-2000, 0) << QPointF(-565.5, -300) << QPointF(-165.5, 0);
    QTest::newRow("scale 2 down") << 2.0 << 0 << QPoint(0, 2000) << QPointF(-400, -240) << QPointF(0, 60);
    QTest::newRow("scale 2 up") << 2.0 << 0 << QPoint(0, -2000) << QPointF(-400, -360) << QPointF(0, -60);
    QTest::newRow("scale 2 halves the pointer") << 2.0 << 0 << QPoint(40, 20) << QPointF(-380, -290) << QPointF(20, 10);
    // Turned: the screen axes swap with the scene's.
    QTest::newRow("90: 10 right 5 down") << 1.0 << 90 << QPoint(10, 5) << QPointF(-395, -310) << QPointF(10, 5);
    QTest::newRow("180: 10 right 5 down") << 1.0 << 180 << QPoint(10, 5) << QPointF(-410, -305) << QPointF(10, 5);
    QTest::newRow("270: 10 right 5 down") << 1.0 << 270 << QPoint(10, 5) << QPointF(-405, -290) << QPointF(10, 5);
    // At 90 the picture's width lies along the pane's height (960): x within -480 … -320.
    QTest::newRow("90: limit uses the pane height") << 1.0 << 90 << QPoint(0, -2000) << QPointF(-480, -300) << QPointF(0, -80);
}

void tst_PGraphicsView::dragByMouse()
{
    QFETCH(qreal, scale);
    QFETCH(int, angle);
    QFETCH(QPoint, pointer);
    QFETCH(QPointF, position);
    QFETCH(QPointF, reported);

    Pane pane;
    pane.zoomTo(scale);
    pane.turnTo(angle);
    QSignalSpy moved(&pane.view, &PGraphicsView::mouse_drag_move);
    const QPoint start(300, 300);
    pane.drag(start, start + pointer);

    QCOMPARE(pane.item->pos(), position);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(QPointF(moved[0][0].toReal(), moved[0][1].toReal()), reported);
    QVERIFY(!pane.view.isDragging());
}

// Each move counts from the press: the second is 90 - 100 = -10, so -400 becomes -410. Adding the
// step since the last event to the clipped position would give -331 - 310 = -641, held at -469.
void tst_PGraphicsView::dragFollowsPointerWithoutDrift()
{
    Pane pane;
    QSignalSpy moved(&pane.view, &PGraphicsView::mouse_drag_move);
    pane.mouse(QEvent::MouseButtonPress, QPoint(100, 100));
    pane.mouse(QEvent::MouseMove, QPoint(400, 100)); // beyond the limit: stops at -331
    pane.mouse(QEvent::MouseMove, QPoint(90, 100));  // back: from the press, not from the limit
    pane.mouse(QEvent::MouseButtonRelease, QPoint(90, 100));
    QCOMPARE(pane.item->pos(), QPointF(-410, -300));
    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved[1][0].toReal(), -79.0); // actual movement since the last event
    // After the release moves do nothing.
    pane.mouse(QEvent::MouseMove, QPoint(0, 0));
    // This move event still carries the left button, so it is the ended drag, not the button
    // state, that must keep the picture in place.
    QCOMPARE(pane.item->pos(), QPointF(-410, -300));
}

// A movement passed on from another pane: picture pixels in screen orientation, turned
// into this view's orientation and held in this view's limits, without its scale.
void tst_PGraphicsView::linkedDrag_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QPointF>("movement");
    QTest::addColumn<QPointF>("position");
    QTest::newRow("angle 0 follows as is") << 1.0 << 0 << QPointF(10, 5) << QPointF(-390, -295);
    QTest::newRow("scale does not divide") << 2.0 << 0 << QPointF(10, 5) << QPointF(-390, -295);
    QTest::newRow("angle 90") << 1.0 << 90 << QPointF(10, 5) << QPointF(-395, -310);
    // -400 + 500 = 100 is held at 469 - 800 = -331, whatever distance the sending pane covered.
    QTest::newRow("own limits") << 1.0 << 0 << QPointF(500, 0) << QPointF(-331, -300);
}

void tst_PGraphicsView::linkedDrag()
{
    QFETCH(qreal, scale);
    QFETCH(int, angle);
    QFETCH(QPointF, movement);
    QFETCH(QPointF, position);
    Pane pane;
    pane.zoomTo(scale);
    pane.turnTo(angle);
    QSignalSpy moved(&pane.view, &PGraphicsView::mouse_drag_move);
    pane.view.link_drag_mouse_exe(movement.x(), movement.y());
    QCOMPARE(pane.item->pos(), position);
    QCOMPARE(moved.count(), 0); // never passed on twice
}

void tst_PGraphicsView::onlyLeftButtonDrags()
{
    Pane pane;
    pane.mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::RightButton);
    QVERIFY(!pane.view.isDragging());
    pane.mouse(QEvent::MouseMove, QPoint(150, 100), Qt::RightButton);
    QCOMPARE(pane.item->pos(), QPointF(-400, -300));
}

void tst_PGraphicsView::zoom_data()
{
    QTest::addColumn<QSizeF>("picture"); // fitted first, to reach scales below 0.1
    QTest::addColumn<qreal>("start");
    QTest::addColumn<qreal>("step");
    QTest::addColumn<qreal>("result");
    const QSizeF fitsAt1(938, 960);
    QTest::newRow("wheel notch in") << fitsAt1 << 1.0 << 0.075 << 1.075;
    QTest::newRow("wheel notch out") << fitsAt1 << 1.0 << -0.075 << 0.925;
    QTest::newRow("out raised to 0.1") << fitsAt1 << 0.15 << -0.075 << 0.1;
    // The fit gives 938 / 18760 = 0.05. A step out at least as large as the scale is ignored, as
    // the result would be zero or negative; the scale is not raised to 0.1 either.
    QTest::newRow("out not below the step") << QSizeF(18760, 19200) << 0.05 << -0.075 << 0.05;
    QTest::newRow("out equal to the scale") << fitsAt1 << 0.1 << -0.1 << 0.1;
    QTest::newRow("in stops at 10") << fitsAt1 << 10.0 << 0.05 << 10.0;
    // The upper bound looks at the scale before the step: 9.99 is below 10, so the whole step is
    // added, while at 10 a step in does nothing.
    QTest::newRow("last step passes 10") << fitsAt1 << 9.99 << 0.075 << 10.065;
}

void tst_PGraphicsView::zoom()
{
    QFETCH(QSizeF, picture);
    QFETCH(qreal, start);
    QFETCH(qreal, step);
    QFETCH(qreal, result);
    Pane pane(picture);
    // Sets the starting scale: 1 for the 938 × 960 picture, 0.05 for the large one.
    pane.view.fitview();
    if (!qFuzzyCompare(pane.view.xscale(), start))
        pane.zoomTo(start);
    QVERIFY(qFuzzyCompare(pane.view.xscale(), start));
    const QPointF before = pane.item->pos();

    pane.view.link_wheel_scale_exe(step);
    QVERIFY2(qFuzzyCompare(pane.view.xscale(), result), qPrintable(QString::number(pane.view.xscale())));
    QCOMPARE(pane.view.yscale(), pane.view.xscale());
    QVERIFY(qFuzzyCompare(pane.view.transform().m11(), result));
    QCOMPARE(pane.item->pos(), before);
}

void tst_PGraphicsView::rotate()
{
    Pane pane;
    pane.view.link_wheel_scale_exe(1.0); // scale 2 survives every turn
    // The angle counts up to 360 and goes on from there to 90, so upright can read 0 or 360.
    // Turning left from 0 gives 270.
    const QList<qreal> rightTurns = {90, 180, 270, 360, 90};
    for (qreal expected : rightTurns) {
        pane.view.right_rotate_exe();
        QCOMPARE(pane.view.angle(), expected);
    }
    pane.view.left_rotate_exe();
    QCOMPARE(pane.view.angle(), 0.0);
    pane.view.left_rotate_exe();
    QCOMPARE(pane.view.angle(), 270.0);

    // 270: scale 2 then a quarter turn anticlockwise on screen.
    const QTransform t = pane.view.transform();
    // The cosine of 270 degrees can leave a tiny rest, and qFuzzyCompare is no use against zero,
    // so these entries get an absolute tolerance.
    QVERIFY(qAbs(t.m11()) < 1e-9 && qAbs(t.m22()) < 1e-9);
    QVERIFY(qFuzzyCompare(t.m12(), -2.0) && qFuzzyCompare(t.m21(), 2.0));
    QCOMPARE(pane.view.xscale(), 2.0);
    QCOMPARE(pane.item->pos(), QPointF(-400, -300));
}

void tst_PGraphicsView::fit_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("0") << 0 << 0.2345;
    // The smaller ratio wins. Upright that is 938 / 4000 = 0.2345 against 960 / 3000 = 0.32;
    // turned, the width lies along the pane's height, so 960 / 4000 = 0.24 against 938 / 3000.
    QTest::newRow("90") << 90 << 0.24;
    QTest::newRow("180") << 180 << 0.2345;
    QTest::newRow("270") << 270 << 0.24;
    QTest::newRow("360") << 360 << 0.2345;
}

void tst_PGraphicsView::fit()
{
    QFETCH(int, angle);
    QFETCH(qreal, scale);
    Pane pane(QSizeF(4000, 3000));
    pane.turnTo(angle);
    // Off centre first, so the last check shows that a fit also recentres.
    pane.item->setPos(10, 20);
    pane.view.fitview();
    QVERIFY(qFuzzyCompare(pane.view.xscale(), scale));
    QCOMPARE(pane.view.yscale(), pane.view.xscale());
    QCOMPARE(pane.item->pos(), QPointF(-2000, -1500));
}

// With Link on, adding a picture fits all sixteen panes, empty ones too: the empty pane
// must keep a finite scale that serves its next picture.
void tst_PGraphicsView::fitEmptyPaneStaysUsable()
{
    QGraphicsScene scene(-469, -480, 938, 960);
    auto *item = scene.addPixmap(QPixmap());
    PGraphicsView view(&scene, nullptr);
    view.setPane(&scene, item);
    // Brings the scale to 1.5, so the 1.0 below can only come from the fit.
    view.link_wheel_scale_exe(0.5);
    view.fitview();
    QCOMPARE(view.xscale(), 1.0);
    QVERIFY(view.transform().isIdentity());

    item->setPixmap(QPixmap(1876, 1920));
    view.fitview();
    QCOMPARE(view.xscale(), 0.5);
    view.link_wheel_scale_exe(-0.075);
    QCOMPARE(view.xscale(), 0.425);
}

void tst_PGraphicsView::actualSizeKeepsPosition()
{
    Pane pane(QSizeF(4000, 3000));
    pane.view.fitview();
    // Fitted, the picture spans the pane's width and is locked sideways; it moves up and down.
    pane.drag(QPoint(400, 400), QPoint(400, 500));
    // At scale 0.2345 a pointer move of 100 is about 426 picture pixels: y goes from -1500 to
    // about -1074, short of the limit near -953.
    const QPointF panned = pane.item->pos();
    QVERIFY(panned != QPointF(-2000, -1500));
    pane.view.orginsize();
    QCOMPARE(pane.view.xscale(), 1.0);
    QVERIFY(pane.view.transform().isIdentity());
    QCOMPARE(pane.item->pos(), panned);
}

void tst_PGraphicsView::wheelReportsStepOnly_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<qreal>("step");
    QTest::newRow("one notch up") << 120 << 0.075;
    QTest::newRow("one notch down") << -120 << -0.075;
    QTest::newRow("two notches") << 240 << 0.15;
    // The expected steps follow delta / 8, truncated, times 0.005: 120 gives 15 and 0.075, 15
    // gives 1 and 0.005, 7 gives 0. The signal is sent even for a step of 0.
    QTest::newRow("fine wheel, truncated") << 15 << 0.005;
    QTest::newRow("below 8, nothing") << 7 << 0.0;
    QTest::newRow("below -8, nothing") << -7 << 0.0;
}

void tst_PGraphicsView::wheelReportsStepOnly()
{
    QFETCH(int, delta);
    QFETCH(qreal, step);
    Pane pane;
    QSignalSpy wheel(&pane.view, &PGraphicsView::wheel_scale);
    QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.view.viewport(), &event);
    QCOMPARE(wheel.count(), 1);
    // Shifted by 1 because qFuzzyCompare cannot compare with the 0 of the last two rows.
    QVERIFY(qFuzzyCompare(1 + wheel[0][0].toReal(), 1 + step));
    QVERIFY(event.isAccepted());
    QCOMPARE(pane.view.xscale(), 1.0); // the window answers with the zoom
    QCOMPARE(pane.view.transformationAnchor(), QGraphicsView::AnchorViewCenter);
}

void tst_PGraphicsView::doubleClick()
{
    Pane pane;
    QSignalSpy clicked(&pane.view, &PGraphicsView::mouseDbClick);
    pane.mouse(QEvent::MouseButtonDblClick, QPoint(50, 50), Qt::RightButton);
    QCOMPARE(clicked.count(), 0);
    pane.mouse(QEvent::MouseButtonDblClick, QPoint(50, 50), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

// Widgets need the QApplication this macro creates. The moc include follows because the Q_OBJECT
// class is defined in a source file, not a header.
QTEST_MAIN(tst_PGraphicsView)
#include "tst_pgraphicsview.moc"
