#pragma once

#include <QObject>

class QLabel;
class QPoint;
class WTolvane;

// The viewer from the keyboard and from a presenter's clicker, whichever of the viewer's
// windows is active (the main window or one of its panels); a text field keeps the keys
// it types. Space and Page Up freeze and unfreeze, Ctrl+S saves, Ctrl+Shift+S, F12 and
// Page Down capture, + and - zoom, 0 fits, 1 shows the actual size, R and L turn, M
// mirrors, F flips, B blanks the picture (the annotations stay), Escape leaves full
// screen, F1 shows the list of keys; Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y undo and redo.
// A right click on the picture while no drawing tool is active offers mirror and flip.
// A child of the viewer.
class ViewerKeys : public QObject
{
    Q_OBJECT

public:
    explicit ViewerKeys(WTolvane *viewer);

    // The list of keys shown by F1.
    QLabel *helpOverlay() const { return m_help; }
    static QString keyTable();

private:
    template <typename Receiver>
    void bind(const QStringList &keys, Receiver *receiver, void (Receiver::*action)());
    void mirror();
    void flip();
    void blank();
    void escape();
    void help();
    void contextMenu(const QPoint &at);

    WTolvane *m_viewer;
    QLabel *m_help;
};
