/*
 * Builds the picture browser and ties its parts together by signals. A change on disk goes from
 * the watcher through a short timer to folderChanged(), which lists the folder again and puts the
 * selection back. Comparing and deleting start from selectedPaths(), so they work on file paths
 * rather than rows, which shift when pictures arrive. Outcomes, including those the comparison
 * request reports later, end up in the one status line, where the newest message replaces the one
 * before.
 */
#include "pagelenswindow.h"

#include "comparerequest.h"
#include "picturemodel.h"
#include "selectionlimit.h"
#include "platform/desktop/desktopopener.h"
#include "shared/messages.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const int RelistDelayMs = 250; // a burst of changes on disk is listed once
const int UnsettledRetryMs = 1000;
// Leaves 24 pixels across and 56 down beyond the 160x120 thumbnail, for spacing and the text of
// name and time.
const QSize GridCell(184, 176);
} // namespace

PagelensWindow::PagelensWindow(const QString &folder, QWidget *parent)
    : QWidget(parent), model(new PictureModel(this)), list(new QListView(this)),
      folderLabel(new QLabel(this)), status(new QLabel(this)),
      compareButton(new QPushButton(tr("Compare"), this)), watcher(new QFileSystemWatcher(this)),
      relist(new QTimer(this)), request(new CompareRequest(this))
{
    setWindowTitle(QStringLiteral("pagelens"));
    resize(1000, 720);

    list->setViewMode(QListView::IconMode);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setWordWrap(true);
    list->setIconSize(PictureModel::ThumbnailBox);
    list->setGridSize(GridCell);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Must precede the uses of selectionModel() below: the view gets its selection model together
    // with the model, and a model set later would bring another one that nothing here listens to.
    list->setModel(model);
    connect(list, &QListView::activated, this, &PagelensWindow::openPicture);
    auto *limit = new SelectionLimit(list->selectionModel(), CompareLimit, this);
    connect(limit, &SelectionLimit::refused, this, [this](int n) {
        showStatus(tr("At most %1 pictures can be compared at once.").arg(n));
    });
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PagelensWindow::updateCompareButton);

    auto *choose = new QPushButton(tr("Choose Folder…"), this);
    connect(choose, &QPushButton::clicked, this, &PagelensWindow::chooseFolder);
    compareButton->setToolTip(tr("Show the selected pictures side by side (Ctrl+Return)"));
    connect(compareButton, &QPushButton::clicked, this, &PagelensWindow::compare);
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_Return), this);
    connect(shortcut, &QShortcut::activated, this, &PagelensWindow::compare);
    auto *remove = new QShortcut(QKeySequence::Delete, this);
    connect(remove, &QShortcut::activated, this, &PagelensWindow::deleteSelection);
    folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status->setWordWrap(true);

    auto *top = new QHBoxLayout;
    top->addWidget(folderLabel, 1);
    top->addWidget(choose);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(status, 1);
    bottom->addWidget(compareButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list, 1);
    layout->addLayout(bottom);

    relist->setSingleShot(true);
    relist->setInterval(RelistDelayMs);
    connect(relist, &QTimer::timeout, this, &PagelensWindow::folderChanged);
    // start() on a running timer begins the interval anew, so changes at 0, 100 and 200 ms lead to
    // one listing at about 450 ms. qOverload<>() picks the start() that takes no interval.
    connect(watcher, &QFileSystemWatcher::directoryChanged, relist, qOverload<>(&QTimer::start));
    // Listing again helps when the file's size or time has changed since: its key in the model is
    // then new, and the next paint asks for the thumbnail again.
    connect(model, &PictureModel::unsettled, this,
            [this] { QTimer::singleShot(UnsettledRetryMs, this, &PagelensWindow::folderChanged); });

    connect(request, &CompareRequest::waiting, this,
            [this] { showStatus(tr("Starting the comparison program…")); });
    connect(request, &CompareRequest::sent, this,
            [this](int n) { showStatus(tr("%n picture(s) sent to the comparison program.", nullptr, n)); });
    connect(request, &CompareRequest::failed, this, &PagelensWindow::showStatus);

    setFolder(folder);
    // Needed once by hand: a button starts enabled, and the empty selection at the start emits no
    // change that would disable it.
    updateCompareButton();
    list->setFocus();
}

void PagelensWindow::setFolder(const QString &folder)
{
    // Comes before addPath(), which cannot watch a folder that does not exist.
    QDir().mkpath(folder); // the picture folder may not have been made yet
    // One folder is watched at a time. The check is there because Qt warns when removePaths() gets
    // an empty list.
    if (!watcher->directories().isEmpty())
        watcher->removePaths(watcher->directories());
    watcher->addPath(folder);
    model->setFolder(folder);
    folderLabel->setText(QDir::toNativeSeparators(folder));
    showStatus(tr("%n picture(s)", nullptr, model->rowCount()));
}

