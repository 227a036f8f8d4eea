#pragma once

#include <QWidget>

class OpenCVVideoItem;
class QMButton;

// The pop-up list behind the "Resolution" button: the camera's doubled widest size, then
// its first twelve sizes. A choice reopens the camera at that size and says so; the list
// stays open until a click outside it.
class QWinResolution : public QWidget
{
    Q_OBJECT

public:
    static constexpr int EntryCount = 13;

    explicit QWinResolution(QWidget *parent = nullptr);

    // Reads the camera's sizes, makes the entries and moves the list above the pointer.
    void fillResolutions();
    // Entry 1 … 13; null when the camera lists too few sizes.
    QMButton *entry(int number) const;

    // The main camera's picture; not owned; null until the main window sets it.
    OpenCVVideoItem *videoItem = nullptr;

signals:
    void resolutionChangedsignal(int cx, int cy);

public slots:
    void button1_clicked();
    void button2_clicked();
    void button3_clicked();
    void button4_clicked();
    void button5_clicked();
    void button6_clicked();
    void button7_clicked();
    void button8_clicked();
    void button9_clicked();
    void button10_clicked();
    void button11_clicked();
    void button12_clicked();
    void button13_clicked();

private:
    void addEntry(int number, int width, int height);
    // Entries 2 … 13: capability 2·(number − 2) at its own size.
    void chooseListedSize(int number);

    QMButton *m_entries[EntryCount] = {};
};
