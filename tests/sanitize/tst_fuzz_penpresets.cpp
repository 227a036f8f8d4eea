// Mutated settings files under the stored pens: whatever the store holds, every pen the
// scene gets back is one the pickers can show (a width they offer, a line style, an
// opacity in (0, 1], a pen shape), and nothing reads past a value.
#include "annotation/paintwidget.h"
#include "annotation/penchoices.h"
#include "annotation/penpresets.h"
#include "mutator.h"
#include "quietwarnings.h"
#include "settingsscope.h"

#include <QTest>

namespace {
const int Inputs = 2000;
const char *Organisation = "fuzz";

bool offered(int width)
{
    for (int w : PenChoices::Widths)
        if (w == width)
            return true;
    return false;
}
} // namespace

class TestFuzzPenPresets : public QObject
{
    Q_OBJECT

private slots:
    void corruptStore()
    {
        Mutator mutator(Mutator::corpus(QStringLiteral(TOLVANE_SOURCE_DIR "/tests/data/fuzz/penpresets")));
        PaintWidget scene(nullptr, PaintWidget::Comparison);
        const QuietWarnings quiet;
        int restoredShapes = 0;
        while (mutator.count() < Inputs) {
            // A store of its own for each input: QSettings caches a file it has read.
            const QString application = QStringLiteral("pens%1").arg(mutator.count());
            QVERIFY(SettingsScope::writeConf(Organisation, application, mutator.next()));
            const QVector<int> restored = PenPresets(Organisation, application).load(&scene);
            QFile::remove(SettingsScope::confFile(Organisation, application));

            for (int n = 0; n < 4; ++n) {
                QVERIFY2(offered(scene.pens[n].width()), qPrintable(application));
                QVERIFY(scene.pens[n].style() >= Qt::SolidLine
                        && scene.pens[n].style() <= Qt::DashDotDotLine);
                QVERIFY(scene.opacities[n] > 0 && scene.opacities[n] <= 1);
                QCOMPARE(scene.pens[n].color().alpha(), 255);
            }
            for (int n : restored) {
                QVERIFY(n >= 1 && n <= 3);
                const Shape::Code code = scene.codes[n - 1];
                QVERIFY(code != Shape::PenEraser && code != Shape::PenRemove
                        && code >= Shape::PenLine && code < Shape::PenFluorescence);
            }
            restoredShapes += restored.size();
        }
        qInfo("%d inputs, %d pen shapes restored, %d warnings", mutator.count(), restoredShapes,
              QuietWarnings::count());
    }
};

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestFuzzPenPresets)
#include "tst_fuzz_penpresets.moc"
