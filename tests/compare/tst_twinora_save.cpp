#include "comparefixture.h"
#include "compare/draw_widget.h"
#include "compare/pgraphicsview.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Saving writes into "picture" under the working folder; each test works in a
// temporary working folder of its own.
class tst_twinora_save : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void toolBarLiesOverThePanes();
    void savesWhatTheUserSees();
    void confirmationOffersToOpen_data();
    void confirmationOffersToOpen();
    void secondSaveKeepsTheFirst();
    void failureIsReported();
    void unicodeWorkingFolder();

private:
    QStringList saved(const QString &folder = QString()) const
    {
        return QDir((folder.isEmpty() ? QDir::currentPath() : folder) + "/picture")
            .entryList({"diff*.png"}, QDir::Files, QDir::Name);
    }
    QString runDir;
    QScopedPointer<QTemporaryDir> work;
};

void tst_twinora_save::initTestCase()
{
    runDir = QDir::currentPath();
    setImageDir(QString());
}

void tst_twinora_save::init()
{
    work.reset(new QTemporaryDir);
    QVERIFY(QDir::setCurrent(work->path()));
}

void tst_twinora_save::cleanup()
{
    QDir::setCurrent(runDir);
}

// The tool bar is the window's last child widget, so it lies above the panes; its Save
// button saves the window.
void tst_twinora_save::toolBarLiesOverThePanes()
{
    Window w;
    draw_widget *bar = w->toolBar();
    QCOMPARE(bar->parentWidget(), w.w);
    QWidget *topmost = nullptr;
    for (QObject *child : w->children())
        if (child->isWidgetType())
            topmost = static_cast<QWidget *>(child);
    QCOMPARE(topmost, bar);
    // Closed canvas: the 32-pixel strip at (2, 48), as high as the desktop below the top bar.
    QCOMPARE(bar->geometry(), QRect(2, 48, 32, 992));
    bar->desktop_canvas();
    QCOMPARE(bar->geometry(), QRect(2, 48, 1916, 992));

    QTest::mouseClick(bar->button(draw_widget::SaveButton), Qt::LeftButton);
    QCOMPARE(saved().size(), 1);
    QCOMPARE(w.dialogs.boxes.size(), 1);
    QCOMPARE(w.dialogs.boxes[0].title, QString("Save Sucess"));
}

// The window less the top bar and the tool bar's strip: 32 narrower, 48 lower, with the
// panes' pictures where the panes are.
void tst_twinora_save::savesWhatTheUserSees()
{
    QVERIFY(writePicture(work->filePath("red.png"), QSize(938, 960), Qt::red));
    Window w;
    w->resize(1000, 700);
    w.dialogs.fileAnswer = work->filePath("red.png");
    QTest::mouseClick(w->paneButton(0, 8), Qt::LeftButton);
    w.settle();
    w->twinorasave();

    QCOMPARE(saved(), QStringList{saved().value(0)});
    const QImage picture(QDir::currentPath() + "/picture/" + saved().value(0));
    QCOMPARE(picture.size(), QSize(968, 652));
    // Pane 1 lies at (36, 48) in the window, so at (4, 0) in the picture.
    QCOMPARE(picture.pixelColor(4 + 100, 100), QColor(Qt::red));
    QVERIFY(picture.pixelColor(2, 100) != QColor(Qt::red));
}

void tst_twinora_save::confirmationOffersToOpen_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("opened");
    QTest::newRow("yes opens") << int(QMessageBox::Yes) << true;
    QTest::newRow("closed without yes") << int(QMessageBox::No) << false;
}

void tst_twinora_save::confirmationOffersToOpen()
{
    QFETCH(int, reply);
    QFETCH(bool, opened);
    Window w;
    w.dialogs.reply = QMessageBox::StandardButton(reply);
    w->twinorasave();
    const QString path = QDir::currentPath() + "/picture/" + saved().value(0);
    QCOMPARE(w.dialogs.boxes.size(), 1);
    QCOMPARE(w.dialogs.boxes[0].title, QString("Save Sucess"));
    QCOMPARE(w.dialogs.boxes[0].text, "Open" + path);
    QCOMPARE(w.dialogs.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes));
    QCOMPARE(w.dialogs.boxes[0].defaultButton, QMessageBox::No);
    QCOMPARE(w.dialogs.opened, opened ? QStringList{path} : QStringList{});
}

void tst_twinora_save::secondSaveKeepsTheFirst()
{
    Window w;
    w->twinorasave();
    w->twinorasave();
    w->twinorasave();
    QCOMPARE(saved().size(), 3);
    QCOMPARE(w.dialogs.boxes.size(), 3);
}

// A "picture" that is a file, not a folder: the user hears why, never a success.
void tst_twinora_save::failureIsReported()
{
    QFile blocker(QDir::currentPath() + "/picture");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Window w;
    w.dialogs.reply = QMessageBox::Yes;
    w->twinorasave();
    QCOMPARE(w.dialogs.boxes.size(), 1);
    QCOMPARE(w.dialogs.boxes[0].title, QString("Save Failed"));
    QVERIFY(w.dialogs.boxes[0].text.contains(QDir::currentPath() + "/picture"));
    QVERIFY(w.dialogs.opened.isEmpty());
}

void tst_twinora_save::unicodeWorkingFolder()
{
    const QString folder = work->path() + QString::fromUtf8("/Vergleich-äöü-比较");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir::setCurrent(folder));
    Window w;
    w.dialogs.reply = QMessageBox::Yes;
    w->twinorasave();
    QCOMPARE(saved(folder).size(), 1); // "picture" made on the way
    const QString path = folder + "/picture/" + saved(folder).value(0);
    QCOMPARE(w.dialogs.opened, QStringList{path});
    QVERIFY(!QImage(path).isNull());
}

QTEST_MAIN(tst_twinora_save)
#include "tst_twinora_save.moc"
