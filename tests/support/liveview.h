#pragma once

// The viewer's live picture under its annotation scene, in a view set up as the viewer's
// window sets its own, on a camera the caller's fake backend provides: for the tests and
// benchmarks of the view's painting. The caller owns the three (the scene deletes an item
// still in it).

#include "annotation/paintwidget.h"
#include "capture/opencvvideoitem.h"
#include "viewer/pgraphicsview.h"

struct LiveViewParts
{
    OpenCVVideoItem *item;
    PaintWidget *scene;
    PGraphicsView *view;
};

inline LiveViewParts makeLiveView(const QSize &frame, const QSize &viewport)
{
    LiveViewParts parts;
    parts.item = new OpenCVVideoItem(CaptureVariant::Viewer);
    parts.scene = new PaintWidget(nullptr, PaintWidget::Viewer);
    parts.view = new PGraphicsView(parts.scene, nullptr);
    parts.item->scene = parts.scene;
    parts.item->startCamera(0, frame.width(), frame.height());
    parts.scene->addItem(parts.item);
    parts.scene->setBackgroundItem(parts.item);
    PGraphicsView *view = parts.view;
    view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::black);
    view->resize(viewport);
    view->show();
    return parts;
}
