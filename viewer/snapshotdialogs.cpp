/*
 * Default answers to a snapshot's questions: message boxes that block until the user replies, and
 * the desktop's opener.
 */
#include "snapshotdialogs.h"

#include "platform/desktop/desktopopener.h"

SnapshotDialogs::~SnapshotDialogs() = default;

QMessageBox::StandardButton SnapshotDialogs::confirm(QWidget *parent, const QString &title,
                                                     const QString &text)
{
    // Escape or closing the box counts as No, so a caller need only test for Yes.
    return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No);
}

void SnapshotDialogs::failed(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

void SnapshotDialogs::openFile(const QString &path)
{
    // Not waited for; a desktop without a picture viewer simply shows nothing.
    DesktopOpener::open(path);
}
