/*
 * Collects the numbers of a folder's subdirectories named prefix plus digits, in ascending order.
 */
#include "sysfsnodes.h"

#include <QDir>

#include <algorithm>

QVector<int> SysfsNodes::numbered(const QString &classDir, const QString &prefix)
{
    QVector<int> numbers;
    const QStringList entries =
        QDir(classDir).entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        const QStringRef digits = e.midRef(prefix.size());
        // With prefix "video", "video10" gives 10, while "video" and "video1a" are skipped.
        bool ok = !digits.isEmpty();
        for (QChar c : digits)
            ok = ok && c.isDigit();
        if (ok)
            numbers << digits.toInt();
    }
    // Sorted by name, video10 would come before video2.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}
