// The viewer's two button classes and where its panels go on the desktop.

#include "viewer/fittedtext.h"
#include "viewer/panelplacement.h"
#include "viewer/qmbutton.h"
#include "viewer/qmtoolbutton.h"

#include <QSignalSpy>
#include <QTest>

// Checks the functions that place panels on the desktop, the viewer's two button classes and the
// function that shrinks a font until a caption fits, all without building the viewer. Placement is
// compared as plain coordinates. The buttons get synthetic events, and the checks read what each
// event leaves behind: geometry, icon, palette, font or click count. QTest runs a slot once for
// each row of the _data slot of the same name. Each test makes its own widgets, so none depends on
// another having run.
class TestViewerButtons : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void toolButtonGrowsWhileHovered();
    void toolButtonClicksOnEveryRelease();
    void buttonClicksTwicePerClick();
    void sizesFitTheirButtons_data();
    void sizesFitTheirButtons();
};

void TestViewerButtons::placement_data()
{
    // The expected points follow from the panel sizes that placement() passes in. For 1920 x 1040
    // the left panel is centred in height, (1040 - 260) / 2 = 390. The bottom bar is centred in
    // width, (1920 - 820) / 2 = 550, and sits at 1040 - 60 - 1 = 979. The top right group starts
    // at 1920 - 88 = 1832.
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("left");
    QTest::addColumn<QPoint>("bottom");
    QTest::addColumn<QPoint>("topRight");
    QTest::addColumn<QPoint>("optical1");
    QTest::addColumn<QPoint>("optical2");
    QTest::addColumn<QPoint>("osd");
    QTest::newRow("1920 x 1040") << QRect(0, 0, 1920, 1040) << QPoint(8, 390) << QPoint(550, 979)
                                 << QPoint(1832, 0) << QPoint(0, 979) << QPoint(0, 979)
                                 << QPoint(905, 499);
    // Narrower than 1276: the bottom bar is not centred but starts at 228.
    QTest::newRow("1024 x 740") << QRect(0, 0, 1024, 740) << QPoint(8, 240) << QPoint(228, 679)
                                << QPoint(936, 0) << QPoint(0, 679) << QPoint(0, 679)
                                << QPoint(457, 349);
    // Halves round down: (1365 - 820) / 2 = 272.5 gives 272, and (767 - 260) / 2 = 253.5 gives
    // 253.
    QTest::newRow("odd sizes") << QRect(0, 0, 1365, 767) << QPoint(8, 253) << QPoint(272, 706)
                               << QPoint(1277, 0) << QPoint(0, 706) << QPoint(0, 706)
                               << QPoint(627, 362);
}

void TestViewerButtons::placement()
{
    QFETCH(QRect, available);
    QFETCH(QPoint, left);
    QFETCH(QPoint, bottom);
    QFETCH(QPoint, topRight);
    QFETCH(QPoint, optical1);
    QFETCH(QPoint, optical2);
    QFETCH(QPoint, osd);
    QCOMPARE(PanelPlacement::leftPanel(available, {68, 260}), left);
    QCOMPARE(PanelPlacement::bottomBar(available, {820, 60}), bottom);
    QCOMPARE(PanelPlacement::topRightGroup(available, {88, 32}), topRight);
    // Both optical panels are 48 high yet are expected at the bottom bar's y, 979 on a 1040 high
    // desktop, so their tops line up with the bar and their width plays no part.
    QCOMPARE(PanelPlacement::opticalPanel(available, {208, 48}), optical1);
    QCOMPARE(PanelPlacement::opticalPanel(available, {400, 48}), optical2);
    QCOMPARE(PanelPlacement::centred(available, {110, 42}), osd);
}

