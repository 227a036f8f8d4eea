#include "twinora.h"

#include "comparedialogs.h"
#include "comparisonsaver.h"
#include "draw_widget.h"
#include "shared/messages.h"
#include "shared/settingsstore.h"
#include "panefolder.h"
#include "pgraphicsview.h"
#include "pictureloader.h"
#include "picturesetmessage.h"
#include "splitgeometry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QUdpSocket>

#include <cstdio>
#include <limits>

// The numbered families, generated: member k of a family belongs to pane k.
#define TWINORA_SIXTEEN(prefix, suffix)                                                      \
    &twinora::prefix##1##suffix, &twinora::prefix##2##suffix, &twinora::prefix##3##suffix,  \
        &twinora::prefix##4##suffix, &twinora::prefix##5##suffix, &twinora::prefix##6##suffix, \
        &twinora::prefix##7##suffix, &twinora::prefix##8##suffix, &twinora::prefix##9##suffix, \
        &twinora::prefix##10##suffix, &twinora::prefix##11##suffix,                          \
        &twinora::prefix##12##suffix, &twinora::prefix##13##suffix,                          \
        &twinora::prefix##14##suffix, &twinora::prefix##15##suffix, &twinora::prefix##16##suffix

// One pane's nine button slots; p is the pane's slot prefix ("a", …, "f", "f7_", …).
#define TWINORA_PANE_ROW(p)                                                                  \
    {                                                                                         \
        &twinora::p##1_trigged, &twinora::p##2_trigged, &twinora::p##3_trigged,              \
            &twinora::p##4_trigged, &twinora::p##5_trigged, &twinora::p##6_trigged,          \
            &twinora::p##7_trigged, &twinora::p##8_trigged, &twinora::p##9_trigged           \
    }

#define TWINORA_PANE_SLOTS(p, pane)                                                          \
    void twinora::p##1_trigged() { paneButtonClicked(pane, 1); }                             \
    void twinora::p##2_trigged() { paneButtonClicked(pane, 2); }                             \
    void twinora::p##3_trigged() { paneButtonClicked(pane, 3); }                             \
    void twinora::p##4_trigged() { paneButtonClicked(pane, 4); }                             \
    void twinora::p##5_trigged() { paneButtonClicked(pane, 5); }                             \
    void twinora::p##6_trigged() { paneButtonClicked(pane, 6); }                             \
    void twinora::p##7_trigged() { paneButtonClicked(pane, 7); }                             \
    void twinora::p##8_trigged() { paneButtonClicked(pane, 8); }                             \
    void twinora::p##9_trigged() { paneButtonClicked(pane, 9); }

#define TWINORA_VIEW_SLOTS(k)                                                                \
    void twinora::wheel##k##_trigged(qreal step) { request(ScaleFamily, k - 1, step); }      \
    void twinora::drag##k##_trigged(qreal dx, qreal dy) { passDragOn(k - 1, dx, dy); }