QString PagelensWindow::folder() const
{
    return model->folder();
}

// Runs after the relist timer, after the retry for an unsettled picture and straight from
// deleteSelection(). It lists whatever folder is current, so a timer started before a switch of
// folders merely lists the new one once more.
void PagelensWindow::folderChanged()
{
    // Taken before refresh(), whose model reset clears the selection. Paths are kept because rows
    // move: a new snapshot in row 0 turns row 2 into row 3. A chosen picture that has gone matches
    // no row and drops out.
    const QStringList chosen = selectedPaths();
    model->refresh();
    // The selection survives a new snapshot arriving.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (chosen.contains(model->entry(row).path))
            list->selectionModel()->select(model->index(row), QItemSelectionModel::Select);
    }
    // An empty view alone would not tell a removed folder from one without pictures.
    if (!QFileInfo(folder()).isDir())
        showStatus(tr("The folder %1 is gone.").arg(QDir::toNativeSeparators(folder())));
}

// Indexes sort by row first, so clicking rows 5, 2 and 3 gives the paths of 2, 3 and 5. compare()
// sends them in this order.
QStringList PagelensWindow::selectedPaths() const
{
    QModelIndexList rows = list->selectionModel()->selectedIndexes();
    std::sort(rows.begin(), rows.end()); // in the order shown
    QStringList paths;
    for (const QModelIndex &index : rows)
        paths << model->entry(index.row()).path;
    return paths;
}

QString PagelensWindow::statusText() const
{
    return status->text();
}

void PagelensWindow::showStatus(const QString &text)
{
    status->setText(text);
}

void PagelensWindow::updateCompareButton()
{
    compareButton->setEnabled(!list->selectionModel()->selectedIndexes().isEmpty());
}

void PagelensWindow::compare()
{
    const QStringList paths = selectedPaths();
    // The shortcut works even while the button is disabled, so an empty selection can get here.
    if (paths.isEmpty()) {
        showStatus(tr("Select up to %1 pictures to compare.").arg(CompareLimit));
        return;
    }
    // All paths are checked before anything is sent: one that does not fit stops the whole request
    // instead of being left out silently.
    for (const QString &path : paths) {
        if (!Messages::fitsPictureSet(path)) {
            showStatus(tr("%1 cannot be compared: its path holds a marker of the picture "
                          "message (\"pic\", a number and \":\").").arg(QDir::toNativeSeparators(path)));
            return;
        }
    }
    // mid() passes a shorter list whole and bounds a longer one to its first 16, whatever the
    // selection holds. The outcome arrives later through the signals connected in the constructor.
    request->send(paths.mid(0, CompareLimit));
}

void PagelensWindow::openPicture(const QModelIndex &index)
{
    const QString path = model->entry(index.row()).path;
    if (!DesktopOpener::open(path))
        showStatus(tr("No program of the desktop shows %1.").arg(QDir::toNativeSeparators(path)));
}

bool PagelensWindow::confirmDelete(int count)
{
    // Closing the box without an answer counts as no.
    return QMessageBox::question(this, QStringLiteral("pagelens"),
                                 tr("Move %n picture(s) to the trash?", nullptr, count))
           == QMessageBox::Yes;
}

bool PagelensWindow::deleteSelection()
{
    // Fixed before the question: the dialog runs its own event loop, so the folder may be listed
    // again while it is open, yet the files moved stay those that were counted.
    const QStringList paths = selectedPaths();
    if (paths.isEmpty() || !confirmDelete(paths.size()))
        return false;
    QStringList kept;
    // A file that cannot be moved is noted with its reason and the loop goes on, so part of the
    // selection may go while the rest stays.
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.moveToTrash())
            kept << QFileInfo(path).fileName() + QStringLiteral(": ") + file.errorString();
    }
    // Comes before the message below, since listing may set a status of its own that would replace
    // it.
    folderChanged(); // at once, not when the watcher speaks
    if (!kept.isEmpty())
        showStatus(tr("Not moved to the trash: %1").arg(kept.join(QStringLiteral("; "))));
    // With three chosen and one kept, 2 were moved and 1 < 3 gives true; only when all were kept
    // is it false.
    return kept.size() < paths.size();
}

void PagelensWindow::chooseFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Choose a picture folder"), folder());
    // Empty when the dialog was cancelled; the current folder then stays.
    if (!chosen.isEmpty())
        setFolder(chosen);
}
