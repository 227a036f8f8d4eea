/*
 * Drives the scene, the view and the shared tools with simulated strokes and checks undo and redo
 * by what the scene then paints and which items it holds. The table in sequences_data() describes
 * cases as short scripts, which run() turns into tool calls on a Fixture; the other tests call the
 * Fixture themselves. Ink is found by rendering the scene to an image and sampling it, so a stroke
 * counts for inkedLines() only at the heights 100, 150 and 200.
 */
#include "annotation/annotationtools.h"
#include "annotation/fluospathline.h"
#include "annotation/historykeys.h"
#include "annotation/paintwidget.h"
#include "annotation/pixmap.h"
#include "sceneevents.h"
#include "settingsscope.h"

#include <QGraphicsView>
#include <QPainter>
#include <QTest>

using namespace SceneEvents;

namespace {
// A 400 x 300 comparison-style scene in its view, with the shared tools on it.
struct Fixture
{
    Fixture()
        : scene(nullptr, PaintWidget::Comparison)
        , view(&scene)
        , tools(&scene, &view)
    {
        view.resize(400, 300);
        scene.setSceneRect(0, 0, 400, 300);
    }
    // Detaches the scene while all three members still exist; they are then destroyed in reverse
    // order, tools first.
    ~Fixture() { view.setScene(nullptr); }

    // Chooses the pen again for each stroke, so that a script can draw straight after erasing or
    // removing.
    void draw(int y, int pen = 2)
    {
        tools.selectPen(pen);
        stroke(&scene, {QPointF(50, y), QPointF(150, y), QPointF(250, y)});
    }
    // The remove tool on the line at y, away from any crossing.
    void remove(int y)
    {
        tools.selectRemove();
        stroke(&scene, {QPointF(60, y)});
    }
    void erase(int y)
    {
        // Choosing the eraser already flattens the strokes into one layer, a history step apart
        // from the pass. The pass runs from 40 to 260 and so overshoots both ends of a drawn line
        // by 10.
        tools.selectEraser();
        stroke(&scene, {QPointF(40, y), QPointF(150, y), QPointF(260, y)});
    }
    QImage picture()
    {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        scene.render(&painter);
        return image;
    }
    // The lines among 100, 150 and 200 that show ink in their middle.
    QList<int> inkedLines()
    {
        const QImage image = picture();
        QList<int> lines;
        for (int y : {100, 150, 200})
            if (qAlpha(image.pixel(150, y)) > 0)
                lines << y;
        return lines;
    }

    // Declared first because the view and the tools are built on it.
    PaintWidget scene;
    QGraphicsView view;
    AnnotationTools tools;
};

// Runs a script of "draw:Y", "remove:Y", "erase:Y", "clear", "undo", "redo".
void run(Fixture &f, const QString &script)
{
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = step.split(':');
        // A step without a colon has no second part: value(1) is then an empty string and y is 0,
        // which those steps ignore.
        const int y = parts.value(1).toInt();
        if (parts[0] == "draw")
            f.draw(y);
        else if (parts[0] == "remove")
            f.remove(y);
        else if (parts[0] == "erase")
            f.erase(y);
        else if (parts[0] == "clear")
            f.tools.clear();
        else if (parts[0] == "undo")
            f.scene.undo();
        else if (parts[0] == "redo")
            f.scene.redo();
        else
            QFAIL(qPrintable("unknown step " + step));
    }
}
} // namespace

class TestAnnotationHistory : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void undoneFlatteningGivesBackTheSameItems();
    void undoneRemovalReturnsBeneathLaterItems();
    void newPictureForgetsTheHistory();
    void pixelBoundDropsTheOldestEraserSteps();
    void fadedStrokeLeavesTheHistory();
    void noUndoDuringAGesture();
    void keysUndoAndRedo();
};

void TestAnnotationHistory::sequences_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<int>>("inked");
    QTest::newRow("draw, draw, remove, undo, undo, redo")
        << "draw:100 draw:150 remove:150 undo undo redo" << QList<int>{100, 150};
    QTest::newRow("undo everything") << "draw:100 draw:150 undo undo undo" << QList<int>{};
    QTest::newRow("redo after undo") << "draw:100 draw:150 undo undo redo" << QList<int>{100};
    QTest::newRow("a new stroke ends the redo")
        << "draw:100 undo draw:150 redo" << QList<int>{150};
    QTest::newRow("clear undone") << "draw:100 draw:150 clear undo" << QList<int>{100, 150};
    QTest::newRow("clear redone") << "draw:100 clear undo redo" << QList<int>{};
    // One undo takes back the pass alone; both lines then show from the layer.
    QTest::newRow("erase pass undone") << "draw:100 draw:150 erase:150 undo"
                                       << QList<int>{100, 150};
    QTest::newRow("erase pass redone") << "draw:100 draw:150 erase:150 undo redo"
                                       << QList<int>{100};
    // The undos take back the pass, the flattening and then the stroke at 150, which leaves 100.
    QTest::newRow("flattening undone too")
        << "draw:100 draw:150 erase:150 undo undo undo" << QList<int>{100};
    QTest::newRow("a stroke over the layer, then back through the erasing")
        << "draw:100 erase:100 draw:200 undo undo" << QList<int>{100};
    // The pass at 150 misses the line at 100, so the layer still holds it when the remove tool
    // takes the layer.
    QTest::newRow("removal of the layer undone")
        << "draw:100 erase:150 remove:100 undo" << QList<int>{100};
}

