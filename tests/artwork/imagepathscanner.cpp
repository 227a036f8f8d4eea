/*
 * Pulls picture paths out of C++ text in two passes: one pattern walks comments, character
 * literals and string literals, and a second searches the contents of the string literals alone.
 * pathsIn returns the bare paths, while scanTree walks a folder, filters files by relative name
 * and has scanFile turn each match's offset into a file and line.
 */
#include "imagepathscanner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

// One token at a time: a comment, a character literal or a string literal (group 1).
const QRegularExpression &tokenPattern()
{
    static const QRegularExpression pattern(R"re(//[^\n]*|/\*.*?\*/|'(?:[^'\\\n]|\\.)*'|"((?:[^"\\\n]|\\.)*)")re",
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

const QRegularExpression &picturePattern()
{
    static const QRegularExpression pattern(R"((?:\./)?(images/[\w%.\-/]*\.png))");
    return pattern;
}

struct Found {
    QString path;
    int offset;
};

QVector<Found> findPaths(const QString &text)
{
    QVector<Found> found;
    QRegularExpressionMatchIterator tokens = tokenPattern().globalMatch(text);
    while (tokens.hasNext()) {
        const QRegularExpressionMatch token = tokens.next();
        // Group 1 takes part only in the string alternative, so a start of -1 marks a comment or
        // character literal. An empty string has a start and just yields no path.
        if (token.capturedStart(1) < 0)
            continue;
        QRegularExpressionMatchIterator paths = picturePattern().globalMatch(token.captured(1));
        while (paths.hasNext())
            found.append({paths.next().captured(1), token.capturedStart()});
    }
    return found;
}

bool isScanned(const QString &relativeName)
{
    // Anchored at the start, so only top-level folders are skipped: build-x/a.cpp is left out,
    // viewer/tests/a.cpp is scanned.
    static const QRegularExpression skipped(R"(^(artwork|tests|build[^/]*|\.[^/]*)/)");
    return !skipped.match(relativeName).hasMatch();
}

}  // namespace

QStringList ImagePathScanner::pathsIn(const QString &text)
{
    QStringList paths;
    for (const Found &f : findPaths(text))
        paths << f.path;
    return paths;
}

QVector<ImagePathScanner::Use> ImagePathScanner::scanTree(const QString &root)
{
    QVector<Use> uses;
    const QDir rootDir(root);
    QDirIterator files(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relativeName = rootDir.relativeFilePath(path);
        if (isScanned(relativeName))
            uses += scanFile(path, relativeName);
    }
    return uses;
}

QVector<ImagePathScanner::Use> ImagePathScanner::scanFile(const QString &path, const QString &relativeName)
{
    QFile file(path);
    // An unreadable file becomes a Use with an empty path, which pictureExists rejects, so it
    // fails the test instead of going unnoticed.
    if (!file.open(QIODevice::ReadOnly))
        return {{QString(), relativeName + ": unreadable"}};
    const QString text = QString::fromUtf8(file.readAll());
    QVector<Use> uses;
    for (const Found &f : findPaths(text)) {
        const int line = text.leftRef(f.offset).count('\n') + 1;
        uses.append({f.path, QString("%1:%2").arg(relativeName).arg(line)});
    }
    return uses;
}
