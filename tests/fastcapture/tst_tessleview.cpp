// The fast-capture view's mouse rules and its drag-out, with the drag answered by the
// test (QDrag::exec returns at once offscreen) and the paste fallback recorded.

#include "fakevideo.h"
#include "capture/opencvvideoitem.h"
#include "annotation/paintwidget.h"
#include "fastcapture/pgraphicsview.h"
#include "recordinginput.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace FakeVideo;

namespace {
const QString DocCamPath = QStringLiteral("usb#vid_eb1a&pid_2581#x#/dev/video0");
const QSize FrameSize(640, 480);

// A frame with a colour in each of three corners, so a turned or mirrored payload shows.
QImage markedFrame()
{
    QImage image(FrameSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, 40, 40, Qt::red);
    p.fillRect(FrameSize.width() - 40, 0, 40, 40, Qt::green);
    p.fillRect(0, FrameSize.height() - 40, 40, 40, Qt::blue);
    return image;
}

// What the drag runner saw of one drag.
struct SeenDrag
{
    QImage payload;
    QSize pixmapSize;
    QPoint hotSpot;
    Qt::DropActions offered;
    QSize clipboardDuring;
};

// A camera with one delivered frame (or none), its scene and the view on it.
struct Fixture
{
    explicit Fixture(bool withFrame = true)
        : backend({docCam()})
        , item(CaptureVariant::FastCapture)
        , scene(nullptr, PaintWidget::FastCapture)
        , view(&scene, nullptr)
    {
        item.scene = &scene;
        item.startCamera(0, FrameSize.width(), FrameSize.height());
        scene.addItem(&item);
        scene.setBackgroundItem(&item);
        view.scene = &scene;
        view.videoItem = &item;
        view.resize(320, 240);
        auto recording = std::make_unique<RecordingInput>();
        input = recording.get();
        view.setInput(std::move(recording));
        view.setDragRunner([this](QDrag *drag, Qt::DropActions offered) {
            seen << SeenDrag{qvariant_cast<QImage>(drag->mimeData()->imageData()),
                             drag->pixmap().size(), drag->hotSpot(), offered,
                             QGuiApplication::clipboard()->pixmap().size()};
            return answer;
        });
        if (withFrame)
            backend.last->deliver(bgrFrame(markedFrame())); // getImage runs at once: same thread
    }
    ~Fixture() { scene.removeItem(&item); }

    static FakeCamera docCam()
    {
        FakeCamera s;
        s.name = QStringLiteral("Doc");
        s.path = DocCamPath;
        s.caps = capsOf({FrameSize});
        return s;
    }

    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }
    void press(QPoint pos, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonPress, pos, b, b); }
    void release(QPoint pos, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonRelease, pos, b, Qt::NoButton); }
    void move(QPoint pos, Qt::MouseButtons held = Qt::LeftButton) { mouse(QEvent::MouseMove, pos, Qt::NoButton, held); }

    Backend backend;
    OpenCVVideoItem item;
    PaintWidget scene;
    PGraphicsView view;
    RecordingInput *input = nullptr;
    Qt::DropAction answer = Qt::CopyAction;
    QVector<SeenDrag> seen;
};

bool sameColour(QRgb a, Qt::GlobalColor b)
{
    return QColor(a) == QColor(b);
}
} // namespace

class TestTessleView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mouseRules_data();
    void mouseRules();
    void dragCarriesTheFullFrame();
    void dragOutcome_data();
    void dragOutcome();
    void dragBeforeFirstFrame();
    void waylandSessionSaysSoInsteadOfPasting_data();
    void waylandSessionSaysSoInsteadOfPasting();
    void sceneNeverSeesTheMouse();
};

void TestTessleView::initTestCase()
{
    QCOMPARE(QApplication::startDragDistance(), 10);
    // An X11 session, whatever desktop the tests run from.
    qunsetenv("XDG_SESSION_TYPE");
    qunsetenv("WAYLAND_DISPLAY");
}

// A script of mouse events: "P" press, "R" release, "M" move, then the button ('L', 'R'
// or '-' for none) and the position, e.g. "PL 10 10".
void TestTessleView::mouseRules_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QPoint>("pressPos");
    QTest::addColumn<int>("drags");
    QTest::newRow("left press records") << QStringList{"PL 10 10"} << true << QPoint(10, 10) << 0;
    QTest::newRow("second press ignored") << QStringList{"PL 10 10", "PL 50 60"} << true << QPoint(10, 10) << 0;
    QTest::newRow("left release clears") << QStringList{"PL 10 10", "RL 10 10"} << false << QPoint(10, 10) << 0;
    QTest::newRow("press after release records")
        << QStringList{"PL 10 10", "RL 10 10", "PL 50 60"} << true << QPoint(50, 60) << 0;
    QTest::newRow("right press ignored") << QStringList{"PR 10 10"} << false << QPoint() << 0;
    QTest::newRow("right release keeps") << QStringList{"PL 10 10", "RR 10 10"} << true << QPoint(10, 10) << 0;
    QTest::newRow("right drag does nothing")
        << QStringList{"PR 10 10", "MR 60 60", "MR 120 90"} << false << QPoint() << 0;
    QTest::newRow("short of the distance") << QStringList{"PL 10 10", "ML 15 14"} << true << QPoint(10, 10) << 0;
    QTest::newRow("at the distance") << QStringList{"PL 10 10", "ML 20 10"} << true << QPoint(10, 10) << 1;
    // Manhattan length 14, straight-line length 9.9: the Manhattan length decides.
    QTest::newRow("diagonal") << QStringList{"PL 10 10", "ML 17 17"} << true << QPoint(10, 10) << 1;
    QTest::newRow("moving back") << QStringList{"PL 30 30", "ML 20 30"} << true << QPoint(30, 30) << 1;
    QTest::newRow("hover") << QStringList{"PL 10 10", "RL 10 10", "M- 90 90"} << false << QPoint(10, 10) << 0;
}

