// The capture size chosen from the bottom bar: the pop-up list with its doubled first
// entry, each entry reopening the camera (twice per click, the entries clicking twice),
// Speed and Quality Priority, a camera never opened, a frozen picture and a camera gone
// before the reopen.

#include "capture/ccamerads.h"
#include "capture/opencvvideoitem.h"
#include "capture/sphcambinding.h"
#include "annotation/paintwidget.h"
#include "fakevideo.h"
#include "viewerfixture.h"
#include "settingsscope.h"
#include "viewer/qmbutton.h"
#include "viewer/qmtoolbutton.h"
#include "viewer/qwinresolution.h"
#include "viewer/wtolvane.h"

#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace FakeVideo;

namespace {
// Listed widest first, the order the pop-up is expected to show. Entry 1 is twice the first size,
// and entry n from 2 on is number n - 2 here, so entry 6 is 1024x768.
const QVector<QSize> Sizes = {{2592, 1944}, {2048, 1536}, {1600, 1200},
                              {1280, 960},  {1024, 768},  {640, 480}};

QString text(const QSize &s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}
} // namespace

class TestResolution : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void popupListsTheDoubledAndTheCamerasSizes();
    void entryReopensAtItsSize_data();
    void entryReopensAtItsSize();
    void priorityButtonsKeepDoubleSize();
    void cameraNeverOpened();
    void frozenPictureStaysFrozen();
    void cameraGoneBeforeTheReopen();

private:
    // A viewer on a document camera of 24 capabilities: six sizes, two formats.
    std::unique_ptr<WTolvane> makeViewer()
    {
        // The backend has to be in place before the viewer is built, because the viewer looks for
        // cameras while it starts. cleanup() has already emptied the pointer, so two backends do
        // not overlap.
        backend.reset(new Backend(
            {ViewerFixture::documentCamera("Doc", Sizes, {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV})}));
        return ViewerFixture::quietViewer();
    }
    QString buttonText(WTolvane &w) { return w.bottomButton(WTolvane::ResolutionButton)->text(); }
    // The size the picture is shown at once a frame of the camera's size arrived.
    QSizeF shownAfterAFrame(WTolvane &w)
    {
        // The frame takes the size the camera was last opened at, so the result shows what the
        // viewer does with it. After the doubled entry a 2592x1944 frame goes in and 5184x3888
        // comes back.
        const QSize size = backend->last->size;
        backend->last->deliver(solidFrame(size.width(), size.height(), Qt::gray));
        // No condition is polled here. The wait just lets the event loop handle the frame, and a
        // wrong size then shows up in the caller's comparison.
        QTest::qWait(50);
        QCoreApplication::processEvents();
        return w.liveItem()->boundingRect().size();
    }

    ViewerFixture::HidRouteAnswers route;
    std::unique_ptr<Backend> backend;
};

void TestResolution::init()
{
    // With a path that leads to no library, the tests do not depend on what is installed on the
    // machine. It is set before each test builds its viewer.
    SPHCamBinding::setLibraryName(QStringLiteral("/nonexistent/libSPHCam.so"));
}

void TestResolution::cleanup()
{
    // The viewer is a local of each test and is already destroyed here, so it does not outlive the
    // backend it was using.
    backend.reset();
}

void TestResolution::popupListsTheDoubledAndTheCamerasSizes()
{
    auto w = makeViewer();
    // These 24 capabilities must shrink to seven entries: each of the six sizes once, plus the
    // doubled widest.
    QCOMPARE(backend->last->setup.caps.size(), 24);
    w->Resolution();
    QWinResolution *popup = w->resolutionPopup();
    QVERIFY(popup && popup->isVisible());
    QVERIFY(popup->windowFlags() & Qt::Popup);
    // Seven rows of 24 pixels give 168, and an entry 64 wide with 6 pixels on either side gives
    // 76.
    QCOMPARE(popup->size(), QSize(76, 168));
    QStringList entries;
    // Entries count from 1, and a position without an entry gives null, so the loop can run over
    // all positions whatever the number of sizes.
    for (int n = 1; n <= QWinResolution::EntryCount; ++n)
        if (QMButton *entry = popup->entry(n))
            entries << entry->text();
    QCOMPARE(entries, QStringList({"5184x3888", "2592x1944", "2048x1536", "1600x1200", "1280x960",
                                   "1024x768", "640x480"}));
    QCOMPARE(popup->entry(2)->geometry(), QRect(6, 24, 64, 24));
    // Above the pointer (the window system may add its frame).
    const QPoint above = QCursor::pos() - QPoint(0, 168 + 15);
    // With the pointer at (500, 400) the list is expected at (500, 217), which is its height of
    // 168 and a gap of 15 further up.
    QVERIFY2((popup->pos() - above).manhattanLength() <= 4, qPrintable(text(QSize(popup->x(), popup->y()))));

    // Each use replaces the list with a fresh one.
    QPointer<QWinResolution> first = popup;
    // A QPointer turns null when its object is destroyed, so this proves the old list was deleted
    // and not just hidden. The plain pointer popup dangles from here on.
    w->Resolution();
    QVERIFY(first.isNull());
    QVERIFY(w->resolutionPopup());
}

void TestResolution::entryReopensAtItsSize_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<bool>("doubled");
    QTest::newRow("the doubled widest") << 1 << QSize(2592, 1944) << true;
    QTest::newRow("the widest") << 2 << QSize(2592, 1944) << false;
    QTest::newRow("1024x768") << 6 << QSize(1024, 768) << false;
    QTest::newRow("the last") << 7 << QSize(640, 480) << false;
}

