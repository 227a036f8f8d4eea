#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;
class ScreenRecorder;

// The recorder's small always-on-top window: whether it records, for how long, into
// which file, and a Stop button; the reason when recording failed. Stop and closing the
// window finish the file before the window goes.
class Recwell : public QWidget
{
    Q_OBJECT
public:
    explicit Recwell(ScreenRecorder *recorder, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showStarting();
    void showRecording(const QString &path);
    void showFailure(const QString &reason);
    void showElapsed();
    void placeInCorner();

    ScreenRecorder *recorder;
    QLabel *status;
    QLabel *elapsed;
    QLabel *where;
    QPushButton *stop;
    QTimer *ticker;
};
