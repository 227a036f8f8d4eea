// Build tool: writes every picture of the artwork table into the run folder's images/.
//   artwork-gen --out <images folder> [--sheet <sheet.png>]
#include "artworkpainter.h"
#include "artworktable.h"
#include "contactsheet.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

namespace {

bool writeSheet(const ContactSheet &sheet, const QString &path, QTextStream &err)
{
    if (sheet.render().save(path, "PNG"))
        return true;
    err << "artwork-gen: cannot write " << path << "\n";
    return false;
}

// images/ holds generated pictures only: one no longer in the table goes, so a path
// the code still names cannot pass the tests on a stale file.
void removeStalePictures(const QString &outDir)
{
    QStringList current;
    for (const ArtworkEntry &entry : artworkTable())
        current << entry.file;
    QDir dir(outDir);
    for (const QString &file : dir.entryList({"*.png"}, QDir::Files))
        if (!current.contains(file))
            dir.remove(file);
}

// Writes all pictures, naming every failure; a missing source must fail the build.
int generate(const QString &outDir, const QString &sheetPath)
{
    QTextStream err(stderr);
    if (!QDir().mkpath(outDir)) {
        err << "artwork-gen: cannot create " << outDir << "\n";
        return 1;
    }
    removeStalePictures(outDir);
    ArtworkPainter painter;
    ContactSheet sheet;
    int failures = 0;
    for (const ArtworkEntry &entry : artworkTable()) {
        const QImage picture = painter.paint(entry);
        const QString path = QDir(outDir).filePath(entry.file);
        if (picture.isNull() || !picture.save(path, "PNG")) {
            err << "artwork-gen: " << entry.file << ": "
                << (picture.isNull() ? painter.error() : "cannot write " + path) << "\n";
            ++failures;
            continue;
        }
        sheet.add(entry.file, picture);
    }
    if (!sheetPath.isEmpty() && !writeSheet(sheet, sheetPath, err))
        ++failures;
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    // Fonts and painting need a GUI application, never a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription("Generates the suite's images/ folder.");
    parser.addHelpOption();
    parser.addOption({"out", "Folder the pictures are written to.", "folder"});
    parser.addOption({"sheet", "Also write a contact sheet of all pictures.", "file.png"});
    parser.process(app);
    if (!parser.isSet("out") && !parser.isSet("sheet"))
        parser.showHelp(2);

    const QString outDir = parser.isSet("out") ? parser.value("out") : QDir::temp().filePath("artwork-gen");
    return generate(outDir, parser.value("sheet"));
}
