#pragma once

#include "snapshot/snapshotfile.h"

// Writes a saved comparison as "diff" + date-time + ".png" into a folder, by the rules of
// every snapshot (SnapshotFile): whole or not at all, the folder made when missing, a
// suffix instead of replacing a save of the same second.
class ComparisonSaver
{
public:
    using Result = SnapshotFile::Result;

    static Result save(const QPixmap &picture, const QString &folder, const QDateTime &when);

    // "<folder>/diff<yyyy-MM-dd-hh-mm-ss>.png", or with "-2", "-3" … before ".png" when
    // that name is taken.
    static QString freePath(const QString &folder, const QDateTime &when);
};
