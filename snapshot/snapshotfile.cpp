#include "snapshotfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("SnapshotFile", text); }

SnapshotFile::Result failure(const QString &path, const QString &error)
{
    SnapshotFile::Result r;
    r.path = path;
    r.error = error;
    return r;
}
} // namespace

QString SnapshotFile::freePath(const QString &folder, const QString &prefix, const QDateTime &when,
                               const QString &suffix)
{
    const QString stem = folder + QLatin1Char('/') + prefix +
                         when.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    QString path = stem + suffix;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1").arg(n) + suffix;
    return path;
}

SnapshotFile::Result SnapshotFile::save(const QPixmap &picture, const QString &folder,
                                        const QString &prefix, const QDateTime &when)
{
    if (!QDir().mkpath(folder))
        return failure(folder, tr("The folder %1 could not be created.").arg(folder));
    const QString path = freePath(folder, prefix, when);
    if (picture.isNull())
        return failure(path, tr("There is nothing to save: the window has no area."));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(path, file.errorString());
    if (!picture.save(&file, "PNG")) {
        const QString error = file.error() != QFileDevice::NoError
                                  ? file.errorString()
                                  : tr("The picture could not be encoded as PNG.");
        file.cancelWriting();
        return failure(path, error);
    }
    if (!file.commit())
        return failure(path, file.errorString());

    Result ok;
    ok.ok = true;
    ok.path = path;
    return ok;
}
