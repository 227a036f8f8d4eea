#pragma once

#include <QWidget>

class QRadioButton;

// Pop-up for the line style of the current pen: five radio buttons beside sample lines
// in the styles solid, dash, dot, dash-dot and dash-dot-dot. Button n emits
// set_pen(9 + n), the scene's style commands 10 … 14.
class QWinPenStyle : public QWidget
{
    Q_OBJECT

public:
    explicit QWinPenStyle(QWidget *parent = nullptr);

    // Checks the button of a Qt::PenStyle 1 … 5; any other style (a custom dash
    // pattern, say) leaves none checked.
    void selectStyle(int style);

    QRadioButton *radioButton(int index) const { return m_buttons[index]; }

signals:
    void set_pen(int w);

public slots:
    void ratiobutton_clicked();
    void ratiobutton2_clicked();
    void ratiobutton3_clicked();
    void ratiobutton4_clicked();
    void ratiobutton5_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static const int Count = 5;
    QRadioButton *m_buttons[Count];
};
