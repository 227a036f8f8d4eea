#pragma once

#include <QLabel>

// "The camera was disconnected", over the last picture of a camera that went away: a
// label on the picture's view, centred across it at a fixed distance from its top, and
// kept there as the view changes size. Hidden until shown.
class DisconnectedNotice : public QLabel
{
    Q_OBJECT

public:
    DisconnectedNotice(QWidget *view, int pointSize, int top);

    // Shows it over everything else on the view.
    void showOverPicture();
    // Centres it across the view again.
    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_top;
};
