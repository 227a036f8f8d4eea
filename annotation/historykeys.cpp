/*
 * Ties three key sequences to the scene's undo and redo through shortcuts that the host widget
 * owns.
 */
#include "historykeys.h"

#include "paintwidget.h"

#include <QShortcut>
#include <QWidget>

HistoryKeys::HistoryKeys(PaintWidget *scene, QWidget *host, Qt::ShortcutContext context)
    : QObject(host)
{
    const auto bind = [&](const char *keys, void (PaintWidget::*action)()) {
        auto *shortcut = new QShortcut(QKeySequence(QLatin1String(keys)), host);
        shortcut->setContext(context);
        // The scene is the connection's context, so destroying it disconnects the lambda before
        // its pointer can dangle.
        connect(shortcut, &QShortcut::activated, scene, [scene, action] { (scene->*action)(); });
    };
    bind("Ctrl+Z", &PaintWidget::undo);
    bind("Ctrl+Shift+Z", &PaintWidget::redo);
    bind("Ctrl+Y", &PaintWidget::redo);
}
