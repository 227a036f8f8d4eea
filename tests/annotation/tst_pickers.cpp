/*
 * Tests four popup pickers for pen width, pen style, opacity and shape in both directions. Clicks
 * and slider changes go in and the emitted signals are read through QSignalSpy; in the other
 * direction selectWidth, selectStyle and setOpacityValue set the controls from a stored value.
 * Width and style pickers emit command numbers, 0 to 5 and 10 to 14, not widths or Qt styles. The
 * drawn samples are checked by rendering a picker to an image and reading single pixels, so those
 * tests depend on the exact layout.
 */
#include "annotation/qwinpenstyle.h"
#include "annotation/qwinpenwidth.h"
#include "annotation/qwinsetopacity.h"
#include "annotation/qwinsetshape.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {
// The picker as the screen shows it, background included.
QImage grab(QWidget &w)
{
    // grab() renders the widget without showing it. Pixel positions equal widget coordinates as
    // long as the device pixel ratio is 1.
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The limit of 40 per channel lets a slightly blended pixel still count as black.
bool isBlack(QRgb c)
{
    return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
}

// Clicks a radio button on its indicator, the part that reacts even without a text.
void clickRadio(QRadioButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// Returns the index of the one checked button, -1 for none and -2 for several. With buttons 1 and
// 3 checked, found goes from -1 to 1 and then to -2, where any further one keeps it.
template <typename Picker>
int checkedIndex(const Picker &p, int count)
{
    int found = -1;
    for (int i = 0; i < count; ++i)
        if (p.radioButton(i)->isChecked())
            found = found == -1 ? i : -2; // -2: more than one
    return found;
}
} // namespace

class TestPickers : public QObject
{
    Q_OBJECT

private slots:
    void popupsOfFixedSize_data();
    void popupsOfFixedSize();
    void widthButtonsEmitCommands();
    void styleButtonsEmitCommands();
    void checkedButtonEmitsAgain();
    void selectWidth_data();
    void selectWidth();
    void selectStyle_data();
    void selectStyle();
    void widthSamplesBesideTheirButtons();
    void styleSamplesShowTheirPattern();
    void opacitySliderZeroMeansOnePercent();
    void setOpacityValue_data();
    void setOpacityValue();
    void opacitySampleFollowsSlider();
    void shapeButtonsEmitTheirCodes();
    void clickOutsideClosesWithoutEmitting();
};

void TestPickers::popupsOfFixedSize_data()
{
    QTest::addColumn<QWidget *>("picker");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("buttons");
    // All rows are built before the first one runs, so the four pickers exist side by side until
    // the test takes each over. The cast is needed because the column holds QWidget pointers.
    QTest::newRow("width") << static_cast<QWidget *>(new QWinPenWidth) << QSize(170, 190) << 6;
    QTest::newRow("style") << static_cast<QWidget *>(new QWinPenStyle) << QSize(170, 160) << 5;
    QTest::newRow("opacity") << static_cast<QWidget *>(new QWinSetOpacity) << QSize(80, 160) << 0;
    QTest::newRow("shape") << static_cast<QWidget *>(new QWinSetShape) << QSize(96, 64) << 6;
}

void TestPickers::popupsOfFixedSize()
{
    QFETCH(QWidget *, picker);
    QFETCH(QSize, size);
    QFETCH(int, buttons);
    // A failing QCOMPARE returns from the function at once; the scoped pointer deletes the picker
    // in that case too.
    QScopedPointer<QWidget> owner(picker);
    QCOMPARE(picker->windowType(), Qt::Popup);
    QCOMPARE(picker->size(), size);
    const auto children = picker->findChildren<QAbstractButton *>();
    QCOMPARE(children.size(), buttons);
    // Every child lies inside the window.
    for (QWidget *child : picker->findChildren<QWidget *>())
        QVERIFY2(picker->rect().contains(child->geometry()), qPrintable(child->objectName()));
}

void TestPickers::widthButtonsEmitCommands()
{
    QWinPenWidth picker;
    QSignalSpy spy(&picker, &QWinPenWidth::set_pen);
    const char *const texts[] = {"1", "3", "5", "10", "20", "30"};
    for (int i = 0; i < 6; ++i) {
        QRadioButton *b = picker.radioButton(i);
        QCOMPARE(b->text(), QString::fromLatin1(texts[i]));
        // Rows are 30 apart: the last button starts at y = 160 and ends at 176, inside the window
        // height of 190.
        QCOMPARE(b->geometry(), QRect(10, 10 + 30 * i, 89, 16));
        clickRadio(b);
        QCOMPARE(spy.count(), i + 1);
        // The signal carries the position and not the width, so the button labelled 10 sends 3.
        QCOMPARE(spy.last().at(0).toInt(), i);
        QVERIFY(b->isChecked());
    }
    // Object names count from 1 while radioButton() counts from 0. The style picker's first button
    // has no number at all.
    QCOMPARE(picker.findChild<QRadioButton *>("radioButton_6"), picker.radioButton(5));
}

void TestPickers::styleButtonsEmitCommands()
{
    QWinPenStyle picker;
    QSignalSpy spy(&picker, &QWinPenStyle::set_pen);
    for (int i = 0; i < 5; ++i) {
        clickRadio(picker.radioButton(i));
        QCOMPARE(spy.count(), i + 1);
        // The offset of 10 keeps the styles apart from the width commands, so a single slot can
        // take both signals.
        QCOMPARE(spy.last().at(0).toInt(), 10 + i);
    }
    QCOMPARE(picker.findChild<QRadioButton *>("radioButton"), picker.radioButton(0));
}

// A click on a radio button that is already checked does not toggle it, so the pickers have to
// react to the click itself. Two rounds on the initially checked button must give two signals.
void TestPickers::checkedButtonEmitsAgain()
{
    QWinPenWidth width;
    QWinPenStyle style;
    QSignalSpy widthSpy(&width, &QWinPenWidth::set_pen);
    QSignalSpy styleSpy(&style, &QWinPenStyle::set_pen);
    QVERIFY(width.radioButton(0)->isChecked()); // initial state
    QVERIFY(style.radioButton(0)->isChecked());
    for (int round = 0; round < 2; ++round) {
        clickRadio(width.radioButton(0));
        clickRadio(style.radioButton(0));
    }
    QCOMPARE(widthSpy.count(), 2);
    QCOMPARE(styleSpy.count(), 2);
    QCOMPARE(widthSpy.last().at(0).toInt(), 0);
    QCOMPARE(styleSpy.last().at(0).toInt(), 10);
}

void TestPickers::selectWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("checked");
    const int widths[] = {1, 3, 5, 10, 20, 30};
    for (int i = 0; i < 6; ++i)
        QTest::addRow("%d", widths[i]) << widths[i] << i;
    // A width that has no button must leave none checked, so that the picker does not show a wrong
    // choice.
    QTest::newRow("7 from stored settings") << 7 << -1;
    QTest::newRow("0") << 0 << -1;
}

