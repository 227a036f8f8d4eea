#include "qwinscaleosd.h"

#include <QLabel>
#include <QTimer>

QWinScaleOsd::QWinScaleOsd()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(this))
    , m_hideTimer(new QTimer)
{
    resize(110, 42);
    setAttribute(Qt::WA_TranslucentBackground);
    // Shown over the picture, it must not take the focus from the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setGeometry(0, 0, 110, 42);
    QFont font = m_label->font();
    font.setPointSize(30);
    m_label->setFont(font);
    m_label->setTextFormat(Qt::AutoText);
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, Qt::green);
    m_label->setPalette(p);
    m_label->setText(QStringLiteral("X1.0"));

    // Repeating: it keeps hiding the display; restarted by each update.
    m_hideTimer->setInterval(800);
    connect(m_hideTimer, &QTimer::timeout, this, &QWinScaleOsd::onTimeOut);
    m_hideTimer->start();
}

QWinScaleOsd::~QWinScaleOsd()
{
    delete m_hideTimer;
}

void QWinScaleOsd::scaleOSDupdate(qreal xscale)
{
    m_label->setText(QString::asprintf("X%.1f", xscale));
    show();
    m_hideTimer->start();
}

void QWinScaleOsd::onTimeOut()
{
    hide();
}