namespace {
using Notify = void (twinora::*)();
using Scale = void (twinora::*)(qreal);
using Drag = void (twinora::*)(qreal, qreal);
using PaneSlot = void (twinora::*)();

const Notify LeftRotateFamily[] = {TWINORA_SIXTEEN(left_rotate, )};
const Notify RightRotateFamily[] = {TWINORA_SIXTEEN(right_rotate, )};
const Scale ScaleFamily[] = {TWINORA_SIXTEEN(scalex, )};
const Drag DragFamily[] = {TWINORA_SIXTEEN(dragx, )};
const Notify FitFamily[] = {TWINORA_SIXTEEN(fitview, )};
const Notify OrginSizeFamily[] = {TWINORA_SIXTEEN(orginsize, )};
const Scale WheelSlots[] = {TWINORA_SIXTEEN(wheel, _trigged)};
const Drag DragSlots[] = {TWINORA_SIXTEEN(drag, _trigged)};

const PaneSlot PaneSlots[twinora::PaneCount][twinora::PaneButtons] = {
    TWINORA_PANE_ROW(a),    TWINORA_PANE_ROW(b),    TWINORA_PANE_ROW(c),
    TWINORA_PANE_ROW(d),    TWINORA_PANE_ROW(e),    TWINORA_PANE_ROW(f),
    TWINORA_PANE_ROW(f7_),  TWINORA_PANE_ROW(f8_),  TWINORA_PANE_ROW(f9_),
    TWINORA_PANE_ROW(f10_), TWINORA_PANE_ROW(f11_), TWINORA_PANE_ROW(f12_),
    TWINORA_PANE_ROW(f13_), TWINORA_PANE_ROW(f14_), TWINORA_PANE_ROW(f15_),
    TWINORA_PANE_ROW(f16_),
};

// The top bar in button-number order btn1 … btn10; x < 0 counts from the right edge.
struct TopButtonEntry
{
    const char *tip;
    const char *icon;
    int x;
    int size;
    bool checkable;
};
const TopButtonEntry TopBarTable[twinora::TopButtons] = {
    {"1 Div", "./images/cmp001.png", 0, 48, true},
    {"2 Div", "./images/cmp002.png", 48, 48, true},
    {"3 Div", "./images/cmp003.png", 96, 48, true},
    {"4 Div", "./images/cmp004.png", 144, 48, true},
    {"Link", "./images/cmp005.png", 384, 48, true},
    {"Minimize", "./images/cmp006.png", -64, 32, false},
    {"Close", "./images/cmp007.png", -32, 32, false},
    {"6 Div", "./images/cmp008.png", 192, 48, true},
    {"9 Div", "./images/cmp009.png", 240, 48, true},
    {"16 Div", "./images/cmp010.png", 288, 48, true},
};
enum { LinkButton = 4, MinimizeButton = 5, CloseButton = 6 };

// Top-bar button of split modes 1 … 7, and the slot of each split button.
const int SplitButton[SplitGeometry::ModeCount] = {0, 1, 2, 3, 7, 8, 9};
const PaneSlot SplitSlots[SplitGeometry::ModeCount] = {
    &twinora::btn1_trigged, &twinora::btn2_trigged, &twinora::btn3_trigged,
    &twinora::btn4_trigged, &twinora::btn8_trigged, &twinora::btn9_trigged,
    &twinora::btn10_trigged,
};

struct PaneButtonEntry
{
    const char *tip;
    const char *icon;
};
const PaneButtonEntry PaneRowTable[twinora::PaneButtons] = {
    {"Preview", "./images/cmpf001.png"},      {"Next", "./images/cmpf002.png"},
    {"Left Rotate", "./images/cmpf003.png"},  {"Right Rotate", "./images/cmpf004.png"},
    {"Zoom In", "./images/cmpf005.png"},      {"Zoom Out", "./images/cmpf006.png"},
    {"Fixed Size", "./images/cmpf007.png"},   {"1:1", "./images/cmpf008.png"},
    {"Add", "./images/cmpf009.png"},
};

const qreal ZoomStep = 0.05;
// Datagrams read in one pass before the event loop runs again.
const int MaxDatagramsPerPass = 4096;
const int ToolTipMs = 3000;

QSize areaOverride;
quint16 listenPortSetting = Messages::ComparePort;

CompareDialogs &realDialogs()
{
    static CompareDialogs dialogs;
    return dialogs;
}

} // namespace

twinora::twinora(QWidget *parent) : QWidget(parent), dialogs(&realDialogs())
{
    setUpForm();
    setWindowFlags(Qt::FramelessWindowHint);
    createPanes();
    createTopBar();
    createPaneButtons();
    connectViews();
    connectButtons();
    split_layout(2);
    link = false;
    createToolBar();
    listen();
}

twinora::~twinora() = default;

void twinora::setAvailableAreaOverride(const QSize &area) { areaOverride = area; }
void twinora::setListenPort(quint16 port) { listenPortSetting = port; }
void twinora::setDialogs(CompareDialogs *d) { dialogs = d ? d : &realDialogs(); }
quint16 twinora::boundPort() const { return listenSocket->localPort(); }
QHostAddress twinora::boundAddress() const { return listenSocket->localAddress(); }

QSize twinora::availableArea()
{
    if (areaOverride.isValid())
        return areaOverride;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

void twinora::setUpForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("twinoraClass"));
    resize(600, 400);
    setWindowTitle(QCoreApplication::translate("twinoraClass", "twinora"));
}

void twinora::createPanes()
{
    for (int k = 0; k < PaneCount; ++k)
        scenes[k] = new QGraphicsScene(this);
    for (int k = 0; k < PaneCount; ++k) {
        views[k] = new PGraphicsView(scenes[k], this);
        views[k]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        views[k]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        views[k]->setFrameShape(QFrame::NoFrame);
    }
    setUpFolders();
    for (int k = 0; k < PaneCount; ++k) {
        items[k] = new PanePictureItem;
        scenes[k]->addItem(items[k]);
        views[k]->setPane(scenes[k], items[k]);
        paneListing[k] = 0;
        fitOnArrival[k] = false;
        loadingScale[k] = 0;
    }
    loader = new PictureLoader(PaneCount, this);
    connect(loader, &PictureLoader::loaded, this, &twinora::pictureLoaded);
}