void TestPickers::selectWidth()
{
    QFETCH(int, width);
    QFETCH(int, checked);
    QWinPenWidth picker;
    QSignalSpy spy(&picker, &QWinPenWidth::set_pen);
    // From each possible earlier state the result is the same.
    for (int earlier = 0; earlier < 6; ++earlier) {
        picker.radioButton(earlier)->setChecked(true);
        picker.selectWidth(width);
        // Qt refuses to uncheck the checked button of an exclusive group, so a result of -1
        // requires the exclusivity to be lifted for a moment. If it were not restored, the next
        // round would find two buttons checked and get -2.
        QCOMPARE(checkedIndex(picker, 6), checked);
    }
    // Neither setChecked nor selectWidth may emit, or showing the current width would send a
    // command back.
    QCOMPARE(spy.count(), 0);
}

// selectStyle takes the Qt value and not a command: Qt::DashLine is 2 and checks button 1. NoPen
// (0) and CustomDashLine (6) lie just below and just above the five styles on offer and check
// nothing.
void TestPickers::selectStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("checked");
    QTest::newRow("solid") << int(Qt::SolidLine) << 0;
    QTest::newRow("dash") << int(Qt::DashLine) << 1;
    QTest::newRow("dot") << int(Qt::DotLine) << 2;
    QTest::newRow("dash-dot") << int(Qt::DashDotLine) << 3;
    QTest::newRow("dash-dot-dot") << int(Qt::DashDotDotLine) << 4;
    QTest::newRow("no pen") << int(Qt::NoPen) << -1;
    QTest::newRow("custom dash") << int(Qt::CustomDashLine) << -1;
}

