#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Everything the comparison window asks of the user or the desktop, in one place, so
// tests can answer instead of a modal dialog and watch what would have been opened.
class CompareDialogs
{
public:
    virtual ~CompareDialogs();

    virtual QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter);
    virtual QMessageBox::StandardButton warning(QWidget *parent, const QString &title,
                                                const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton);
    // Shows a saved file in the desktop's picture viewer.
    virtual void openFile(const QString &path);
};
