/*
 * Chooses the picture folder from the viewer's stored setting, looked up afresh at each call.
 */
#include "picturefolder.h"

#include "shared/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString PictureFolder::path()
{
    const QSettings settings(QString::fromLatin1(SettingsStore::Organisation),
                             QString::fromLatin1(SettingsStore::ViewerApplication));
    const QString chosen = settings.value(QString::fromLatin1(SettingsStore::ImageDirKey)).toString();
    // A folder deleted since it was chosen fails isDir(), so the fallback applies.
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
        return chosen;
    return QDir::currentPath() + QStringLiteral("/picture");
}
