#include "snapshotfile.h"

#include "thumbnailcache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// Snapshots of one second beyond this many are refused rather than searched for ever.
const int MaxNames = 10000;
// The picture browser's thumbnails, and any file manager's of that size, come from here.
const QSize ThumbnailBox(256, 256);

QString tr(const char *text) { return QCoreApplication::translate("SnapshotFile", text); }

SnapshotFile::Result failure(const QString &path, const QString &error)
{
    SnapshotFile::Result r;
    r.path = path;
    r.error = error;
    return r;
}
} // namespace

QString SnapshotFile::candidate(const QString &folder, const QString &prefix, const QDateTime &when,
                                const QString &suffix, int n)
{
    const QString stem = folder + QLatin1Char('/') + prefix +
                         when.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    return n == 1 ? stem + suffix : stem + QStringLiteral("-%1").arg(n) + suffix;
}

QString SnapshotFile::freePath(const QString &folder, const QString &prefix, const QDateTime &when,
                               const QString &suffix)
{
    QString path = candidate(folder, prefix, when, suffix, 1);
    // A link to nothing takes a name too.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = candidate(folder, prefix, when, suffix, n);
    return path;
}

// The picture is at hand: its thumbnail costs a small scale and encode now, where a
// browser opening the folder later would have to decode the whole file for it. A
// thumbnail that cannot be stored is no failure of the snapshot.
void SnapshotFile::storeThumbnail(const QPixmap &picture, const QString &path)
{
    const qint64 mtime = QFileInfo(path).lastModified().toSecsSinceEpoch();
    ThumbnailCache(ThumbnailBox).store({path, mtime, picture.toImage()}); // reduced there
}

SnapshotFile::Result SnapshotFile::save(const QPixmap &picture, const QString &folder,
                                        const QString &prefix, const QDateTime &when,
                                        UnnamedFile::Form form)
{
    if (!QDir().mkpath(folder))
        return failure(folder, tr("The folder %1 could not be created.").arg(folder));
    const QString path = freePath(folder, prefix, when);
    if (picture.isNull())
        return failure(path, tr("There is nothing to save: the window has no area."));

    UnnamedFile file(form);
    if (!file.open(folder))
        return failure(path, file.errorString());
    if (!picture.save(file.device(), "PNG")) {
        const QString error = file.device()->error() != QFileDevice::NoError
                                  ? file.device()->errorString()
                                  : tr("The picture could not be encoded as PNG.");
        return failure(path, error);
    }
    // Names are tried in freePath's order: one that was taken after freePath looked at it
    // is passed over, never replaced.
    for (int n = 1; n <= MaxNames; ++n) {
        const QString name = candidate(folder, prefix, when, QStringLiteral(".png"), n);
        switch (file.nameAs(name)) {
        case UnnamedFile::Named: {
            storeThumbnail(picture, name);
            Result ok;
            ok.ok = true;
            ok.path = name;
            return ok;
        }
        case UnnamedFile::Failed:
            return failure(name, file.errorString());
        case UnnamedFile::NameTaken:
            break;
        }
    }
    return failure(path, tr("Every name for this second is taken."));
}
