/*
 * Turns each control call into one UVCIOC_CTRL_QUERY request on an open video node. All transfers
 * pass through query(), which fails once the descriptor is closed. The object owns that descriptor
 * from open() until close() or destruction.
 */
#include "uvcextensionunit.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace uvcxu {

namespace {
// The probe asks about the control that announces every transfer.
const quint8 AnnounceSelector = 1;
} // namespace

std::unique_ptr<UvcExtensionUnit> UvcExtensionUnit::open(const QString &node, quint8 unitId)
{
    const int fd = ::open(QFile::encodeName(node).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<UvcExtensionUnit>(new UvcExtensionUnit(fd, unitId));
}

UvcExtensionUnit::UvcExtensionUnit(int fd, quint8 unitId)
    : m_fd(fd)
    , m_unitId(unitId)
{
}

UvcExtensionUnit::~UvcExtensionUnit()
{
    close();
}

void UvcExtensionUnit::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // The -1 makes a second close harmless, as when the destructor follows an explicit close().
    m_fd = -1;
}

bool UvcExtensionUnit::query(quint8 selector, quint8 request, quint8 *data, quint16 size)
{
    if (m_fd < 0)
        return false;
    uvc_xu_control_query q = {};
    q.unit = m_unitId;
    q.selector = selector;
    q.query = request;
    q.size = size;
    q.data = data;
    int r;
    // A signal can interrupt the ioctl; the same request is then sent again.
    do {
        r = ::ioctl(m_fd, UVCIOC_CTRL_QUERY, &q);
    } while (r < 0 && errno == EINTR);
    return r == 0;
}

bool UvcExtensionUnit::probe(bool *present)
{
    quint8 info = 0;
    const bool answered = query(AnnounceSelector, UVC_GET_INFO, &info, 1);
    *present = answered;
    // A refused request still answers the question, with not present; only a closed unit makes the
    // probe itself fail.
    return m_fd >= 0;
}

bool UvcExtensionUnit::controlLength(quint8 selector, int *length)
{
    // GET_LEN answers two bytes, least significant first.
    quint8 answer[2] = {};
    // A length of 131 arrives as 0x83, 0x00.
    if (!query(selector, UVC_GET_LEN, answer, sizeof answer))
        return false;
    *length = answer[0] | (answer[1] << 8);
    return true;
}

bool UvcExtensionUnit::setControl(quint8 selector, const QByteArray &bytes)
{
    // The driver's size field has 16 bits: 65536 would wrap to 0.
    if (bytes.isEmpty() || bytes.size() > 0xFFFF)
        return false;
    // The query takes a writable pointer, so it gets a copy and the caller's bytes stay untouched.
    QByteArray buffer = bytes;
    return query(selector, UVC_SET_CUR, reinterpret_cast<quint8 *>(buffer.data()), quint16(buffer.size()));
}

bool UvcExtensionUnit::getControl(quint8 selector, int length, QByteArray *out)
{
    if (length <= 0 || length > 0xFFFF)
        return false;
    // The buffer must have its full size before the driver writes into it.
    out->fill(0, length);
    return query(selector, UVC_GET_CUR, reinterpret_cast<quint8 *>(out->data()), quint16(length));
}

} // namespace uvcxu
