#include "linuxsystem.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <unistd.h>

namespace {
// The version the channel's installation step asks for; the kernel driver stands for it.
const unsigned KernelDriverVersion = 0x1000;
} // namespace

LinuxSystem &LinuxSystem::instance()
{
    static LinuxSystem system;
    return system;
}

bool LinuxSystem::elevationType(int *value)
{
    if (value)
        *value = ::geteuid() == 0 ? 2 : 3; // full or limited
    return true;
}

bool LinuxSystem::isElevated(int *value)
{
    if (value)
        *value = ::geteuid() == 0 ? 1 : 0;
    return true;
}

bool LinuxSystem::registeredComponent(unsigned *version)
{
    if (version)
        *version = KernelDriverVersion;
    return true;
}

bool LinuxSystem::fileExists(const QString &path)
{
    return QFileInfo::exists(path);
}

QString LinuxSystem::currentDirectory()
{
    return QDir::currentPath();
}

void LinuxSystem::sleepMs(int ms)
{
    QThread::msleep(ms);
}
