#include "platform/input/inputsynthesizer.h"
#include "fastcapture/pastefallback.h"
#include "recordinginput.h"

#include <QGuiApplication>
#include <QTest>

class TestPasteFallback : public QObject
{
    Q_OBJECT

private slots:
    void clickHoldThenCtrlV();
    void nothingStaysHeld_data();
    void nothingStaysHeld();
    void offscreenSendsNothing();
};

void TestPasteFallback::clickHoldThenCtrlV()
{
    RecordingInput input;
    PasteFallback::run(input);
    // The press is flushed before the pause, or the pause would come before the press.
    QCOMPARE(input.events, (QStringList{"press", "flush", "release", "down Control", "down V",
                                        "up Control", "up V", "flush"}));
    QVERIFY2(input.releasedAt - input.pressedAt >= PasteFallback::ClickHoldMs,
             "the button is held for the pause");
}

void TestPasteFallback::nothingStaysHeld_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("no input at all") << "press" << QStringList();
    // Without Ctrl, V would type a letter: neither key goes down.
    QTest::newRow("ctrl refused") << "down Control" << QStringList{"press", "release"};
    QTest::newRow("v refused") << "down V" << QStringList{"press", "release", "down Control", "up Control"};
    QTest::newRow("button release refused")
        << "release" << QStringList{"press", "down Control", "down V", "up Control", "up V"};
}

void TestPasteFallback::nothingStaysHeld()
{
    QFETCH(QString, failing);
    QFETCH(QStringList, sent);
    RecordingInput input;
    input.failing << failing;
    PasteFallback::run(input);
    QCOMPARE(input.sent, sent);
    const QStringList held = input.heldDown();
    QVERIFY(!held.contains("Control"));
    QVERIFY(!held.contains("V"));
}

// The offscreen platform has no input to synthesise: the platform's seam refuses every
// event, so the fallback stops at the click ("no input at all" above).
void TestPasteFallback::offscreenSendsNothing()
{
    QCOMPARE(QGuiApplication::platformName(), QString("offscreen"));
    std::unique_ptr<InputSynthesizer> input = InputSynthesizer::create();
    QVERIFY(!input->pressLeftButton());
    QVERIFY(!input->pressKey(InputSynthesizer::Key::Control));
    QVERIFY(!input->pressKey(InputSynthesizer::Key::V));
}

QTEST_MAIN(TestPasteFallback)
#include "tst_pastefallback.moc"
