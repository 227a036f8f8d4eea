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

ViewerKeys::ViewerKeys(WTolvane *viewer)
    : QObject(viewer)
    , m_viewer(viewer)
    , m_help(new QLabel(viewer))
{
    bind({"Space", "PgUp"}, &ViewerKeys::freeze);
    bind({"Ctrl+S"}, &ViewerKeys::save);
    bind({"Ctrl+Shift+S", "F12", "PgDown"}, &ViewerKeys::capture);
    bind({"+", "=", "Shift++"}, &ViewerKeys::zoomIn);
    bind({"-"}, &ViewerKeys::zoomOut);
    bind({"0"}, &ViewerKeys::fit);
    bind({"1"}, &ViewerKeys::actualSize);
    bind({"R"}, &ViewerKeys::turnRight);
    bind({"L"}, &ViewerKeys::turnLeft);
    bind({"M"}, &ViewerKeys::mirror);
    bind({"F"}, &ViewerKeys::flip);
    bind({"B"}, &ViewerKeys::blank);
    bind({"Esc"}, &ViewerKeys::escape);
    bind({"F1"}, &ViewerKeys::help);
    new HistoryKeys(viewer->annotationScene(), viewer, Qt::ApplicationShortcut);

    m_help->setText(keyTable());
    m_help->setTextFormat(Qt::RichText);
    m_help->setStyleSheet(QStringLiteral(
        "background: rgba(0, 0, 0, 230); color: white; padding: 16px; font-size: 14pt;"));
    m_help->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_help->hide();

    PGraphicsView *view = viewer->graphicsView();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &ViewerKeys::contextMenu);
}

QString ViewerKeys::keyTable()
{
    QString rows;
    for (const auto &row : KeyRows)
        rows += QStringLiteral("<tr><td><b>%1</b></td><td>&nbsp;&nbsp;%2</td></tr>")
                    .arg(QString::fromLatin1(row[0]).toHtmlEscaped(), QLatin1String(row[1]));
    return QStringLiteral("<table>") + rows + QStringLiteral("</table>");
}

void ViewerKeys::bind(const QStringList &keys, void (ViewerKeys::*action)())
{
    for (const QString &key : keys) {
        // Any of the viewer's windows: its panels are tool windows of the main window.
        auto *shortcut = new QShortcut(QKeySequence(key), m_viewer);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    }
}

void ViewerKeys::freeze()
{
    m_viewer->settingPanel()->freeze_ctl();
}

void ViewerKeys::save()
{
    m_viewer->ViewSaveTriggered();
}

void ViewerKeys::capture()
{
    m_viewer->SceneSaveTriggered();
}

void ViewerKeys::zoomIn()
{
    m_viewer->zoomIn();
}

void ViewerKeys::zoomOut()
{
    m_viewer->zoomOut();
}

void ViewerKeys::fit()
{
    m_viewer->FitBestView();
}

void ViewerKeys::actualSize()
{
    m_viewer->FitFullView();
}

void ViewerKeys::turnRight()
{
    m_viewer->rotateRight();
}

void ViewerKeys::turnLeft()
{
    m_viewer->rotateLeft();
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
    QAction *chosen = menu.exec(m_viewer->graphicsView()->viewport()->mapToGlobal(at));
    if (chosen == mirrorEntry)
        mirror();
    else if (chosen == flipEntry)
        flip();
}
