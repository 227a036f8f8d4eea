/*
 * Checks the arithmetic that divides a window area into panes with a row of buttons under each. A
 * geometry is built from a split mode and an area, and pane rectangles, button rectangles and the
 * scene rectangle are then read from it. The rows hold worked numbers, including areas where
 * divisions truncate or sizes turn negative.
 */
#include "compare/splitgeometry.h"

#include <QTest>

class tst_SplitGeometry : public QObject
{
    Q_OBJECT

private slots:
    void grid_data();
    void grid();
    void panes_data();
    void panes();
    void sceneRect_data();
    void sceneRect();
};

void tst_SplitGeometry::grid_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("1 Div") << 1 << 1 << 1;
    QTest::newRow("2 Div") << 2 << 2 << 1;
    QTest::newRow("3 Div") << 3 << 3 << 1;
    QTest::newRow("4 Div") << 4 << 2 << 2;
    // From here on the mode is no longer the number of panes: modes 5, 6 and 7 stand for 6, 9 and
    // 16.
    QTest::newRow("6 Div") << 5 << 3 << 2;
    QTest::newRow("9 Div") << 6 << 3 << 3;
    QTest::newRow("16 Div") << 7 << 4 << 4;
}

void tst_SplitGeometry::grid()
{
    QFETCH(int, mode);
    QFETCH(int, columns);
    QFETCH(int, rows);
    const SplitGeometry g(mode, QSize(1920, 1040));
    QCOMPARE(g.columns(), columns);
    QCOMPARE(g.rows(), rows);
    QCOMPARE(g.paneCount(), columns * rows);
}

// Pane rectangles and button-row origins for the worked screens.
void tst_SplitGeometry::panes_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("pane");
    QTest::addColumn<QRect>("view");
    QTest::addColumn<QPoint>("buttons");

    const QSize fullHd(1920, 1040);
    // Width is (1920 - 40 - 4) / 2 = 938 with a gap of 4 between columns, height 1040 - 80 = 960.
    // The nine buttons take 288 pixels and are centred in half the area, not under the pane: (960
    // - 288) / 2 = 336.
    QTest::newRow("1920 2Div pane1") << fullHd << 2 << 0 << QRect(36, 48, 938, 960) << QPoint(336, 1008);
    QTest::newRow("1920 2Div pane2") << fullHd << 2 << 1 << QRect(978, 48, 938, 960) << QPoint(1296, 1008);
    QTest::newRow("1920 1Div") << fullHd << 1 << 0 << QRect(36, 48, 1880, 960) << QPoint(816, 1008);
    // 896 / 3 truncated to 298; rows at 48, 378, 708.
    QTest::newRow("1920 9Div pane1") << fullHd << 6 << 0 << QRect(36, 48, 624, 298) << QPoint(176, 346);
    // Panes count row by row from 0, so index 4 of three columns is column 1, row 1: x = 36 + 624
    // + 4 = 664, y = 48 + 298 + 32 = 378.
    QTest::newRow("1920 9Div pane5") << fullHd << 6 << 4 << QRect(664, 378, 624, 298) << QPoint(816, 676);
    QTest::newRow("1920 9Div pane9") << fullHd << 6 << 8 << QRect(1292, 708, 624, 298) << QPoint(1456, 1006);
    QTest::newRow("1920 16Div pane1") << fullHd << 7 << 0 << QRect(36, 48, 467, 216) << QPoint(96, 264);
    QTest::newRow("1920 16Div pane6") << fullHd << 7 << 5 << QRect(507, 296, 467, 216) << QPoint(576, 512);
    QTest::newRow("1920 16Div pane11") << fullHd << 7 << 10 << QRect(978, 544, 467, 216) << QPoint(1056, 760);
    QTest::newRow("1920 16Div pane16") << fullHd << 7 << 15 << QRect(1449, 792, 467, 216) << QPoint(1536, 1008);

    const QSize laptop(1366, 738);
    QTest::newRow("1366 3Div pane1") << laptop << 3 << 0 << QRect(36, 48, 439, 658) << QPoint(83, 706);
    // Divisions truncate one by one: the column starts at 1366 / 3 = 455 and the row is inset by
    // (455 - 288) / 2 = 83, giving 538.
    QTest::newRow("1366 3Div pane2") << laptop << 3 << 1 << QRect(479, 48, 439, 658) << QPoint(538, 706);
    QTest::newRow("1366 3Div pane3") << laptop << 3 << 2 << QRect(922, 48, 439, 658) << QPoint(993, 706);

    // A screen narrower than four rows of buttons: the row starts left of the screen,
    // nothing clamped.
    const QSize small(1023, 767);
    QTest::newRow("1023 16Div pane1") << small << 7 << 0 << QRect(36, 48, 242, 147) << QPoint(-16, 195);
    // 1023 · 3 / 4 = 767, and the inset (255 - 288) / 2 truncates towards zero to -16, so 751.
    QTest::newRow("1023 16Div pane4") << small << 7 << 3 << QRect(774, 48, 242, 147) << QPoint(751, 195);

    // Smaller than the margins: negative sizes, used as computed.
    QTest::newRow("tiny 16Div") << QSize(40, 100) << 7 << 0 << QRect(36, 48, -3, -19) << QPoint(-139, 29);
}

void tst_SplitGeometry::panes()
{
    QFETCH(QSize, area);
    QFETCH(int, mode);
    QFETCH(int, pane);
    QFETCH(QRect, view);
    QFETCH(QPoint, buttons);
    const SplitGeometry g(mode, area);
    QCOMPARE(g.viewRect(pane), view);
    QCOMPARE(g.buttonRowOrigin(pane), buttons);
    QCOMPARE(g.buttonRect(pane, 0), QRect(buttons, QSize(32, 32)));
    // The ninth button starts 8 · 32 = 256 to the right, with no gaps between buttons.
    QCOMPARE(g.buttonRect(pane, 8), QRect(buttons + QPoint(256, 0), QSize(32, 32)));
}

void tst_SplitGeometry::sceneRect_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("1920 2Div") << QSize(1920, 1040) << 2 << QRectF(-469, -480, 938, 960);
    // Centred on the origin at the pane's size; the halves of an odd width must stay fractions,
    // 439 / 2 = 219.5.
    QTest::newRow("1366 3Div, half pixels") << QSize(1366, 738) << 3 << QRectF(-219.5, -329, 439, 658);
    QTest::newRow("1920 16Div") << QSize(1920, 1040) << 7 << QRectF(-233.5, -108, 467, 216);
}

void tst_SplitGeometry::sceneRect()
{
    QFETCH(QSize, area);
    QFETCH(int, mode);
    QFETCH(QRectF, rect);
    QCOMPARE(SplitGeometry(mode, area).sceneRect(), rect);
}

QTEST_APPLESS_MAIN(tst_SplitGeometry)
#include "tst_splitgeometry.moc"