void TestTessleView::mouseRules()
{
    QFETCH(QStringList, script);
    QFETCH(bool, pressed);
    QFETCH(QPoint, pressPos);
    QFETCH(int, drags);
    Fixture f;
    for (const QString &step : script) {
        const QStringList part = step.split(' ');
        const QPoint pos(part[1].toInt(), part[2].toInt());
        const Qt::MouseButton button = part[0][1] == 'L' ? Qt::LeftButton
                                     : part[0][1] == 'R' ? Qt::RightButton : Qt::NoButton;
        switch (part[0][0].toLatin1()) {
        case 'P': f.press(pos, button); break;
        case 'R': f.release(pos, button); break;
        default: f.move(pos, button); break;
        }
    }
    QCOMPARE(f.view.pressed, pressed);
    QCOMPARE(f.view.pressPos, pressPos);
    QCOMPARE(f.seen.size(), drags);
}

// The drop gets the frame at its full size and upright; the 128 x 128 picture only
// follows the pointer.
void TestTessleView::dragCarriesTheFullFrame()
{
    Fixture f;
    f.press({100, 100});
    f.move({130, 100});
    QCOMPARE(f.seen.size(), 1);
    const SeenDrag &d = f.seen.first();
    QCOMPARE(d.payload.size(), FrameSize);
    QVERIFY(sameColour(d.payload.pixel(5, 5), Qt::red));
    QVERIFY(sameColour(d.payload.pixel(FrameSize.width() - 5, 5), Qt::green));
    QVERIFY(sameColour(d.payload.pixel(5, FrameSize.height() - 5), Qt::blue));
    QCOMPARE(d.pixmapSize, QSize(128, 128));
    QCOMPARE(d.hotSpot, QPoint(64, 64));
    QCOMPARE(d.offered, Qt::CopyAction | Qt::MoveAction);
    // The clipboard holds the frame before the drag runs.
    QCOMPARE(d.clipboardDuring, FrameSize);
}

void TestTessleView::dragOutcome_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("pasted");
    QTest::newRow("moved") << int(Qt::MoveAction) << false << false;
    QTest::newRow("copied") << int(Qt::CopyAction) << true << false;
    QTest::newRow("refused") << int(Qt::IgnoreAction) << true << true;
}

void TestTessleView::dragOutcome()
{
    QFETCH(int, answer);
    QFETCH(bool, pressed);
    QFETCH(bool, pasted);
    Fixture f;
    f.answer = Qt::DropAction(answer);
    QGuiApplication::clipboard()->setText("before");
    f.press({100, 100});
    f.move({100, 140});
    QCOMPARE(f.seen.size(), 1);
    QCOMPARE(f.view.pressed, pressed);
    // Whatever the outcome, the clipboard holds the full-size frame.
    QCOMPARE(QGuiApplication::clipboard()->pixmap().size(), FrameSize);
    const QStringList paste{"press", "flush", "release", "down Control", "down V",
                            "up Control", "up V", "flush"};
    QCOMPARE(f.input->events, pasted ? paste : QStringList());

    // After a copy or a refusal the press stays recorded until a left release: a new
    // press does not move pressPos, so the next move drags again at once.
    f.press({200, 200});
    QCOMPARE(f.view.pressPos, QPoint(pressed ? 100 : 200, pressed ? 100 : 200));
    f.release({200, 200});
    QVERIFY(!f.view.pressed);
}

void TestTessleView::waylandSessionSaysSoInsteadOfPasting_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("session type") << QByteArray("XDG_SESSION_TYPE") << QByteArray("wayland");
    QTest::newRow("Wayland display") << QByteArray("WAYLAND_DISPLAY") << QByteArray("wayland-0");
}

// On a Wayland session the synthesised Ctrl+V would reach no Wayland window: nothing is
// synthesised, and the user hears of it once, not at every refused drop.
void TestTessleView::waylandSessionSaysSoInsteadOfPasting()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    qputenv(variable.constData(), value);
    Fixture f;
    f.answer = Qt::IgnoreAction;
    QSignalSpy told(&f.view, &PGraphicsView::pasteUnavailable);
    for (int i = 0; i < 2; ++i) {
        f.press({100, 100});
        f.move({100, 140});
        f.release({100, 140});
    }
    qunsetenv(variable.constData());
    QCOMPARE(f.seen.size(), 2);
    QCOMPARE(told.count(), 1);
    QVERIFY(f.input->events.isEmpty());
    // The picture is on the clipboard all the same.
    QCOMPARE(QGuiApplication::clipboard()->pixmap().size(), FrameSize);
}

// Before any frame has arrived there is nothing to carry: no drag, no paste, and the
// clipboard keeps what it had.
void TestTessleView::dragBeforeFirstFrame()
{
    Fixture f(false);
    f.answer = Qt::IgnoreAction;
    QGuiApplication::clipboard()->setText("before");
    f.press({100, 100});
    f.move({160, 160});
    QVERIFY(f.seen.isEmpty());
    QVERIFY(f.input->events.isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    QVERIFY(f.view.pressed);
}

// Even with drawing switched on, the view passes no mouse event to the scene.
void TestTessleView::sceneNeverSeesTheMouse()
{
    Fixture f;
    f.scene.drawEnabled = true;
    f.press({50, 50});
    f.move({55, 52});
    f.move({60, 55});
    f.release({60, 55});
    QCOMPARE(f.scene.items().size(), 1);
    QVERIFY(!f.scene.currentItem);
}

QTEST_MAIN(TestTessleView)
#include "tst_tessleview.moc"
