#pragma once

#include <QImage>
#include <QString>
#include <QVector>

// Every generated picture at its own size with its file name, on the near-black of a
// dark live picture, so a person can check at a glance that all of them read well.
class ContactSheet
{
public:
    void add(const QString &name, const QImage &picture);
    QImage render() const;

private:
    struct Cell {
        QString name;
        QImage picture;
    };
    QVector<Cell> cells;
};
