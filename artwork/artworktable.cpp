/*
 * Builds the list of pictures to generate, once, on the first call of artworkTable(). Each add
 * function appends its group of entries to a shared TableBuilder, whose methods fix the look. The
 * generator and its contact sheet follow the order of the list. File names must match what the
 * programs load letter for letter, including upper and lower case. Nothing here checks for
 * repeated names: the later entry would overwrite the earlier one's file.
 */
#include "artworktable.h"

// Sizes follow the buttons that show the picture. A picture shared by buttons of
// different sizes is made at the larger one: Qt scales icons down smoothly, never up.
namespace {

// After ButtonFace's margin a 32-pixel face holds a 26-pixel glyph, a 48-pixel one 38 and a
// 24-pixel one 22.
constexpr int ToolSize = 32;    // viewer's left panel, comparison tool bar, pickers, small panels
constexpr int BarSize = 48;     // viewer's bottom bar, optical panel, comparison top bar, launcher
constexpr int PaneSize = 24;    // the comparison panes' button rows
constexpr int NavigatorSize = 160;  // holds the launcher's seven 48-pixel buttons

class TableBuilder
{
public:
    void single(const QString &file, const QString &source, int size, const QString &mark = {})
    {
        entries.append({file, source, ArtworkLook::Normal, size, mark});
    }
    void pressed(const QString &file, const QString &source, int size, const QString &mark = {})
    {
        entries.append({file, source, ArtworkLook::Pressed, size, mark});
    }
    void bare(const QString &file, const QString &source, int size)
    {
        entries.append({file, source, ArtworkLook::Bare, size, {}});
    }
    void cursor(const QString &file, const QString &source, int size)
    {
        entries.append({file, source, ArtworkLook::Cursor, size, {}});
    }
    // A button's two pictures: <stem>_Normal.png and <stem>_Pressed.png.
    void pair(const QString &stem, const QString &source, int size)
    {
        // A stem of "Move" yields Move_Normal.png and Move_Pressed.png from one source; a button
        // whose files break this pattern needs single() and pressed() calls of its own.
        single(stem + "_Normal.png", source, size);
        pressed(stem + "_Pressed.png", source, size);
    }