void twinora::setUpFolders()
{
    const QSettings viewerSettings(QLatin1String(SettingsStore::Organisation),
                                   QLatin1String(SettingsStore::ViewerApplication));
    const QString imagedir =
        viewerSettings.value(QLatin1String(SettingsStore::ImageDirKey), QString()).toString();
    for (int k = 0; k < PaneCount; ++k) {
        paneFolder[k] = PaneFolder::make(imagedir);
        paneIndex[k] = -1;
    }
}

void twinora::createTopBar()
{
    const int w = availableArea().width();
    for (int i = 0; i < TopButtons; ++i) {
        const TopButtonEntry &entry = TopBarTable[i];
        QPushButton *b = new QPushButton(this);
        b->setGeometry(entry.x < 0 ? w + entry.x : entry.x, 0, entry.size, entry.size);
        b->setFlat(true);
        b->setCheckable(entry.checkable);
        topIcons[i] = QPixmap(QString::fromLatin1(entry.icon));
        b->setIcon(QIcon(topIcons[i]));
        b->setIconSize(QSize(entry.size, entry.size));
        b->setToolTip(QString::fromLocal8Bit(entry.tip));
        b->setToolTipDuration(ToolTipMs);
        topBar[i] = b;
    }
    topBar[SplitButton[1]]->setChecked(true);
}

void twinora::createPaneButtons()
{
    for (int j = 0; j < PaneButtons; ++j)
        paneIcons[j] = QPixmap(QString::fromLatin1(PaneRowTable[j].icon));
    for (int k = 0; k < PaneCount; ++k) {
        for (int j = 0; j < PaneButtons; ++j) {
            QPushButton *b = new QPushButton(this);
            b->setFlat(true);
            b->setIconSize(QSize(24, 24));
            b->setIcon(QIcon(paneIcons[j]));
            b->setToolTip(QString::fromLocal8Bit(PaneRowTable[j].tip));
            b->setToolTipDuration(ToolTipMs);
            paneButtons[k][j] = b;
        }
    }
}

void twinora::connectViews()
{
    for (int k = 0; k < PaneCount; ++k) {
        PGraphicsView *v = views[k];
        connect(this, LeftRotateFamily[k], v, &PGraphicsView::left_rotate_exe);
        connect(this, RightRotateFamily[k], v, &PGraphicsView::right_rotate_exe);
        connect(this, ScaleFamily[k], v, &PGraphicsView::link_wheel_scale_exe);
        connect(this, DragFamily[k], v, &PGraphicsView::link_drag_mouse_exe);
        connect(this, FitFamily[k], v, &PGraphicsView::fitview);
        connect(this, OrginSizeFamily[k], v, &PGraphicsView::orginsize);
        connect(v, &PGraphicsView::wheel_scale, this, WheelSlots[k]);
        connect(v, &PGraphicsView::mouse_drag_move, this, DragSlots[k]);
        connect(v, &PGraphicsView::mouseDbClick, this, PaneSlots[k][Add - 1]);
        connect(v, &PGraphicsView::scaleChanged, this, [this, k] { sharpen(k); });
    }
}