void TestAnnotationHistory::sequences()
{
    QFETCH(QString, script);
    QFETCH(QList<int>, inked);
    Fixture f;
    run(f, script);
    QCOMPARE(f.inkedLines(), inked);
}

void TestAnnotationHistory::undoneFlatteningGivesBackTheSameItems()
{
    Fixture f;
    f.draw(100);
    f.draw(150);
    // The list holds pointers, so the comparison after the undo asks for the same objects in the
    // same order, not for redrawn copies.
    const QList<QGraphicsItem *> strokes = f.scene.annotationItems();
    f.tools.selectEraser();
    QCOMPARE(f.scene.annotationItems().size(), 1);
    QVERIFY(f.scene.pixmapLayer);

    f.scene.undo();
    QCOMPARE(f.scene.annotationItems(), strokes);
    QVERIFY(!f.scene.pixmapLayer);
    f.scene.redo();
    QCOMPARE(f.scene.annotationItems().size(), 1);
    QVERIFY(f.scene.pixmapLayer);
    QCOMPARE(f.inkedLines(), (QList<int>{100, 150}));
}

void TestAnnotationHistory::undoneRemovalReturnsBeneathLaterItems()
{
    Fixture f;
    f.draw(150, 2); // blue, across
    f.tools.selectPen(3); // red, down through the blue line
    stroke(&f.scene, {QPointF(150, 50), QPointF(150, 250)});
    f.remove(150); // the blue line, away from the crossing
    // The crossing is red before and after the undo, so this shows that the red line survived; x =
    // 100 below shows the blue one's return.
    QCOMPARE(f.picture().pixelColor(150, 150), QColor(Qt::red));

    f.scene.undo();
    const QImage back = f.picture();
    QCOMPARE(back.pixelColor(100, 150), QColor(Qt::blue));
    QCOMPARE(back.pixelColor(150, 150), QColor(Qt::red)); // still beneath the red one
}

void TestAnnotationHistory::newPictureForgetsTheHistory()
{
    Fixture f;
    f.draw(100);
    f.remove(100);
    f.draw(150);
    QVERIFY(f.scene.history.canUndo());
    f.scene.clearAnnotations(); // a new frame size: the annotations' picture is gone
    QVERIFY(!f.scene.history.canUndo());
    QCOMPARE(f.scene.history.count(), 0);
    f.scene.undo();
    QVERIFY(f.scene.annotationItems().isEmpty());
}

void TestAnnotationHistory::pixelBoundDropsTheOldestEraserSteps()
{
    Fixture f;
    // One 32-bit picture of the scene takes 480000 bytes, so the limit of 960000 holds two old
    // layers.
    const qint64 layerBytes = 400 * 300 * 4;
    f.scene.history.setPixelLimit(2 * layerBytes);
    int pushed = 0;
    for (int y : {100, 150, 200, 250}) {
        f.draw(y);
        f.erase(y + 10); // flattening (the old layer kept by the step) and one pass
        // Each round adds a stroke, a flattening and a pass, 12 steps over four rounds.
        pushed += 3;
        QVERIFY(f.scene.history.heldPixelBytes() <= f.scene.history.pixelLimit());
    }
    int undone = 0;
    while (f.scene.history.canUndo()) {
        f.scene.undo();
        ++undone;
    }
    // The oldest steps are gone: the history ends at a layer, never at the empty page.
    QVERIFY(undone > 0 && undone < pushed);
    QVERIFY(f.scene.pixmapLayer);
}

void TestAnnotationHistory::fadedStrokeLeavesTheHistory()
{
    Fixture f;
    f.draw(100, 4); // fluorescent: fades by itself
    auto *fading = dynamic_cast<FluosPathLine *>(f.scene.annotationItems().last());
    QVERIFY(fading);
    f.draw(150);
    // Calls the timer's slot by hand, so the fade ends without waiting.
    for (int i = 0; i < 10; ++i)
        fading->onTimeOut();
    QVERIFY(f.scene.history.canUndo());
    f.scene.undo(); // the stroke at 150
    // The faded stroke was the older step; it must have left the history from beneath the one at
    // 150.
    QVERIFY(!f.scene.history.canUndo());
    f.scene.redo();
    QCOMPARE(f.inkedLines(), QList<int>{150});
}

void TestAnnotationHistory::noUndoDuringAGesture()
{
    Fixture f;
    f.draw(100);
    f.tools.selectPen(2);
    press(&f.scene, QPointF(50, 150));
    move(&f.scene, QPointF(250, 150));
    f.scene.undo(); // ignored: the stroke being drawn stays, the finished one too
    release(&f.scene, QPointF(250, 150));
    QCOMPARE(f.inkedLines(), (QList<int>{100, 150}));
    f.scene.undo();
    QCOMPARE(f.inkedLines(), QList<int>{100});
}

void TestAnnotationHistory::keysUndoAndRedo()
{
    Fixture f;
    new HistoryKeys(&f.scene, &f.view);
    f.view.show();
    // Qt fires shortcuts only in the active window, so the keys must wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&f.view));
    f.draw(100);
    f.draw(150);
    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.inkedLines(), QList<int>{100});
    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.inkedLines(), QList<int>{});
    // Redo has two key pairs: Ctrl+Shift+Z brings back 100, Ctrl+Y then 150.
    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.inkedLines(), QList<int>{100});
    QTest::keyClick(&f.view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.inkedLines(), (QList<int>{100, 150}));
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestAnnotationHistory)
#include "tst_annotationhistory.moc"