void TestResolution::entryReopensAtItsSize()
{
    QFETCH(int, entry);
    QFETCH(QSize, asked);
    QFETCH(bool, doubled);
    auto w = makeViewer();
    w->Resolution();
    // The spy belongs to this one list. Calling Resolution() again would replace the list, so the
    // spy is attached after it and before the click.
    QSignalSpy chosen(w->resolutionPopup(), &QWinResolution::resolutionChangedsignal);
    // Starting the viewer already opened the camera, so the reopens are counted as a difference.
    const int opensBefore = backend->opens;

    QTest::mouseClick(w->resolutionPopup()->entry(entry), Qt::LeftButton);

    const QSize shown = doubled ? asked * 2 : asked;
    // The entry clicks on press and on release: two reopens, two equal signals.
    QCOMPARE(backend->opens - opensBefore, 2);
    QCOMPARE(chosen.size(), 2);
    // The signal carries the shown size, not the one asked of the camera: entry 1 sends 5184 and
    // 3888 while the camera is opened at 2592x1944.
    QCOMPARE(chosen[0], (QList<QVariant>{shown.width(), shown.height()}));
    QCOMPARE(chosen[1], chosen[0]);
    QCOMPARE(backend->last->asked, asked);
    QVERIFY(backend->last->streaming);
    QCOMPARE(buttonText(*w), text(shown));
    QCOMPARE(shownAfterAFrame(*w), QSizeF(shown));
    QTRY_COMPARE(w->annotationScene()->sceneRect().size(), QSizeF(shown));
}

void TestResolution::priorityButtonsKeepDoubleSize()
{
    auto w = makeViewer();
    w->Resolution();
    QTest::mouseClick(w->resolutionPopup()->entry(1), Qt::LeftButton);
    QCOMPARE(shownAfterAFrame(*w), QSizeF(5184, 3888));

    // In double size the button names the camera's size while the picture is twice that: 1024x768
    // on the button, 2048x1536 on screen.
    w->ResHighSpeed();
    QCOMPARE(backend->last->asked, QSize(1024, 768));
    QCOMPARE(buttonText(*w), QString("1024x768"));
    QCOMPARE(shownAfterAFrame(*w), QSizeF(2048, 1536)); // still doubled

    w->ResHighQuality();
    QCOMPARE(backend->last->asked, QSize(2592, 1944));
    QCOMPARE(buttonText(*w), QString("2592x1944"));
    QCOMPARE(shownAfterAFrame(*w), QSizeF(5184, 3888));

    // Only a listed entry ends double size.
    w->Resolution();
    QTest::mouseClick(w->resolutionPopup()->entry(5), Qt::LeftButton);
    QCOMPARE(shownAfterAFrame(*w), QSizeF(1280, 960));
}

void TestResolution::cameraNeverOpened()
{
    // Declared before the viewer, so it is destroyed after it. The member backend stays empty in
    // this test.
    Backend none;
    auto w = ViewerFixture::quietViewer();
    const QString before = buttonText(*w);
    w->Resolution();
    // An empty list keeps the height of one row, 24 pixels, but has no entry in it.
    QCOMPARE(w->resolutionPopup()->size(), QSize(76, 24));
    QVERIFY(!w->resolutionPopup()->entry(1));
    // Without camera sizes Quality Priority leaves the button's text alone, whereas Speed Priority
    // still writes its 1024x768.
    w->ResHighQuality();
    QCOMPARE(buttonText(*w), before);
    w->ResHighSpeed();
    QCOMPARE(buttonText(*w), QString("1024x768"));
    QVERIFY(!w->lostNotice()->isVisibleTo(w.get()));
}

void TestResolution::frozenPictureStaysFrozen()
{
    auto w = makeViewer();
    backend->last->deliver(solidFrame(2592, 1944, Qt::red));
    QTRY_COMPARE(w->annotationScene()->sceneRect().size(), QSizeF(2592, 1944));
    w->liveItem()->camera.session().paused = true;

    // The reopen must carry the paused state over. The blue frame that follows differs in both
    // size and colour, so a leak of either would be noticed.
    w->ResHighSpeed();
    QVERIFY(w->liveItem()->camera.session().paused);
    backend->last->deliver(solidFrame(1024, 768, Qt::blue));
    // That nothing happens cannot be polled for, so a fixed time is given in which a wrong update
    // could arrive.
    QTest::qWait(100);
    QCOMPARE(w->annotationScene()->sceneRect().size(), QSizeF(2592, 1944));
    QCOMPARE(w->liveItem()->camera.session().newestFrame().image.pixelColor(10, 10), QColor(Qt::red));
}

void TestResolution::cameraGoneBeforeTheReopen()
{
    auto w = makeViewer();
    w->Resolution();
    // The list was built while the camera still worked, so its entries remain clickable although
    // the next open fails.
    backend->cameras[0].opens = false; // unplugged after the list was shown
    QTest::mouseClick(w->resolutionPopup()->entry(6), Qt::LeftButton);
    QVERIFY(!w->liveItem()->camera.isRunning());
    // A camera that was open and is lost brings up the notice, unlike one that was never opened.
    // isVisibleTo() gives the answer even if the viewer itself is not on screen.
    QVERIFY(w->lostNotice()->isVisibleTo(w.get()));
    // The next choices find nothing to reopen, and nothing breaks.
    w->ResHighQuality();
    w->ResHighSpeed();
    w->Resolution();
    QCOMPARE(w->resolutionPopup()->size(), QSize(76, 24));
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestResolution)
#include "tst_resolution.moc"
