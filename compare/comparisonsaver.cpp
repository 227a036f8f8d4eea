/*
 * Forwards to SnapshotFile with a fixed prefix, so a name previewed by freePath() and one written
 * by save() follow the same rules.
 */
#include "comparisonsaver.h"

namespace {
const QString Prefix = QStringLiteral("diff");
} // namespace

QString ComparisonSaver::freePath(const QString &folder, const QDateTime &when)
{
    return SnapshotFile::freePath(folder, Prefix, when);
}

ComparisonSaver::Result ComparisonSaver::save(const QPixmap &picture, const QString &folder,
                                              const QDateTime &when)
{
    return SnapshotFile::save(picture, folder, Prefix, when);
}
