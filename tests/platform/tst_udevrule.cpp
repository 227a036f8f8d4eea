// The udev rule that lets the logged-in user reach the document camera: it names only
// that camera, and its installer is idempotent and quiet where there is no udev.
#include <QtTest>

namespace {
// The source folder is compiled in, so the script and rule tested are those of the source tree,
// whatever the working directory.
const QString Script = QStringLiteral(TOLVANE_SOURCE_DIR "/scripts/install-udev-rule");
const QString Rule = QStringLiteral(TOLVANE_SOURCE_DIR "/scripts/udev/70-tolvane-doccam.rules");

// Gives the script's exit code, or -1 if it crashed. The output text is replaced on each call, so
// an empty one cannot be left over from an earlier run.
int run(const QString &dir, QString *out = nullptr)
{
    QProcess p;
    p.start(Script, {dir});
    p.waitForFinished(10000);
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
} // namespace

class TestUdevRule : public QObject
{
    Q_OBJECT

private slots:
    void everyRuleNamesTheCamera()
    {
        QFile f(Rule);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList subsystems;
        for (const QByteArray &raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            // udev matches each rule line by itself, so every line must carry both IDs; one
            // without them would reach other devices too.
            QVERIFY2(line.contains(QLatin1String("ATTRS{idVendor}==\"eb1a\"")), qPrintable(line));
            QVERIFY2(line.contains(QLatin1String("ATTRS{idProduct}==\"2581\"")), qPrintable(line));
            QVERIFY2(line.contains(QLatin1String("TAG+=\"uaccess\"")), qPrintable(line));
            // Access is to come from the uaccess tag, which serves the logged-in user; a MODE
            // would set permissions regardless of who is logged in.
            QVERIFY2(!line.contains(QLatin1String("MODE")), qPrintable(line));
            subsystems << line.section(',', 0, 0);
        }
        // Checks number and order as well: exactly one rule for each of the two subsystems, hidraw
        // first.
        QCOMPARE(subsystems, QStringList({"SUBSYSTEM==\"hidraw\"", "SUBSYSTEM==\"video4linux\""}));
    }

    void installsOnceAndOnlyWhereUdevIs()
    {
        QTemporaryDir dir;
        QString out;
        QCOMPARE(run(dir.path(), &out), 0);
        QVERIFY(out.contains(QLatin1String("installed")));
        QFile installed(dir.path() + QStringLiteral("/70-tolvane-doccam.rules"));
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QFile rule(Rule);
        QVERIFY(rule.open(QIODevice::ReadOnly));
        QCOMPARE(installed.readAll(), rule.readAll());
        // The same folder again: the rule is already in place, so the script succeeds and prints
        // nothing.
        QCOMPARE(run(dir.path(), &out), 0);
        QVERIFY(out.isEmpty());

        // Neither this folder nor its parent exists. The script must report success all the same
        // and must not create them.
        const QString missing = dir.path() + QStringLiteral("/no-udev/rules.d");
        QCOMPARE(run(missing), 0);
        QVERIFY(!QFileInfo::exists(missing));
    }
};

QTEST_GUILESS_MAIN(TestUdevRule)
#include "tst_udevrule.moc"
