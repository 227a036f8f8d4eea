// A second process for the tests of saves killed half-way: saves a large picture of noise
// as the viewer's snapshot or as the comparison tool's save, then ends. It prints
// "saving" just before the save begins and "saved <path>" when it has ended.
//
//   picturesaver snapshot|comparison automatic|hidden <folder> <width> <height> <seed>
//
// The hidden form (a folder without unnamed files) is for the snapshot only: the
// comparison's save has no choice of form.

#include "compare/comparisonsaver.h"
#include "noisepicture.h"
#include "snapshot/snapshotfile.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: picturesaver snapshot|comparison automatic|hidden "
                             "<folder> <width> <height> <seed>\n");
        return 2;
    }
    const bool comparison = args.at(1) == QLatin1String("comparison");
    const UnnamedFile::Form form =
        args.at(2) == QLatin1String("hidden") ? UnnamedFile::Hidden : UnnamedFile::Automatic;
    const QString folder = args.at(3);
    const QSize size(args.at(4).toInt(), args.at(5).toInt());
    const QPixmap picture = QPixmap::fromImage(noisePicture(size, args.at(6).toUInt()));
    // One moment for every save: the names follow from it alone.
    const QDateTime when(QDate(2014, 5, 6), QTime(10, 11, 12));

    std::printf("saving\n");
    std::fflush(stdout);
    const SnapshotFile::Result saved = comparison
                                           ? ComparisonSaver::save(picture, folder, when)
                                           : SnapshotFile::save(picture, folder, "shot", when, form);
    std::printf("saved %s\n", saved.ok ? qPrintable(saved.path) : qPrintable(saved.error));
    std::fflush(stdout);
    return saved.ok ? 0 : 1;
}
