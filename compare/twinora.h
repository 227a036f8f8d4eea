#pragma once

#include "folderlistings.h"
#include "panepictureitem.h"

#include <QDir>
#include <QHostAddress>
#include <QPixmap>
#include <QSize>
#include <QWidget>

class CompareDialogs;
class draw_widget;
class PGraphicsView;
class PictureLoader;
class QGraphicsScene;
class QPushButton;
class QUdpSocket;

// The comparison window: sixteen panes, each a view on its own scene with one picture
// item, a folder it pages through and a position in that folder; a top bar choosing how
// many panes are shown (1, 2, 3, 4, 6, 9 or 16) and switching Link; a row of nine
// buttons under every shown pane; the annotation tool bar over the panes; and a UDP
// listener on the loopback address for the activate and picture-set messages.
//
// Pane requests (rotate, zoom, fit, actual size) go out through six numbered signal
// families, member k to view k: to one pane, or to all sixteen while Link is on. The
// numbered slots below only name a pane and a button; the work is shared per pane.
class twinora : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PaneCount = 16;
    static constexpr int PaneButtons = 9;
    static constexpr int TopButtons = 10;

    explicit twinora(QWidget *parent = 0);
    ~twinora() override;

    // Lays out split mode 1 … 7 over the current available desktop area.
    void split_layout(int mode);
    void bringToFront();

    // Seams. The area override stands in for the screen (invalid size: the screen's);
    // the listen port must be set before construction (0: any free port). The dialogs
    // are not owned; null restores the real ones.
    static void setAvailableAreaOverride(const QSize &area);
    static void setListenPort(quint16 port);
    void setDialogs(CompareDialogs *dialogs);
    quint16 boundPort() const;
    QHostAddress boundAddress() const;

    // Read access, pane 0 … 15, button 0 … 8, top-bar button 0 … 9 (btn1 … btn10).
    PGraphicsView *paneView(int pane) const { return views[pane]; }
    QGraphicsScene *paneScene(int pane) const { return scenes[pane]; }
    PanePictureItem *paneItem(int pane) const { return items[pane]; }
    const QPixmap &pixmapOf(int pane) const { return panePixmap[pane]; }
    const QDir &folderOf(int pane) const { return paneFolder[pane]; }
    int indexOf(int pane) const { return paneIndex[pane]; }
    QPushButton *paneButton(int pane, int button) const { return paneButtons[pane][button]; }
    QPushButton *topButton(int index) const { return topBar[index]; }
    draw_widget *toolBar() const { return m_toolBar; }
    bool isLinked() const { return link; }
    // Pictures asked for and not yet shown (they are decoded off the GUI thread).
    bool picturesPending() const;
    // How often a pane folder was read from disk.
    int folderReads() const { return listings.reads(); }

signals:
    void left_rotate1();
    void left_rotate2();
    void left_rotate3();
    void left_rotate4();
    void left_rotate5();
    void left_rotate6();
    void left_rotate7();
    void left_rotate8();
    void left_rotate9();
    void left_rotate10();
    void left_rotate11();
    void left_rotate12();
    void left_rotate13();
    void left_rotate14();
    void left_rotate15();
    void left_rotate16();
    void right_rotate1();
    void right_rotate2();
    void right_rotate3();
    void right_rotate4();
    void right_rotate5();
    void right_rotate6();
    void right_rotate7();
    void right_rotate8();
    void right_rotate9();
    void right_rotate10();
    void right_rotate11();
    void right_rotate12();
    void right_rotate13();
    void right_rotate14();
    void right_rotate15();
    void right_rotate16();
    void scalex1(qreal step);
    void scalex2(qreal step);
    void scalex3(qreal step);
    void scalex4(qreal step);
    void scalex5(qreal step);
    void scalex6(qreal step);
    void scalex7(qreal step);
    void scalex8(qreal step);
    void scalex9(qreal step);
    void scalex10(qreal step);
    void scalex11(qreal step);
    void scalex12(qreal step);
    void scalex13(qreal step);
    void scalex14(qreal step);
    void scalex15(qreal step);
    void scalex16(qreal step);
    void dragx1(qreal dx, qreal dy);
    void dragx2(qreal dx, qreal dy);
    void dragx3(qreal dx, qreal dy);
    void dragx4(qreal dx, qreal dy);
    void dragx5(qreal dx, qreal dy);
    void dragx6(qreal dx, qreal dy);
    void dragx7(qreal dx, qreal dy);
    void dragx8(qreal dx, qreal dy);
    void dragx9(qreal dx, qreal dy);
    void dragx10(qreal dx, qreal dy);
    void dragx11(qreal dx, qreal dy);
    void dragx12(qreal dx, qreal dy);
    void dragx13(qreal dx, qreal dy);
    void dragx14(qreal dx, qreal dy);
    void dragx15(qreal dx, qreal dy);
    void dragx16(qreal dx, qreal dy);
    void fitview1();
    void fitview2();
    void fitview3();
    void fitview4();
    void fitview5();
    void fitview6();
    void fitview7();
    void fitview8();
    void fitview9();
    void fitview10();
    void fitview11();
    void fitview12();
    void fitview13();
    void fitview14();
    void fitview15();
    void fitview16();
    void orginsize1();
    void orginsize2();
    void orginsize3();
    void orginsize4();
    void orginsize5();
    void orginsize6();
    void orginsize7();
    void orginsize8();
    void orginsize9();
    void orginsize10();
    void orginsize11();
    void orginsize12();
    void orginsize13();
    void orginsize14();
    void orginsize15();
    void orginsize16();

