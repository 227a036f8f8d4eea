#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The zoom factor shown big and green in the middle of the screen after each zoom step,
// gone 800 ms after the last one.
class QWinScaleOsd : public QWidget
{
    Q_OBJECT

public:
    QWinScaleOsd();
    ~QWinScaleOsd() override;

    QLabel *label() const { return m_label; }

public slots:
    void scaleOSDupdate(qreal xscale);
    void onTimeOut();

private:
    QLabel *m_label;
    QTimer *m_hideTimer; // no parent: deleted here
};
