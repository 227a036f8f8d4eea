#pragma once

#include <QWidget>

class QRadioButton;

// Pop-up for the width of the current pen: six radio buttons beside sample lines of
// widths 1, 3, 5, 10, 20 and 30. Button n emits set_pen(n - 1), the scene's width
// commands 0 … 5.
class QWinPenWidth : public QWidget
{
    Q_OBJECT

public:
    explicit QWinPenWidth(QWidget *parent = nullptr);

    // Checks the button of this width; any other width leaves none checked.
    void selectWidth(int width);

    QRadioButton *radioButton(int index) const { return m_buttons[index]; }

signals:
    void set_pen(int w);

public slots:
    void ratiobutton_clicked();
    void ratiobutton2_clicked();
    void ratiobutton3_clicked();
    void ratiobutton4_clicked();
    void ratiobutton5_clicked();
    void ratiobutton6_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static const int Count = 6;
    QRadioButton *m_buttons[Count];
};