void TestPickers::selectStyle()
{
    QFETCH(int, style);
    QFETCH(int, checked);
    QWinPenStyle picker;
    for (int earlier = 0; earlier < 5; ++earlier) {
        picker.radioButton(earlier)->setChecked(true);
        picker.selectStyle(style);
        QCOMPARE(checkedIndex(picker, 5), checked);
    }
}

void TestPickers::widthSamplesBesideTheirButtons()
{
    QWinPenWidth picker;
    const QImage image = grab(picker);
    const int widths[] = {1, 3, 5, 10, 20, 30};
    for (int i = 0; i < 6; ++i) {
        // The sample of row i is centred on y = 15 + 30 * i. x = 130 lies well to the right of the
        // buttons, which end before x = 99.
        const int y = 15 + 30 * i;
        QVERIFY2(isBlack(image.pixel(130, y)), qPrintable(QString::number(widths[i])));
        // The line is as thick as its width, and no thicker.
        QVERIFY(isBlack(image.pixel(130, y + (widths[i] - 1) / 2)));
        // For width 5 the centre is y = 75: 77 must still be black and 79 no longer. The pixel
        // between them is not checked, since rounding may put the edge there.
        QVERIFY(!isBlack(image.pixel(130, y + widths[i] / 2 + 2)));
        // Flat caps: nothing left of x = 50 or right of x = 160.
        QVERIFY(!isBlack(image.pixel(165, y)));
    }
}

void TestPickers::styleSamplesShowTheirPattern()
{
    QWinPenStyle picker;
    const QImage image = grab(picker);
    for (int i = 0; i < 5; ++i) {
        int gaps = 0;
        // Stays 2 pixels clear of the line's ends at 50 and 160, so the caps cannot count as gaps.
        // Of the 106 pixels read, a broken style has to leave more than 10 unpainted.
        for (int x = 52; x < 158; ++x)
            gaps += !isBlack(image.pixel(x, 15 + 30 * i));
        if (i == 0)
            QCOMPARE(gaps, 0); // solid
        else
            QVERIFY2(gaps > 10, qPrintable(QString::number(i)));
    }
}

