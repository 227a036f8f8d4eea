#pragma once

// The 12-megapixel pictures the picture browser's benchmarks decode: a printed page as
// the document camera sees it, a busy photograph-like picture (more detail, so more
// entropy decoding), the photograph as a camera writes it (with an EXIF thumbnail), and
// a plain picture for the folder's filler. Made with Qt's JPEG writer at quality 85, as
// the suite's own snapshots are.

#include "exifjpeg.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

class BenchPictures
{
public:
    static constexpr QSize Picture{4000, 3000}; // 12 megapixels

    static QByteArray encode(const QImage &image) { return ExifJpeg::encode(image, 85); }

    // A printed page under the camera: paper, lines of text, a grey figure.
    static QByteArray pageJpeg(int seed)
    {
        QImage image(Picture, QImage::Format_RGB32);
        image.fill(QColor(246, 244, 238));
        QPainter p(&image);
        QRandomGenerator random(quint32(seed + 1));
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(56);
        p.setFont(font);
        p.setPen(QColor(30, 30, 35));
        const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog 0123456789 ");
        for (int line = 0; line < 38; ++line) {
            const int y = 260 + line * 72;
            if (line % 12 == 11)
                continue; // a paragraph break
            QString text;
            while (text.size() < 110)
                text += words.mid(random.bounded(words.size() / 2), 12);
            p.drawText(300, y, text.left(100 + random.bounded(10)));
        }
        p.fillRect(2600, 400 + seed % 7 * 100, 1000, 700, QColor(180, 180, 190));
        p.end();
        return encode(image);
    }

    // Gradients, shapes and fine lines: enough detail that decoding costs what a busy
    // photograph's does.
    static QImage photo(int seed)
    {
        QImage image(Picture, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient sky(0, 0, Picture.width(), Picture.height());
        sky.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 120, 240));
        sky.setColorAt(1, QColor::fromHsv((seed * 37 + 140) % 360, 200, 90));
        p.fillRect(image.rect(), sky);
        QRandomGenerator random(quint32(seed + 1));
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 400; ++i) {
            p.setPen(QPen(QColor::fromHsv(random.bounded(360), 180, random.bounded(60, 255)), random.bounded(1, 6)));
            p.setBrush(QColor::fromHsv(random.bounded(360), random.bounded(255), random.bounded(255), 120));
            p.drawEllipse(QPoint(random.bounded(Picture.width()), random.bounded(Picture.height())),
                          random.bounded(20, 400), random.bounded(20, 400));
        }
        p.end();
        return image;
    }

    // As a camera writes it: the picture and, in its EXIF block, the same picture at
    // 160 × 120.
    static QByteArray cameraJpeg(const QImage &picture)
    {
        ExifJpeg::Block exif;
        exif.orientation = 1;
        exif.thumbnail = ExifJpeg::encode(picture.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 80);
        return ExifJpeg::withExif(encode(picture), exif);
    }

    static QByteArray plainJpeg()
    {
        QImage image(Picture, QImage::Format_RGB32);
        image.fill(QColor(90, 120, 150));
        QPainter(&image).fillRect(400, 300, 1600, 1200, QColor(200, 180, 120));
        return encode(image);
    }
};