public slots:
    // Split buttons "1 Div" … "16 Div" and the Link toggle.
    void btn1_trigged();
    void btn2_trigged();
    void btn3_trigged();
    void btn4_trigged();
    void btn5_trigged();
    void btn8_trigged();
    void btn9_trigged();
    void btn10_trigged();

    // Pane buttons: Preview, Next, Left Rotate, Right Rotate, Zoom In, Zoom Out,
    // Fixed Size, 1:1, Add — pane after pane.
    void a1_trigged(); void a2_trigged(); void a3_trigged(); void a4_trigged(); void a5_trigged(); void a6_trigged(); void a7_trigged(); void a8_trigged(); void a9_trigged();
    void b1_trigged(); void b2_trigged(); void b3_trigged(); void b4_trigged(); void b5_trigged(); void b6_trigged(); void b7_trigged(); void b8_trigged(); void b9_trigged();
    void c1_trigged(); void c2_trigged(); void c3_trigged(); void c4_trigged(); void c5_trigged(); void c6_trigged(); void c7_trigged(); void c8_trigged(); void c9_trigged();
    void d1_trigged(); void d2_trigged(); void d3_trigged(); void d4_trigged(); void d5_trigged(); void d6_trigged(); void d7_trigged(); void d8_trigged(); void d9_trigged();
    void e1_trigged(); void e2_trigged(); void e3_trigged(); void e4_trigged(); void e5_trigged(); void e6_trigged(); void e7_trigged(); void e8_trigged(); void e9_trigged();
    void f1_trigged(); void f2_trigged(); void f3_trigged(); void f4_trigged(); void f5_trigged(); void f6_trigged(); void f7_trigged(); void f8_trigged(); void f9_trigged();
    void f7_1_trigged(); void f7_2_trigged(); void f7_3_trigged(); void f7_4_trigged(); void f7_5_trigged(); void f7_6_trigged(); void f7_7_trigged(); void f7_8_trigged(); void f7_9_trigged();
    void f8_1_trigged(); void f8_2_trigged(); void f8_3_trigged(); void f8_4_trigged(); void f8_5_trigged(); void f8_6_trigged(); void f8_7_trigged(); void f8_8_trigged(); void f8_9_trigged();
    void f9_1_trigged(); void f9_2_trigged(); void f9_3_trigged(); void f9_4_trigged(); void f9_5_trigged(); void f9_6_trigged(); void f9_7_trigged(); void f9_8_trigged(); void f9_9_trigged();
    void f10_1_trigged(); void f10_2_trigged(); void f10_3_trigged(); void f10_4_trigged(); void f10_5_trigged(); void f10_6_trigged(); void f10_7_trigged(); void f10_8_trigged(); void f10_9_trigged();
    void f11_1_trigged(); void f11_2_trigged(); void f11_3_trigged(); void f11_4_trigged(); void f11_5_trigged(); void f11_6_trigged(); void f11_7_trigged(); void f11_8_trigged(); void f11_9_trigged();
    void f12_1_trigged(); void f12_2_trigged(); void f12_3_trigged(); void f12_4_trigged(); void f12_5_trigged(); void f12_6_trigged(); void f12_7_trigged(); void f12_8_trigged(); void f12_9_trigged();
    void f13_1_trigged(); void f13_2_trigged(); void f13_3_trigged(); void f13_4_trigged(); void f13_5_trigged(); void f13_6_trigged(); void f13_7_trigged(); void f13_8_trigged(); void f13_9_trigged();
    void f14_1_trigged(); void f14_2_trigged(); void f14_3_trigged(); void f14_4_trigged(); void f14_5_trigged(); void f14_6_trigged(); void f14_7_trigged(); void f14_8_trigged(); void f14_9_trigged();
    void f15_1_trigged(); void f15_2_trigged(); void f15_3_trigged(); void f15_4_trigged(); void f15_5_trigged(); void f15_6_trigged(); void f15_7_trigged(); void f15_8_trigged(); void f15_9_trigged();
    void f16_1_trigged(); void f16_2_trigged(); void f16_3_trigged(); void f16_4_trigged(); void f16_5_trigged(); void f16_6_trigged(); void f16_7_trigged(); void f16_8_trigged(); void f16_9_trigged();

    // A view's wheel step and drag, reported by view k.
    void wheel1_trigged(qreal step);
    void wheel2_trigged(qreal step);
    void wheel3_trigged(qreal step);
    void wheel4_trigged(qreal step);
    void wheel5_trigged(qreal step);
    void wheel6_trigged(qreal step);
    void wheel7_trigged(qreal step);
    void wheel8_trigged(qreal step);
    void wheel9_trigged(qreal step);
    void wheel10_trigged(qreal step);
    void wheel11_trigged(qreal step);
    void wheel12_trigged(qreal step);
    void wheel13_trigged(qreal step);
    void wheel14_trigged(qreal step);
    void wheel15_trigged(qreal step);
    void wheel16_trigged(qreal step);
    void drag1_trigged(qreal dx, qreal dy);
    void drag2_trigged(qreal dx, qreal dy);
    void drag3_trigged(qreal dx, qreal dy);
    void drag4_trigged(qreal dx, qreal dy);
    void drag5_trigged(qreal dx, qreal dy);
    void drag6_trigged(qreal dx, qreal dy);
    void drag7_trigged(qreal dx, qreal dy);
    void drag8_trigged(qreal dx, qreal dy);
    void drag9_trigged(qreal dx, qreal dy);
    void drag10_trigged(qreal dx, qreal dy);
    void drag11_trigged(qreal dx, qreal dy);
    void drag12_trigged(qreal dx, qreal dy);
    void drag13_trigged(qreal dx, qreal dy);
    void drag14_trigged(qreal dx, qreal dy);
    void drag15_trigged(qreal dx, qreal dy);
    void drag16_trigged(qreal dx, qreal dy);

    // The tool bar's Save: the whole comparison as one PNG in "picture".
    void twinorasave();
    void readPendingDatagrams();

