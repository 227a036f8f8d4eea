#include "tolvane.h"

#include "platform/automation/automationobject.h"
#include "shared/messages.h"
#include "qbutton.h"
#include "toolprocesses/toolprocesses.h"
#include "userwarning.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QUdpSocket>

#include <cstdio>

namespace {

// Programs by path relative to the working folder. The viewer, the fast-capture window
// and the file manager exclude each other.
QVector<ToolProcesses::ToolEntry> toolTable()
{
    QVector<ToolProcesses::ToolEntry> t(Tolvane::ToolCount);
    t[Tolvane::Viewer] = {ToolProcesses::programPath("WTolvane"), {Tolvane::Capture, Tolvane::File}};
    t[Tolvane::Record] = {ToolProcesses::programPath("Recwell"), {}};
    t[Tolvane::Compare] = {ToolProcesses::programPath("twinora"), {}};
    t[Tolvane::Capture] = {ToolProcesses::programPath("tessle"), {Tolvane::Viewer, Tolvane::File}};
    t[Tolvane::File] = {ToolProcesses::programPath("pagelens"), {Tolvane::Viewer, Tolvane::Capture}};
    return t;
}

struct ButtonEntry {
    const char *toolTip;
    QRect geometry;
    void (Tolvane::*slot)(); // null: the window's close()
};

// The six outer buttons lie on a ring around "Exit".
const ButtonEntry buttonTable[7] = {
    {"File Management", {56, 0, 48, 48}, &Tolvane::pagelens},
    {"Document Camera", {5, 32, 48, 48}, &Tolvane::openWTolvane},
    {"Open PPT", {5, 80, 48, 48}, &Tolvane::openPPT},
    {"Screen Record", {56, 110, 48, 48}, &Tolvane::openRecord},
    {"Pic Comparison", {105, 80, 48, 48}, &Tolvane::openCompare},
    {"Fast Capture", {105, 32, 48, 48}, &Tolvane::tessleic},
    {"Exit", {56, 56, 48, 48}, nullptr},
};

const int ToolTipMs = 3000;

} // namespace

Tolvane::Tolvane(QWidget *parent) : QWidget(parent)
{
    setupForm();
    setWindowFlags(Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint
                   | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    loadPictures();
    createButtons();
    placeInCorner();

    // A stopped tool ends with whatever it started itself (the viewer's screen recorder),
    // which the launcher could not end otherwise.
    tools = new ToolProcesses(toolTable(), ToolChild::WholeGroup, this);
    connect(tools, &ToolProcesses::failedToStart, this, &Tolvane::toolFailedToStart);
    bindSockets();
}

Tolvane::~Tolvane()
{
    // Releasing the automation object sends the presentation program no command.
    delete presentationApp;
    tools->quit();
}

void Tolvane::setupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TolvaneClass"));
    resize(600, 400);
    setWindowTitle(QStringLiteral("Tolvane widget"));
}

void Tolvane::loadPictures()
{
    // The window takes the background's size and shape: only its opaque part is ours.
    background.load(QStringLiteral("./images/Navigator.png"));
    resize(background.size());
    setMask(background.mask());
    shine.load(QStringLiteral("./images/shine.png"));
    clear.load(QStringLiteral("./images/transparent.png"));
}

void Tolvane::createButtons()
{
    for (int i = 0; i < 7; ++i) {
        const ButtonEntry &entry = buttonTable[i];
        auto *button = new QButton(this);
        button->setGeometry(entry.geometry);
        button->hoverPixmap = shine;
        button->normalPixmap = clear;
        button->setToolTip(QString::fromLocal8Bit(entry.toolTip));
        button->setToolTipDuration(ToolTipMs);
        if (entry.slot)
            connect(button, &QButton::clicked, this, entry.slot);
        else
            connect(button, &QButton::clicked, this, &QWidget::close);
        buttons[i] = button;
    }
}

void Tolvane::placeInCorner()
{
    // Placed once: later changes of the available area do not move the navigator.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    move(area.right() - background.width(), area.bottom() - background.height());
}

void Tolvane::bindSockets()
{
    // Only this machine's programs may summon the comparison program.
    listenSocket = new QUdpSocket(this);
    if (!listenSocket->bind(Messages::localHost(), Messages::LauncherPort)) {
        std::printf("bind port %u false", unsigned(Messages::LauncherPort));
        std::fflush(stdout);
    }
    connect(listenSocket, &QUdpSocket::readyRead, this, &Tolvane::readPendingDatagrams);
    sendSocket = new QUdpSocket(this);
    bindSendSocket();
}

