/*
 * Shows the state of a screen recording in a small window driven by the recorder's signals and
 * clock. It opens in its starting look; the recording signal starts a ticker that refreshes the
 * elapsed time, and the failed signal stops it and turns the button into Close. The Stop button
 * only closes the window, so both ways out share closeEvent, where the file is finished. The
 * recorder is borrowed and has to live as long as the window can tick or close.
 */
#include "recwell.h"

#include "screenrecorder.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const int TickMs = 250;
const int Margin = 16; // from the screen's corner
} // namespace

Recwell::Recwell(ScreenRecorder *recorder, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), recorder(recorder)
{
    setWindowTitle(QStringLiteral("Recwell"));
    status = new QLabel(this);
    QFont big = status->font();
    big.setBold(true);
    status->setFont(big);
    elapsed = new QLabel(this);
    where = new QLabel(this);
    where->setWordWrap(true);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->setMinimumWidth(320);
    where->setMaximumWidth(420);
    stop = new QPushButton(tr("Stop"), this);
    connect(stop, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(elapsed);
    layout->addWidget(where);
    layout->addWidget(stop, 0, Qt::AlignRight);

    ticker = new QTimer(this);
    ticker->setInterval(TickMs);
    connect(ticker, &QTimer::timeout, this, &Recwell::showElapsed);
    connect(recorder, &ScreenRecorder::recording, this, &Recwell::showRecording);
    connect(recorder, &ScreenRecorder::failed, this, &Recwell::showFailure);
    showStarting();
    placeInCorner();
}

void Recwell::showStarting()
{
    status->setText(tr("Starting the recording…"));
    elapsed->setText(QStringLiteral("00:00:00"));
    where->clear();
}

void Recwell::showRecording(const QString &path)
{
    status->setText(tr("● Recording the screen"));
    status->setStyleSheet(QStringLiteral("color: #c00000"));
    where->setText(tr("Into %1").arg(QDir::toNativeSeparators(path)));
    ticker->start();
    showElapsed();
    placeInCorner();
}

void Recwell::showFailure(const QString &reason)
{
    ticker->stop();
    status->setText(tr("Recording failed"));
    status->setStyleSheet(QString());
    elapsed->hide();
    where->setText(reason);
    stop->setText(tr("Close"));
    placeInCorner();
}

void Recwell::showElapsed()
{
    // Whole seconds, rounded down: 3725900 ms gives 3725, shown as 01:02:05. Two digits are a
    // minimum, so a hundred hours still shows as 100:00:00.
    const qint64 seconds = recorder->elapsedMs() / 1000;
    elapsed->setText(QStringLiteral("%1:%2:%3")
                         .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                         .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void Recwell::placeInCorner()
{
    // Top right, out of the way of what is being recorded as far as it can be; again
    // whenever the text changes its size. The frame counts once the window is shown.
    adjustSize();
    const int frame = isVisible() ? frameGeometry().width() - width() : 0;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // right() is the last column inside the area: on one 1920 wide from 0, a 400 wide window with
    // 4 of frame goes to 1919 - 400 - 4 - 16 = 1499.
    move(area.right() - width() - frame - Margin, area.top() + Margin);
}

void Recwell::closeEvent(QCloseEvent *event)
{
    if (recorder->state() == ScreenRecorder::Starting || recorder->state() == ScreenRecorder::Recording) {
        ticker->stop();
        status->setText(tr("Finishing the file…"));
        stop->setEnabled(false);
        // finish() blocks this thread until the encoder has ended, so a queued update would not be
        // drawn before the wait; repaint() paints the new text at once.
        repaint();
        recorder->finish();
    }
    event->accept();
}
