#pragma once

#include "unnamedfile.h"

#include <QDateTime>
#include <QPixmap>
#include <QString>

// Writes a snapshot as prefix + date-time + ".png" into a folder. The file appears whole
// or not at all, even when the program is killed while writing (UnnamedFile); the folder
// is made when missing; a second snapshot within the same second gets a suffix instead of
// replacing the first. Its thumbnail goes into the desktop's thumbnail cache as it is
// saved (ThumbnailCache). Paths stay Unicode text throughout.
class SnapshotFile
{
public:
    struct Result
    {
        bool ok = false;
        QString path;  // the file written, or the one that could not be written
        QString error; // why not, for the user
    };

    // `form` is for tests of folders whose filesystem has no unnamed files.
    static Result save(const QPixmap &picture, const QString &folder, const QString &prefix,
                       const QDateTime &when, UnnamedFile::Form form = UnnamedFile::Automatic);

    // "<folder>/<prefix><yyyy-MM-dd-hh-mm-ss><suffix>", or with "-2", "-3" … before the
    // suffix when that name is taken.
    static QString freePath(const QString &folder, const QString &prefix, const QDateTime &when,
                            const QString &suffix = QStringLiteral(".png"));

private:
    static void storeThumbnail(const QPixmap &picture, const QString &path);
    // The n-th name freePath considers, counting from 1 (no number).
    static QString candidate(const QString &folder, const QString &prefix, const QDateTime &when,
                             const QString &suffix, int n);
};