    QVector<ArtworkEntry> entries;
};

void addDrawingTools(TableBuilder &t)
{
    t.pair("Move", "actions/hand", ToolSize);
    t.pair("PenLine", "actions/draw-line", ToolSize);
    t.pair("PenArrow", "actions/draw-arrow", ToolSize);
    t.pair("PenCurve", "actions/draw-freehand", ToolSize);
    t.pair("PenShape", "actions/draw-rectangle", ToolSize);
    t.pair("Flash", "actions/draw-highlight", ToolSize);
    t.single("Eraser_Normal.png", "actions/draw-eraser", ToolSize);
    // The size text serves as file suffix and as label: "x2" gives Eraser_Normalx2.png with x2 in
    // its corner. ToolIcons expects these six names.
    for (const QString size : {"x1", "x2", "x4"}) {
        t.single("Eraser_Normal" + size + ".png", "actions/draw-eraser", ToolSize, size);
        t.pressed("Eraser_Pressed" + size + ".png", "actions/draw-eraser", ToolSize, size);
    }
    t.pair("Delete", "actions/edit-clear-all", ToolSize);
    // PenDel_Normal.png is also loaded as the remove tool's cursor, so a change here alters that
    // pointer too.
    t.pair("PenDel", "actions/edit-delete", ToolSize);
    t.single("Brush_no.png", "actions/format-fill-color", ToolSize);
    t.pressed("Brush_yes.png", "actions/format-fill-color", ToolSize);
    t.pair("LineWidth", "actions/edit-line-width", ToolSize);
    t.pair("LineType", "actions/object-stroke-style", ToolSize);
    t.pair("Color", "actions/color-management", ToolSize);
    t.pair("Transparent", "actions/edit-opacity", ToolSize);
    t.single("Shape_Normal.png", "actions/shapes", ToolSize);
    t.pair("Save", "actions/document-save", ToolSize);
    t.single("Desktop.png", "places/user-desktop", ToolSize);
    t.pressed("Canvas.png", "actions/document-edit", ToolSize);
    t.cursor("DrawPen.png", "actions/draw-freehand", ToolSize);
    // ToolCursors draws its disc at (24, 24) on this picture, so the size has to stay 48.
    t.bare("AllTransrant.png", "paint:transparent", BarSize);  // eraser cursor base
}

// These entries repeat the line, arrow and curve glyphs of the pen buttons as separate files, in
// the normal look only.
void addShapePicker(TableBuilder &t)
{
    t.single("penLine.png", "actions/draw-line", ToolSize);
    t.single("penArrow.png", "actions/draw-arrow", ToolSize);
    t.single("penCurve.png", "actions/draw-freehand", ToolSize);
    t.single("Rectangle_Normal.png", "actions/draw-rectangle", ToolSize);
    t.single("Triangle_Normal.png", "actions/draw-triangle", ToolSize);
    t.single("Circle_Normal.png", "actions/draw-circle", ToolSize);
}

void addViewerBars(TableBuilder &t)
{
    t.pair("Setting", "actions/configure", BarSize);
    t.pair("ZoomIn", "actions/zoom-in", BarSize);
    // The two names differ in the case of one letter, so pair() with its single stem cannot make
    // them.
    t.single("Zoomout_Normal.png", "actions/zoom-out", BarSize);
    t.pressed("ZoomOut_Pressed.png", "actions/zoom-out", BarSize);
    t.pair("FitFull", "actions/zoom-original", BarSize);
    t.pair("FitBest", "actions/zoom-fit-best", BarSize);
    t.pair("HighSpeed", "actions/speedometer", BarSize);
    t.pair("HighQuality", "actions/draw-star", BarSize);
    t.pair("LeftRotate", "actions/object-rotate-left", BarSize);
    t.pair("RightRotate", "actions/object-rotate-right", BarSize);
    t.pair("ImageCmp", "actions/view-split-left-right", BarSize);
    t.pair("Shoot", "devices/camera-photo", BarSize);
    t.pair("Record_Now", "actions/media-record", BarSize);
    t.pair("Assist", "devices/camera-web", BarSize);
    t.pair("ShutDown", "actions/system-shutdown", BarSize);
    // top-right group; FitScreen_Normal.png is also the secondary camera's fit button
    t.pair("SysMinimize", "actions/window-minimize", ToolSize);
    t.pair("FitScreen", "actions/view-fullscreen", ToolSize);
    // optical zoom: W(ide) and T(ele) as on a camera's zoom rocker
    t.single("Optical_Zoomout.png", "actions/zoom-out", BarSize, "W");
    // Without the mark this would be the same picture as ZoomIn_Normal.png: source, size and look
    // are equal.
    t.single("Optical_Zoomin.png", "actions/zoom-in", BarSize, "T");
    t.single("AF_Active.png", "devices/camera-photo", BarSize, "AF");
}

void addViewerPanels(TableBuilder &t)
{
    t.single("DefaultValue_Normal.png", "actions/edit-reset", ToolSize);
    t.single("ImageSaveDir.png", "actions/document-open-folder", ToolSize);
    t.single("Freeze.png", "actions/media-playback-pause", ToolSize);
    // Pause and play are different glyphs, so this is not a pair(): the second file changes both
    // source and look.
    t.pressed("unFreeze.png", "actions/media-playback-start", ToolSize);
    t.single("exchange.png", "actions/exchange-positions", ToolSize);
}

void addComparison(TableBuilder &t)
{
    // top bar, in the order of the file numbers
    t.single("cmp001.png", "paint:grid-1x1", BarSize);
    // The first digit is the columns: grid-2x1 is two panes side by side, grid-3x2 three columns
    // in two rows.
    t.single("cmp002.png", "paint:grid-2x1", BarSize);
    t.single("cmp003.png", "paint:grid-3x1", BarSize);
    t.single("cmp004.png", "paint:grid-2x2", BarSize);
    t.single("cmp005.png", "actions/link", BarSize);
    t.single("cmp006.png", "actions/window-minimize", ToolSize);
    t.single("cmp007.png", "actions/window-close", ToolSize);
    t.single("cmp008.png", "paint:grid-3x2", BarSize);
    t.single("cmp009.png", "paint:grid-3x3", BarSize);
    t.single("cmp010.png", "paint:grid-4x4", BarSize);
    // each pane's button row
    const char *paneSources[] = {"actions/go-previous",        "actions/go-next",
                                 "actions/object-rotate-left", "actions/object-rotate-right",
                                 "actions/zoom-in",            "actions/zoom-out",
                                 "actions/zoom-fit-best",      "actions/zoom-original",
                                 "actions/list-add"};
    // The position in the list makes the name: go-previous becomes cmpf001.png and list-add
    // cmpf009.png. Inserting a source in the middle would rename those after it, so new ones
    // belong at the end.
    int number = 1;
    for (const char *source : paneSources)
        t.single(QString("cmpf%1.png").arg(number++, 3, 10, QChar('0')), source, PaneSize);
}

void addLauncher(TableBuilder &t)
{
    // Although painted in code, this picture reads theme icons, and one missing icon makes it fail
    // as a whole.
    t.bare("Navigator.png", "paint:navigator", NavigatorSize);
    t.bare("shine.png", "paint:shine", BarSize);
    t.bare("transparent.png", "paint:transparent", BarSize);
}

QVector<ArtworkEntry> buildTable()
{
    TableBuilder t;
    addDrawingTools(t);
    addShapePicker(t);
    addViewerBars(t);
    addViewerPanels(t);
    addComparison(t);
    addLauncher(t);
    return t.entries;
}

}  // namespace

const QVector<ArtworkEntry> &artworkTable()
{
    // A function-local static is built on first use and lives to the end of the program, so
    // callers may keep the reference.
    static const QVector<ArtworkEntry> table = buildTable();
    return table;
}
