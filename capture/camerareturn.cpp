#include "camerareturn.h"

CameraReturn::CameraReturn(CCameraDS &camera, QObject *parent)
    : QObject(parent)
    , m_camera(camera)
{
    // Reported on the capture worker.
    connect(&camera, &CCameraDS::cameraStopped, this, &CameraReturn::awaitReturn, Qt::QueuedConnection);
}

CameraReturn::~CameraReturn()
{
    if (m_search.joinable())
        m_search.join();
    m_camera.dropHandover(m_handover);
}

void CameraReturn::awaitReturn()
{
    if (m_camera.currentIndex == CCameraDS::NeverOpened)
        return; // nothing to bring back
    m_awaiting = true;
    if (searching())
        m_again = true; // the loss of what the search is starting, or an arrival
    else
        search();
}

void CameraReturn::forget()
{
    m_awaiting = false;
    m_again = false;
}

void CameraReturn::deviceArrived()
{
    if (!m_awaiting)
        return;
    if (searching())
        m_again = true;
    else
        search();
}

void CameraReturn::search()
{
    if (m_camera.isRunning() && !m_camera.deviceLost()) {
        m_awaiting = false; // reopened meanwhile by its owner
        return;
    }
    m_handover = m_camera.beginHandover();
    m_search = std::thread([this] {
        m_camera.bringBack(m_handover);
        // Dropped with this object when it goes first: its destructor joins this thread.
        QMetaObject::invokeMethod(this, &CameraReturn::searched, Qt::QueuedConnection);
    });
}

void CameraReturn::searched()
{
    m_search.join();
    if (m_awaiting && m_camera.takeOver(m_handover) && !m_camera.deviceLost()) {
        m_awaiting = false;
        m_again = false;
        emit cameraBack();
        return;
    }
    m_camera.dropHandover(m_handover); // called off, or nothing found
    if (m_awaiting && m_again) {
        m_again = false;
        search();
    }
}
