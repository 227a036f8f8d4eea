#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Finds the picture paths ("images/....png") that source code names in string literals.
class ImagePathScanner
{
public:
    struct Use {
        QString path;   // normalised: "images/x.png", never "./images/x.png"
        QString where;  // "viewer/wtolvane.cpp:120"
    };

    // The picture paths in the string literals of one text, in order. Comments and
    // character literals are skipped so a quote inside them cannot derail the scan.
    static QStringList pathsIn(const QString &text);

    // Every use in the *.cpp and *.h files under root, except in artwork/, tests/ and build*/.
    static QVector<Use> scanTree(const QString &root);

private:
    static QVector<Use> scanFile(const QString &path, const QString &relativeName);
};