private:
    enum PaneAction { Preview = 1, Next, LeftRotate, RightRotate, ZoomIn, ZoomOut, Fit, OneToOne, Add };

    static QSize availableArea();

    void setUpForm();
    void createPanes();
    void setUpFolders();
    void createTopBar();
    void createPaneButtons();
    void connectViews();
    void connectButtons();
    void createToolBar();
    void listen();

    void selectSplit(int mode);
    void paneButtonClicked(int pane, int action);
    template <typename... Args>
    void request(void (twinora::*const *family)(Args...), int pane, Args... args);
    void passDragOn(int pane, qreal dx, qreal dy);

    void pagePane(int pane, int step);
    void addPicture(int pane);
    int placeInFolder(int pane, const QString &file);
    void showPicture(int pane, const QString &path, bool fit);
    void pictureLoaded(int pane, const QString &path, const QImage &image, const QSize &fullSize);
    void sharpen(int pane);
    void sharpenShownPanes();

    void loadPictureSet(const QString &text);

    PGraphicsView *views[PaneCount];
    QGraphicsScene *scenes[PaneCount];
    PanePictureItem *items[PaneCount];
    QPixmap panePixmap[PaneCount];
    QString panePath[PaneCount];      // the picture last asked for
    QString shownPath[PaneCount];     // the picture shown
    quint64 paneListing[PaneCount];   // version of the listing paneIndex refers to
    bool fitOnArrival[PaneCount];     // the asked-for picture is fitted when it comes
    qreal loadingScale[PaneCount];    // scale of a request in flight, 0 when none is
    FolderListings listings;
    PictureLoader *loader = nullptr;
    QPushButton *topBar[TopButtons];
    QPixmap topIcons[TopButtons];
    QPushButton *paneButtons[PaneCount][PaneButtons];
    QPixmap paneIcons[PaneButtons];
    bool link = false;
    QDir paneFolder[PaneCount];
    int paneIndex[PaneCount];
    draw_widget *m_toolBar = nullptr;
    QUdpSocket *listenSocket = nullptr;
    CompareDialogs *dialogs;
};
