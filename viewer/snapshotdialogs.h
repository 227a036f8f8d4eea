#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// What a snapshot asks of the user and the desktop, in one place, so tests can answer
// instead of a modal box and watch what would have been opened.
class SnapshotDialogs
{
public:
    virtual ~SnapshotDialogs();

    // The confirmation after a snapshot: a warning-style box with Yes and No.
    virtual QMessageBox::StandardButton confirm(QWidget *parent, const QString &title,
                                                const QString &text);
    // A snapshot that could not be written.
    virtual void failed(QWidget *parent, const QString &title, const QString &text);
    // Shows a written snapshot in the desktop's picture viewer.
    virtual void openFile(const QString &path);
};