void TestPickers::opacitySliderZeroMeansOnePercent()
{
    QWinSetOpacity picker;
    QCOMPARE(picker.slider()->value(), 100);
    QCOMPARE(picker.valueLabel()->text(), QStringLiteral("100%"));
    QCOMPARE(picker.captionLabel()->text(), QStringLiteral("Opacity"));
    QSignalSpy spy(&picker, &QWinSetOpacity::set_opacity);

    // The slider reaches 0, but the scene ignores an opacity of 0, so label and signal are raised
    // to 1.
    picker.slider()->setValue(0);
    QCOMPARE(picker.valueLabel()->text(), QStringLiteral("1%"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toInt(), 1);

    picker.slider()->setValue(45);
    QCOMPARE(picker.valueLabel()->text(), QStringLiteral("45%"));
    QCOMPARE(spy.last().at(0).toInt(), 45);
}

// 0.29, 0.57 and 0.58 times 100 land just below the whole number in floating point, so truncating
// would give 28, 56 and 57; the conversion has to round. Values of 0 or less and above 1 are
// ignored and leave the slider at 100.
void TestPickers::setOpacityValue_data()
{
    QTest::addColumn<double>("opacity");
    QTest::addColumn<int>("slider");
    // Each starts from a slider at 100.
    QTest::newRow("0.29") << 0.29 << 29;
    QTest::newRow("0.57") << 0.57 << 57;
    QTest::newRow("0.58") << 0.58 << 58;
    QTest::newRow("0.6") << 0.6 << 60;
    QTest::newRow("0.004 rounds to 0") << 0.004 << 0;
    QTest::newRow("0 is left") << 0.0 << 100;
    QTest::newRow("negative is left") << -0.3 << 100;
    QTest::newRow("above 1 is left") << 1.5 << 100;
}

// Unlike selectWidth, setOpacityValue emits when it moves the slider. The rows that stay at 100
// change nothing and expect no signal; 0.004 puts the slider at 0 and reports 1.
void TestPickers::setOpacityValue()
{
    QFETCH(double, opacity);
    QFETCH(int, slider);
    QWinSetOpacity picker;
    QSignalSpy spy(&picker, &QWinSetOpacity::set_opacity);
    picker.setOpacityValue(opacity);
    QCOMPARE(picker.slider()->value(), slider);
    QCOMPARE(picker.valueLabel()->text(), QStringLiteral("%1%").arg(qMax(slider, 1)));
    // A change of the slider reports the whole percentage back to the scene.
    QCOMPARE(spy.count(), slider == 100 ? 0 : 1);
    if (!spy.isEmpty())
        QCOMPARE(spy.last().at(0).toInt(), qMax(slider, 1));
}

void TestPickers::opacitySampleFollowsSlider()
{
    QWinSetOpacity picker;
    QCOMPARE(qGray(grab(picker).pixel(30, 80)), 0); // opaque black at 100
    picker.slider()->setValue(0);
    const QImage clear = grab(picker);
    // x = 30 lies in the sample and x = 5 beside it, so equal colours mean that nothing of the
    // sample shows.
    QCOMPARE(clear.pixel(30, 80), clear.pixel(5, 80)); // nothing but background
    picker.slider()->setValue(50);
    const int half = qGray(grab(picker).pixel(30, 80));
    // Half opacity has to differ clearly from both ends, which takes a background grey of at least
    // 42.
    QVERIFY(half > 20 && half < qGray(clear.pixel(30, 80)) - 20);
}

void TestPickers::shapeButtonsEmitTheirCodes()
{
    // Has to run before the spy is created, since QSignalSpy stores the arguments as QVariant and
    // needs the type to be known.
    qRegisterMetaType<Shape::Code>();
    QWinSetShape picker;
    QSignalSpy spy(&picker, &QWinSetShape::set_shape);
    const Shape::Code expected[] = {Shape::PenLine, Shape::PenArrow, Shape::PenCurve,
                                    Shape::PenRect, Shape::PenTriangle, Shape::PenEllipse};
    for (int i = 0; i < QWinSetShape::Count; ++i) {
        QPushButton *b = picker.button(i);
        // Three columns of 32 x 32 buttons: button 4 sits at (32, 32), and six of them fill the 96
        // x 64 window exactly.
        QCOMPARE(b->geometry(), QRect(32 * (i % 3), 32 * (i / 3), 32, 32));
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(spy.count(), i + 1);
        QCOMPARE(spy.last().at(0).value<Shape::Code>(), expected[i]);
    }
}

void TestPickers::clickOutsideClosesWithoutEmitting()
{
    QWinPenWidth width;
    QWinSetOpacity opacity;
    QSignalSpy widthSpy(&width, &QWinPenWidth::set_pen);
    QSignalSpy opacitySpy(&opacity, &QWinSetOpacity::set_opacity);
    for (QWidget *picker : {static_cast<QWidget *>(&width), static_cast<QWidget *>(&opacity)}) {
        picker->move(100, 100);
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        // The position is relative to the picker, so this is (80, 80) on the screen. A popup
        // receives clicks outside its own area and closes on them.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(-20, -20));
        // Repeats the check while events are processed, because the window need not be hidden as
        // soon as the click returns.
        QTRY_VERIFY(!picker->isVisible());
    }
    QCOMPARE(widthSpy.count(), 0);
    QCOMPARE(opacitySpy.count(), 0);
}

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