void twinora::connectButtons()
{
    for (int m = 0; m < SplitGeometry::ModeCount; ++m)
        connect(topBar[SplitButton[m]], &QPushButton::clicked, this, SplitSlots[m]);
    connect(topBar[LinkButton], &QPushButton::clicked, this, &twinora::btn5_trigged);
    connect(topBar[MinimizeButton], &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(topBar[CloseButton], &QPushButton::clicked, this, &QWidget::close);
    for (int k = 0; k < PaneCount; ++k)
        for (int j = 0; j < PaneButtons; ++j)
            connect(paneButtons[k][j], &QPushButton::clicked, this, PaneSlots[k][j]);
}

// The annotation tool bar over the pane area, created last so it lies above the panes.
void twinora::createToolBar()
{
    const QSize area = availableArea();
    m_toolBar = new draw_widget(this);
    m_toolBar->setGeometry(2, 48, area.width() - 4, area.height() - 48);
    m_toolBar->layoutToolBar();
    connect(m_toolBar, &draw_widget::saveRequested, this, &twinora::twinorasave);
}

void twinora::listen()
{
    listenSocket = new QUdpSocket(this);
    // Loopback only: every sender of the suite addresses 127.0.0.1, and a listener on
    // every interface would let anyone on the network make this program open files.
    if (!listenSocket->bind(Messages::localHost(), listenPortSetting)) {
        std::fputs(qPrintable(QStringLiteral("bind port %1 false").arg(listenPortSetting)),
                   stdout);
        std::fflush(stdout);
    }
    connect(listenSocket, &QUdpSocket::readyRead, this, &twinora::readPendingDatagrams);
}

// ---- layout ----

void twinora::split_layout(int mode)
{
    const QSize area = availableArea();
    const SplitGeometry g(mode, area);
    for (int k = 0; k < PaneCount; ++k) {
        const bool shown = k < g.paneCount();
        views[k]->setVisible(shown);
        for (int j = 0; j < PaneButtons; ++j)
            paneButtons[k][j]->setVisible(shown);
        if (!shown)
            continue;
        views[k]->setGeometry(g.viewRect(k));
        scenes[k]->setSceneRect(g.sceneRect());
        const QRectF r = items[k]->boundingRect();
        items[k]->setPos(-r.width() / 2, -r.height() / 2);
        views[k]->centerOn(0, 0);
        for (int j = 0; j < PaneButtons; ++j)
            paneButtons[k][j]->setGeometry(g.buttonRect(k, j));
    }
}

void twinora::selectSplit(int mode)
{
    for (int m = 1; m <= SplitGeometry::ModeCount; ++m)
        topBar[SplitButton[m - 1]]->setChecked(m == mode);
    split_layout(mode);
}

void twinora::btn1_trigged() { selectSplit(1); }
void twinora::btn2_trigged() { selectSplit(2); }
void twinora::btn3_trigged() { selectSplit(3); }
void twinora::btn4_trigged() { selectSplit(4); }
void twinora::btn8_trigged() { selectSplit(5); }
void twinora::btn9_trigged() { selectSplit(6); }
void twinora::btn10_trigged() { selectSplit(7); }

void twinora::btn5_trigged()
{
    link = !link;
    topBar[LinkButton]->setChecked(link);
}

// ---- pane requests ----

TWINORA_PANE_SLOTS(a, 0)
TWINORA_PANE_SLOTS(b, 1)
TWINORA_PANE_SLOTS(c, 2)
TWINORA_PANE_SLOTS(d, 3)
TWINORA_PANE_SLOTS(e, 4)
TWINORA_PANE_SLOTS(f, 5)
TWINORA_PANE_SLOTS(f7_, 6)
TWINORA_PANE_SLOTS(f8_, 7)
TWINORA_PANE_SLOTS(f9_, 8)
TWINORA_PANE_SLOTS(f10_, 9)
TWINORA_PANE_SLOTS(f11_, 10)
TWINORA_PANE_SLOTS(f12_, 11)
TWINORA_PANE_SLOTS(f13_, 12)
TWINORA_PANE_SLOTS(f14_, 13)
TWINORA_PANE_SLOTS(f15_, 14)
TWINORA_PANE_SLOTS(f16_, 15)

TWINORA_VIEW_SLOTS(1)
TWINORA_VIEW_SLOTS(2)
TWINORA_VIEW_SLOTS(3)
TWINORA_VIEW_SLOTS(4)
TWINORA_VIEW_SLOTS(5)
TWINORA_VIEW_SLOTS(6)
TWINORA_VIEW_SLOTS(7)
TWINORA_VIEW_SLOTS(8)
TWINORA_VIEW_SLOTS(9)
TWINORA_VIEW_SLOTS(10)
TWINORA_VIEW_SLOTS(11)
TWINORA_VIEW_SLOTS(12)
TWINORA_VIEW_SLOTS(13)
TWINORA_VIEW_SLOTS(14)
TWINORA_VIEW_SLOTS(15)
TWINORA_VIEW_SLOTS(16)

void twinora::paneButtonClicked(int pane, int action)
{
    switch (action) {
    case Preview: pagePane(pane, -1); break;
    case Next: pagePane(pane, +1); break;
    case LeftRotate: request(LeftRotateFamily, pane); break;
    case RightRotate: request(RightRotateFamily, pane); break;
    case ZoomIn: request(ScaleFamily, pane, ZoomStep); break;
    case ZoomOut: request(ScaleFamily, pane, -ZoomStep); break;
    case Fit: request(FitFamily, pane); break;
    case OneToOne: request(OrginSizeFamily, pane); break;
    case Add: addPicture(pane); break;
    }
}

// A request for one pane, or with Link on for all sixteen, hidden ones too, in order.
template <typename... Args>
void twinora::request(void (twinora::*const *family)(Args...), int pane, Args... args)
{
    if (!link) {
        (this->*family[pane])(args...);
        return;
    }
    for (int k = 0; k < PaneCount; ++k)
        (this->*family[k])(args...);
}

// The dragged view has moved itself; with Link on the others follow.
void twinora::passDragOn(int pane, qreal dx, qreal dy)
{
    if (!link)
        return;
    for (int k = 0; k < PaneCount; ++k)
        if (k != pane)
            emit(this->*DragFamily[k])(dx, dy);
}

// ---- pictures ----

bool twinora::picturesPending() const
{
    return loader->pending() > 0;
}

// Decoded off the GUI thread at the size the pane needs; the pane shows its picture
// until the new one arrives, and a later request for the pane supersedes this one.
void twinora::showPicture(int pane, const QString &path, bool fit)
{
    PictureLoader::Want want;
    want.scale = views[pane]->xscale();
    want.fit = fit;
    want.paneSize = scenes[pane]->sceneRect().size();
    want.angle = views[pane]->angle();
    want.pixelRatio = devicePixelRatioF();
    panePath[pane] = path;
    fitOnArrival[pane] = fit;
    loadingScale[pane] = want.scale * want.pixelRatio;
    loader->load(pane, path, want);
}

void twinora::pictureLoaded(int pane, const QString &path, const QImage &image,
                            const QSize &fullSize)
{
    loadingScale[pane] = 0;
    shownPath[pane] = path;
    panePixmap[pane] = QPixmap::fromImage(image);
    items[pane]->setPicture(panePixmap[pane], fullSize);
    if (fitOnArrival[pane]) {
        fitOnArrival[pane] = false;
        request(FitFamily, pane);
    }
}

// A reduced picture is decoded again, sharper, once the pane shows it larger than the
// pixels it holds ("Zoom In", the wheel, "1:1").
void twinora::sharpen(int pane)
{
    if (panePath[pane].isEmpty() || fitOnArrival[pane])
        return; // the coming fit decides the size
    const qreal needed = views[pane]->xscale() * devicePixelRatioF();
    const PanePictureItem *item = items[pane];
    const qreal held = item->isReduced() ? qreal(item->pixmap().width()) / item->fullSize().width()
                                         : std::numeric_limits<qreal>::infinity();
    // A request in flight brings what it was asked at; else the pane holds what it shows.
    if ((loadingScale[pane] > 0 ? loadingScale[pane] : held) < needed)
        showPicture(pane, panePath[pane], false);
}

// Every shown pane at full resolution, decoded here and now, in parallel.
void twinora::sharpenShownPanes()
{
    QVector<int> panes;
    QStringList paths;
    for (int k = 0; k < PaneCount; ++k) {
        if (views[k]->isVisibleTo(this) && items[k]->isReduced()) {
            panes << k;
            paths << shownPath[k];
        }
    }
    const std::vector<QImage> images = PictureLoader::loadNow(paths);
    for (int i = 0; i < panes.size(); ++i) {
        const int k = panes[i];
        const QImage &image = images[size_t(i)];
        if (image.size() != items[k]->fullSize())
            continue; // changed on disk meanwhile: keep what is shown
        panePixmap[k] = QPixmap::fromImage(image);
        items[k]->setPicture(panePixmap[k], image.size());
    }
}

// Preview and Next work on the folder's shared listing. When the folder was read again
// since the pane last stood in it (a picture was added or removed), the pane's picture
// is looked up in the new listing, so paging goes on from where it is shown.
void twinora::pagePane(int pane, int step)
{
    const FolderListings::Listing &listing = listings.listing(paneFolder[pane]);
    const int n = listing.entries.size();
    if (n < 1)
        return;
    int &index = paneIndex[pane];
    if (paneListing[pane] != listing.version && !panePath[pane].isEmpty()) {
        const int found = FolderListings::positionIn(listing.entries, panePath[pane]);
        if (found >= 0)
            index = found;
    }
    paneListing[pane] = listing.version;
    index = qMin(index, n - 1);
    if (step < 0)
        index = index <= 0 ? n - 1 : index - 1;
    else
        index = index >= n - 1 ? 0 : index + 1;
    showPicture(pane, listing.entries.at(index).absoluteFilePath(), false);
}

int twinora::placeInFolder(int pane, const QString &file)
{
    const FolderListings::Listing &listing = listings.listing(paneFolder[pane]);
    paneListing[pane] = listing.version;
    return FolderListings::positionIn(listing.entries, file);
}

void twinora::addPicture(int pane)
{
    const QString answer = dialogs->getOpenFileName(
        this, QStringLiteral("Open"), paneFolder[pane].absolutePath(),
        tr("Image Files(*.png *.jpg *.jpeg *.bmp *.tif)"));
    if (answer.isEmpty() || !QDir().exists(answer))
        return;
    const QString folder = PaneFolder::folderOfFile(answer);
    if (folder != paneFolder[pane].path())
        paneFolder[pane].setPath(folder);
    paneIndex[pane] = placeInFolder(pane, answer);
    showPicture(pane, answer, true);
}

// ---- messages ----

void twinora::readPendingDatagrams()
{
    // Drain the queue, then act once. Each picture set would replace the panes the one
    // before it filled, so only the last of the pass is loaded, and the window comes to
    // the front once, after it: loading every set of a flood would keep the window from
    // answering anyone. A pass ends after MaxDatagramsPerPass, so a sender faster than
    // this loop cannot hold it for ever; the rest raise readyRead again.
    QString pictureSet;
    bool havePictureSet = false;
    bool activate = false;
    for (int read = 0; read < MaxDatagramsPerPass && listenSocket->hasPendingDatagrams(); ++read) {
        QByteArray datagram;
        datagram.resize(int(qMax<qint64>(0, listenSocket->pendingDatagramSize())));
        const qint64 got = listenSocket->readDatagram(datagram.data(), datagram.size());
        if (got < 0)
            continue;
        datagram.truncate(int(got));
        // The whole payload, NULs included: a NUL must not hide the rest of the text.
        const QString text = QString::fromUtf8(datagram.constData(), datagram.size());
        activate |= PictureSetMessage::isActivate(text);
        if (PictureSetMessage::isPictureSet(text)) {
            pictureSet = text;
            havePictureSet = true;
        }
    }
    if (havePictureSet)
        loadPictureSet(pictureSet);
    if (havePictureSet || activate)
        bringToFront();
}

void twinora::loadPictureSet(const QString &text)
{
    const QStringList fields = PictureSetMessage::fields(text);
    const int n = PictureSetMessage::countFiles(fields);
    if (n == 0)
        return;
    (this->*SplitSlots[PictureSetMessage::splitModeFor(n) - 1])();
    // The first n fields, good or not: only their count decides.
    for (int k = 0; k < n; ++k) {
        // A path with a NUL names nothing the file system could be asked about: its pane
        // keeps its folder and shows no picture.
        if (PictureSetMessage::canBePath(fields[k])) {
            paneFolder[k].setPath(QFileInfo(fields[k]).path());
            paneIndex[k] = placeInFolder(k, fields[k]);
        } else {
            paneIndex[k] = -1;
        }
        showPicture(k, fields[k], true);
    }
}

// Straight to the front. A minimise step first would send the window through its normal
// geometry on the way back, where a window manager sometimes left it, or left only that
// part painted. A minimised window comes back in the state it had, maximised.
void twinora::bringToFront()
{
    if (windowState() & Qt::WindowMinimized)
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    activateWindow();
    raise();
}

// ---- saving ----

void twinora::twinorasave()
{
    // The picture holds what the panes show at every pixel they have, not as reduced.
    sharpenShownPanes();
    // The top bar and the first 32 columns (the tool bar's button strip) are cut away.
    QPixmap picture(width() - 32, height() - 48);
    render(&picture, QPoint(-32, -48), QRegion(),
           QWidget::DrawWindowBackground | QWidget::DrawChildren);

    const ComparisonSaver::Result saved = ComparisonSaver::save(
        picture, QDir::currentPath() + QStringLiteral("/picture"), QDateTime::currentDateTime());
    if (!saved.ok) {
        dialogs->warning(this, tr("Save Failed"),
                         tr("Could not save %1:\n%2").arg(saved.path, saved.error),
                         QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    const QMessageBox::StandardButton answer =
        dialogs->warning(this, QStringLiteral("Save Sucess"), QStringLiteral("Open") + saved.path,
                         QMessageBox::Yes, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        dialogs->openFile(saved.path);
}
