#pragma once

#include <QObject>

class PaintWidget;
class QWidget;

// The keys of an annotation history, wherever the focus is in the window that holds
// `host` (or any window of the program, for an application-wide context): Ctrl+Z undoes
// the last action, Ctrl+Shift+Z and Ctrl+Y redo it. A child of host.
class HistoryKeys : public QObject
{
    Q_OBJECT

public:
    HistoryKeys(PaintWidget *scene, QWidget *host,
                Qt::ShortcutContext context = Qt::WindowShortcut);
};
