/*
 * Ties keys and the picture's right click to the viewer's actions. Most keys call the same slots
 * as the buttons; mirror, flip and blank read the live item's present state and set the opposite,
 * so they keep no state of their own. The key list is a label over the picture, built once from
 * the table above the class and only shown or hidden afterwards.
 */
#include "viewerkeys.h"

#include "pgraphicsview.h"
#include "qwinsetting.h"
#include "wtolvane.h"

#include "annotation/historykeys.h"
#include "annotation/paintwidget.h"
#include "capture/opencvvideoitem.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

namespace {
// Key, what it does: the list F1 shows and the README repeats.
const char *const KeyRows[][2] = {
    {"Space, Page Up", "Freeze / unfreeze the picture"},
    {"Ctrl+S", "Save"},
    {"Ctrl+Shift+S, F12, Page Down", "Capture"},
    {"+ / -", "Zoom in / out"},
    {"0", "Fix Size (fit to the screen)"},
    {"1", "Full Size"},
    {"R / L", "Turn right / left by 90"},
    {"M", "Mirror left-right"},
    {"F", "Flip top-bottom"},
    {"B", "Blank the picture / show it again"},
    {"Ctrl+Z", "Undo"},
    {"Ctrl+Shift+Z, Ctrl+Y", "Redo"},
    {"Escape", "Leave full screen"},
    {"F1", "Show / hide this list"},
};
} // namespace

// Uses the viewer's setting panel, annotation scene and view, so the viewer must have made all
// three before it creates this object.
ViewerKeys::ViewerKeys(WTolvane *viewer)
    : QObject(viewer)
    , m_viewer(viewer)
    , m_help(new QLabel(viewer))
{
    // The buttons' own slots; the switches that have no button are this object's.
    bind({"Space", "PgUp"}, viewer->settingPanel(), &QWinSetting::freeze_ctl);
    bind({"Ctrl+S"}, viewer, &WTolvane::ViewSaveTriggered);
    bind({"Ctrl+Shift+S", "F12", "PgDown"}, viewer, &WTolvane::SceneSaveTriggered);
    // Three spellings for one action, since on many keyboards the plus sign is typed with Shift on
    // the key that gives "=".
    bind({"+", "=", "Shift++"}, viewer, &WTolvane::zoomIn);
    bind({"-"}, viewer, &WTolvane::zoomOut);
    bind({"0"}, viewer, &WTolvane::FitBestView);
    bind({"1"}, viewer, &WTolvane::FitFullView);
    bind({"R"}, viewer, &WTolvane::rotateRight);
    bind({"L"}, viewer, &WTolvane::rotateLeft);
    bind({"M"}, this, &ViewerKeys::mirror);
    bind({"F"}, this, &ViewerKeys::flip);
    bind({"B"}, this, &ViewerKeys::blank);
    bind({"Esc"}, this, &ViewerKeys::escape);
    bind({"F1"}, this, &ViewerKeys::help);
    new HistoryKeys(viewer->annotationScene(), viewer, Qt::ApplicationShortcut);

    m_help->setText(keyTable());
    m_help->setTextFormat(Qt::RichText);
    m_help->setStyleSheet(QStringLiteral(
        "background: rgba(0, 0, 0, 230); color: white; padding: 16px; font-size: 14pt;"));
    // Clicks go through the list to the picture beneath it.
    m_help->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_help->hide();

    PGraphicsView *view = viewer->graphicsView();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &ViewerKeys::contextMenu);
}

// The second column is inserted unescaped, so its texts must not contain characters that mean
// something in HTML.
QString ViewerKeys::keyTable()
{
    QString rows;
    for (const auto &row : KeyRows)
        rows += QStringLiteral("<tr><td><b>%1</b></td><td>&nbsp;&nbsp;%2</td></tr>")
                    .arg(QString::fromLatin1(row[0]).toHtmlEscaped(), QLatin1String(row[1]));
    return QStringLiteral("<table>") + rows + QStringLiteral("</table>");
}

// One shortcut per key, all leading to the same action. The receiver's type and the slot's class
// are one template parameter, so they must match exactly.
template <typename Receiver>
void ViewerKeys::bind(const QStringList &keys, Receiver *receiver, void (Receiver::*action)())
{
    for (const QString &key : keys) {
        // Any of the viewer's windows: its panels are tool windows of the main window.
        auto *shortcut = new QShortcut(QKeySequence(key), m_viewer);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, receiver, action);
    }
}

void ViewerKeys::mirror()
{
    OpenCVVideoItem *item = m_viewer->liveItem();
    item->setMirrored(!item->mirrored());
}

void ViewerKeys::flip()
{
    OpenCVVideoItem *item = m_viewer->liveItem();
    item->setFlipped(!item->flipped());
}

void ViewerKeys::blank()
{
    OpenCVVideoItem *item = m_viewer->liveItem();
    item->setBlanked(!item->blanked());
}

// One thing per press: with the list open in full screen, the first Escape closes the list and the
// second leaves full screen.
void ViewerKeys::escape()
{
    if (m_help->isVisible())
        m_help->hide();
    else if (m_viewer->isFullScreenMode())
        m_viewer->Full_Screen_trigged();
}

void ViewerKeys::help()
{
    if (m_help->isVisible()) {
        m_help->hide();
        return;
    }
    // Sized first, because centring uses the label's own rectangle: a 600x400 list over a
    // 1920x1080 view at the origin goes to (660, 340).
    m_help->adjustSize();
    const QRect area = m_viewer->graphicsView()->geometry();
    m_help->move(area.center() - m_help->rect().center());
    m_help->raise();
    m_help->show();
}

void ViewerKeys::contextMenu(const QPoint &at)
{
    // A drawing tool uses the right button's press for nothing else; leave it alone.
    if (m_viewer->annotationScene()->drawEnabled)
        return;
    OpenCVVideoItem *item = m_viewer->liveItem();
    QMenu menu;
    QAction *mirrorEntry = menu.addAction(QStringLiteral("Mirror left-right"));
    mirrorEntry->setCheckable(true);
    mirrorEntry->setChecked(item->mirrored());
    QAction *flipEntry = menu.addAction(QStringLiteral("Flip top-bottom"));
    flipEntry->setCheckable(true);
    flipEntry->setChecked(item->flipped());
    // Blocks until the menu closes and gives null when nothing was chosen, which matches neither
    // entry. The position comes in viewport coordinates.
    QAction *chosen = menu.exec(m_viewer->graphicsView()->viewport()->mapToGlobal(at));
    if (chosen == mirrorEntry)
        mirror();
    else if (chosen == flipEntry)
        flip();
}
