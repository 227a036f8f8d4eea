#pragma once

// The control file of the simulated cameras' cables (TOLVANE_SIMULATED_UNPLUGGED), written
// as a controlling script should: the names of the cameras whose cable is pulled, one a
// line, into a file beside it that is then renamed over it, so that no reader sees it
// half written.

#include <QFile>
#include <QStringList>

#include <cstdio>

namespace CableFile {

inline bool write(const QString &file, const QStringList &pulled)
{
    QFile next(file + QStringLiteral(".next"));
    if (!next.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    next.write(pulled.join(QLatin1Char('\n')).toUtf8() + '\n');
    next.close();
    return std::rename(QFile::encodeName(next.fileName()).constData(), QFile::encodeName(file).constData()) == 0;
}

} // namespace CableFile
