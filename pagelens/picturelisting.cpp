/*
 * Finds the pictures of a folder by name, type and readability through QDir, then turns them into
 * entries sorted for display. The name patterns are shared with isPictureName(), so a single name
 * is judged by the same endings as a listing.
 */
#include "picturelisting.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
const char *const Patterns[] = {"*.png", "*.jpg", "*.jpeg", "*.bmp"};
} // namespace

bool PictureListing::isPictureName(const QString &name)
{
    for (const char *pattern : Patterns) {
        // Adding 1 skips the "*": "*.png" tests for ".png", which "Shot.PNG" matches too.
        if (name.endsWith(QLatin1String(pattern + 1), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QVector<PictureEntry> PictureListing::list(const QString &folder)
{
    QStringList patterns;
    for (const char *pattern : Patterns)
        patterns << QLatin1String(pattern);
    QDir dir(folder);
    dir.setNameFilters(patterns); // case-insensitive by default
    // QDir::Files without QDir::System: no FIFOs, sockets or devices.
    const QFileInfoList infos = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::Readable);

    QVector<PictureEntry> entries;
    entries.reserve(infos.size());
    for (const QFileInfo &info : infos) {
        if (!info.isFile())
            continue; // a link to a folder
        entries.append({info.absoluteFilePath(), info.fileName(), info.lastModified(), info.size()});
    }
    // Names that differ only in case compare as equal; with equal times, the stable sort leaves
    // them in QDir's order.
    std::stable_sort(entries.begin(), entries.end(), [](const PictureEntry &a, const PictureEntry &b) {
        if (a.modified != b.modified)
            return a.modified > b.modified;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return entries;
}