void TestViewerButtons::toolButtonGrowsWhileHovered()
{
    QWidget bar;
    bar.resize(200, 100);
    QMToolButton left(&bar), right(&bar);
    QPixmap normal(48, 48), pressed(48, 48);
    normal.fill(Qt::green);
    pressed.fill(Qt::red);
    // The arguments are the position, the side at rest and the side while hovered. Grown to 60,
    // the left button covers the first 12 pixels of its neighbour, which starts at 48.
    left.configure(0, 0, 48, 60, normal, pressed, "Left");
    right.configure(48, 0, 48, 60, normal, pressed, "Right");
    QCOMPARE(left.geometry(), QRect(0, 0, 48, 48));
    QCOMPARE(left.toolTip(), QString("Left"));
    QCOMPARE(left.toolTipDuration(), 3000);
    QCOMPARE(left.focusPolicy(), Qt::NoFocus);

    // The event is sent straight to the button, so the result does not depend on where the real
    // pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&left, &enter);
    // Grows to the right and down, over its neighbour.
    QCOMPARE(left.geometry(), QRect(0, 0, 60, 60));
    QCOMPARE(left.iconSize(), QSize(60, 60));
    QVERIFY(left.isHovered());
    // Raising a widget moves it to the end of its parent's children. The right button was created
    // later and would be last if the left one had only grown.
    QCOMPARE(bar.children().last(), &left); // raised above the neighbour
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&left, &leave);
    QCOMPARE(left.geometry(), QRect(0, 0, 48, 48));
    QCOMPARE(left.iconSize(), QSize(48, 48));
    QVERIFY(!left.isHovered());
}

void TestViewerButtons::toolButtonClicksOnEveryRelease()
{
    QMToolButton button;
    QPixmap normal(32, 32), pressed(32, 32);
    normal.fill(Qt::green);
    pressed.fill(Qt::red);
    button.configure(0, 0, 32, 36, normal, pressed, "B");
    button.show();
    QSignalSpy clicks(&button, &QMToolButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The two pixmaps are plain colours, so one pixel tells which of them the icon holds.
    QCOMPARE(button.icon().pixmap(32).toImage().pixelColor(1, 1), QColor(Qt::red));
    // Moved off and released outside: still a click.
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(button.icon().pixmap(32).toImage().pixelColor(1, 1), QColor(Qt::green));
    QVERIFY(!button.isDown()); // never a sunken state of its own
    // Sent as a single event because QTest's own double-click also sends presses and releases,
    // which would add clicks of their own.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &doubleClick);
    QCOMPARE(clicks.count(), 1); // a double-click adds nothing
}

// The signal comes once on the press and once on the release, so a slot connected to clicked runs
// twice for one mouse click. Colour and weight follow the press: red and bold while held, green
// and normal afterwards.
void TestViewerButtons::buttonClicksTwicePerClick()
{
    QMButton button;
    button.resize(60, 24);
    button.show();
    QCOMPARE(button.styleSheet(), QString("QPushButton{border:none;}"));
    QSignalSpy clicks(&button, &QMButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(button.palette().color(QPalette::Button), QColor(Qt::red));
    QCOMPARE(button.font().weight(), int(QFont::Bold));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(button.palette().color(QPalette::Button), QColor(Qt::green));
    QCOMPARE(button.font().weight(), int(QFont::Normal));
}

void TestViewerButtons::sizesFitTheirButtons_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    // Only true is checked. A false row may still keep its size if the font found on the machine
    // is narrow enough.
    QTest::addColumn<bool>("kept"); // fits at the size asked for
    QTest::newRow("resolution button") << 12 << "2592x1944" << 84 << false;
    QTest::newRow("pop-up entry") << 9 << "5184x3888" << 64 << false;
    QTest::newRow("short size") << 9 << "640x480" << 64 << true;
}

// A capture size cut at the button's edge would read as another size.
void TestViewerButtons::sizesFitTheirButtons()
{
    QFETCH(int, points);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, kept);
    QFont asked("DejaVu Sans");
    asked.setPointSize(points);
    // Bold is the weight QMButton takes while pressed, as buttonClicksTwicePerClick() shows, so
    // the caption is measured in that state.
    asked.setBold(true);
    const QFont fitted = fittedFont(asked, text, width);
    QVERIFY(fitted.pointSize() >= 6);
    // Six pixels of the width stay free: a width of 84 leaves 78 for the text. At 6 points the
    // shrinking ends, even if the text is still too wide.
    QVERIFY(QFontMetrics(fitted).horizontalAdvance(text) <= width - 6 || fitted.pointSize() == 6);
    if (QFontMetrics(asked).horizontalAdvance(text) <= width - 6)
        QCOMPARE(fitted.pointSize(), points);
    if (kept)
        QCOMPARE(fitted.pointSize(), points);

    // A pressed and released button keeps the fitted size.
    QMButton button;
    button.resize(width, 24);
    button.setFont(fitted);
    button.show();
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The button changes the weight on press and release, which must not bring back another point
    // size.
    QCOMPARE(button.font().pointSize(), fitted.pointSize());
}

// The class is declared in a source file, so its moc output has to be included here, after the
// declaration.
QTEST_MAIN(TestViewerButtons)
#include "tst_viewerbuttons.moc"