// The relay socket is bound to the loopback address (any port) before it sends: left
// unbound, its first send would give it a port on every interface, and the datagrams
// the network sends there, never read, would pile up in its queue.
bool Tolvane::bindSendSocket()
{
    return sendSocket->state() == QAbstractSocket::BoundState
           || sendSocket->bind(Messages::localHost(), 0);
}

void Tolvane::openPPT()
{
    // The four calls of the automation interface; where no presentation program can be
    // driven the collection is null and the press ends without effect.
    delete presentationApp;
    presentationApp = AutomationObject::create(QStringLiteral("Powerpoint.Application"));
    if (!presentationApp)
        return;
    presentationApp->dynamicCall("SetVisible(bool)", QVariant(true));
    AutomationObject *presentations = presentationApp->querySubObject("Presentations");
    if (!presentations)
        return;
    presentations->dynamicCall("Add()");
}

void Tolvane::openWTolvane() { tools->toggle(Viewer); }
void Tolvane::openRecord() { tools->toggle(Record); }
void Tolvane::openCompare() { tools->toggle(Compare); }
void Tolvane::tessleic() { tools->toggle(Capture); }
void Tolvane::pagelens() { tools->toggle(File); }

void Tolvane::wtolvanepoc_finished_trigged(int, QProcess::ExitStatus) { forgetFinished(Viewer); }
void Tolvane::recordpoc_finished_trigged(int, QProcess::ExitStatus) { forgetFinished(Record); }
void Tolvane::comparepoc_finished_trigged(int, QProcess::ExitStatus) { forgetFinished(Compare); }
void Tolvane::tessleic_finished_trigged(int, QProcess::ExitStatus) { forgetFinished(Capture); }
void Tolvane::pagelens_finished_trigged(int, QProcess::ExitStatus) { forgetFinished(File); }

// ToolProcesses forgets a child that ended by itself; these slots stay for callers that
// report a finish themselves.
void Tolvane::forgetFinished(Tool tool)
{
    if (tools->process(tool))
        tools->stop(tool); // it has ended already: nothing is killed
}

void Tolvane::toolFailedToStart(int, const QString &program, const QString &reason)
{
    // One box at a time. The box runs its own event loop, where activate messages keep
    // arriving and each starts the missing program again: their failures would open box
    // inside box, as deep as the sender cares to go.
    if (warningOpen)
        return;
    const QScopedValueRollback<bool> open(warningOpen, true);
    // No parent: centred on the screen rather than on the small navigator, which stays
    // on top and would cover the box's button.
    UserWarning::show(nullptr, QStringLiteral("Tolvane"),
                      ToolProcesses::failureText(program, reason));
}

void Tolvane::readPendingDatagrams()
{
    // Every datagram of a burst counts, in the order it arrived.
    while (listenSocket->hasPendingDatagrams()) {
        QByteArray datagram(int(qMax<qint64>(0, listenSocket->pendingDatagramSize())),
                            Qt::Uninitialized);
        const qint64 got = listenSocket->readDatagram(datagram.data(), datagram.size());
        if (got < 0)
            break;
        datagram.truncate(int(got));
        // The whole payload: fromUtf8(QByteArray) would stop at a NUL and read
        // "activewindow\0junk" as the activate message.
        handleMessage(QString::fromUtf8(datagram.constData(), datagram.size()));
    }
}

void Tolvane::handleMessage(const QString &text)
{
    if (text != QLatin1String(Messages::activate()))
        return;
    if (!tools->process(Compare))
        tools->toggle(Compare);
    else if (bindSendSocket()) // unbound, a send would bind it to every interface
        sendSocket->writeDatagram(QByteArray(Messages::activate()), Messages::localHost(),
                                  Messages::ComparePort);
}

void Tolvane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, background);
}

void Tolvane::enterEvent(QEvent *)
{
    setCursor(Qt::PointingHandCursor);
}

void Tolvane::leaveEvent(QEvent *)
{
    setCursor(Qt::ArrowCursor);
}

void Tolvane::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        dragOffset = event->globalPos() - frameGeometry().topLeft();
        event->accept();
    } else if (event->button() == Qt::RightButton) {
        close(); // closing the navigator quits the launcher
    }
}

void Tolvane::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton) {
        move(event->globalPos() - dragOffset);
        event->accept();
    }
}
