#include "comparisonsaver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("ComparisonSaver", text); }

ComparisonSaver::Result failure(const QString &path, const QString &error)
{
    ComparisonSaver::Result r;
    r.path = path;
    r.error = error;
    return r;
}
} // namespace

QString ComparisonSaver::freePath(const QString &folder, const QDateTime &when)
{
    const QString stem = folder + QStringLiteral("/diff") +
                         when.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    QString path = stem + QStringLiteral(".png");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.png").arg(n);
    return path;
}

ComparisonSaver::Result ComparisonSaver::save(const QPixmap &picture, const QString &folder,
                                              const QDateTime &when)
{
    if (!QDir().mkpath(folder))
        return failure(folder, tr("The folder %1 could not be created.").arg(folder));
    const QString path = freePath(folder, when);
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
