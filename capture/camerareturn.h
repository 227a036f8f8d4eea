#pragma once

#include "ccamerads.h"

#include <QObject>

#include <thread>

// Brings a camera back when it returns: once it is gone (its stream lost, or a reopen
// that failed), each device arrival starts a search on a thread of its own, which finds
// the camera (CameraMatch) and opens and starts it at the size it had; the GUI thread
// then only takes the running device over (CCameraDS::takeOver). Freeze and double size
// are the session's and stay as they were; a picture of the same size keeps the scene
// and its annotations. One search at a time: an arrival during a search starts another
// after it when that one found nothing.
//
// The owner destroys this before the camera: the destructor waits for a search.
class CameraReturn : public QObject
{
    Q_OBJECT

public:
    explicit CameraReturn(CCameraDS &camera, QObject *parent = nullptr);
    ~CameraReturn() override;

    // The camera is gone: look for it now (it may be listed again already) and at every
    // arrival until it is back. The camera's loss while streaming calls it by itself.
    void awaitReturn();
    // The owner closed the camera for good or opens another: stop looking.
    void forget();
    bool awaiting() const { return m_awaiting; }
    bool searching() const { return m_search.joinable(); }

public slots:
    // Something arrived (DeviceWatcher::deviceArrived).
    void deviceArrived();

signals:
    // The camera streams again, at the size it had.
    void cameraBack();

private:
    void search();
    void searched();

    CCameraDS &m_camera;
    std::thread m_search;
    CCameraDS::Handover m_handover; // the search's until searched()
    bool m_awaiting = false;
    bool m_again = false; // an arrival during the search
};
