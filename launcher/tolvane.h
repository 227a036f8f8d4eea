#pragma once

#include <QPixmap>
#include <QPoint>
#include <QProcess>
#include <QWidget>

class AutomationObject;
class QButton;
class QUdpSocket;
class ToolProcesses;

// The navigator: a small frameless round bar, always on top in the bottom-right corner,
// whose buttons start and stop the suite's tools as child processes, open a new
// presentation and quit. It also starts or summons the comparison program when another
// program sends the activate message to its port.
class Tolvane : public QWidget
{
    Q_OBJECT
public:
    // The tools, as ToolProcesses numbers them.
    enum Tool { Viewer, Record, Compare, Capture, File, ToolCount };

    explicit Tolvane(QWidget *parent = nullptr);
    ~Tolvane() override;

    const ToolProcesses &toolProcesses() const { return *tools; }
    AutomationObject *presentation() const { return presentationApp; }

public slots:
    void openPPT();
    void openWTolvane();
    void wtolvanepoc_finished_trigged(int, QProcess::ExitStatus);
    void openRecord();
    void recordpoc_finished_trigged(int exitcode, QProcess::ExitStatus status);
    void openCompare();
    void comparepoc_finished_trigged(int exitcode, QProcess::ExitStatus status);
    void tessleic();
    void tessleic_finished_trigged(int exitcode, QProcess::ExitStatus status);
    void pagelens();
    void pagelens_finished_trigged(int exitcode, QProcess::ExitStatus status);
    void readPendingDatagrams();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setupForm();
    void loadPictures();
    void createButtons();
    void placeInCorner();
    void bindSockets();
    bool bindSendSocket();
    void forgetFinished(Tool tool);
    void toolFailedToStart(int tool, const QString &program, const QString &reason);
    void handleMessage(const QString &text);

    QPixmap background;
    QPoint dragOffset;
    QPixmap shine;
    QPixmap clear;
    QButton *buttons[7] = {};
    AutomationObject *presentationApp = nullptr;
    ToolProcesses *tools = nullptr; // viewerProcess … fileProcess, by Tool
    QUdpSocket *listenSocket = nullptr;
    QUdpSocket *sendSocket = nullptr;
    bool warningOpen = false; // a start failure is being shown
};
