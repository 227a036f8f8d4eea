/*
 * Turns the path into a file URL for the desktop.
 */
#include "desktopopener.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopOpener::open(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
