/*
 * Passes each request straight on to Qt's static dialogs or the desktop opener, keeping no state.
 * The file and message dialogs are modal, so those calls return only after the user has answered;
 * a cancelled file choice comes back as a null string.
 */
#include "comparedialogs.h"

#include "platform/desktop/desktopopener.h"

#include <QFileDialog>

CompareDialogs::~CompareDialogs() = default;

QString CompareDialogs::getOpenFileName(QWidget *parent, const QString &caption,
                                        const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QMessageBox::StandardButton CompareDialogs::warning(QWidget *parent, const QString &title,
                                                    const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::warning(parent, title, text, buttons, defaultButton);
}

void CompareDialogs::openFile(const QString &path)
{
    DesktopOpener::open(path);
}
