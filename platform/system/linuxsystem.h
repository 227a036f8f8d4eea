#pragma once

#include "systemseam.h"

// The Linux side: the kernel's UVC driver serves extension units itself, so the
// component always counts as registered (at the version the channel asks for) and the
// registration and installer steps are never needed; they do nothing here.
class LinuxSystem : public SystemSeam
{
public:
    static LinuxSystem &instance();

    bool isVistaOrLater() override { return true; }
    bool elevationType(int *value) override;
    bool isElevated(int *value) override;
    bool registeredComponent(unsigned *version) override;
    bool fileExists(const QString &path) override;
    void registerComponentInProcess(const QString &) override {}
    bool startElevated(const QString &) override { return false; }
    QString currentDirectory() override;
    void sleepMs(int ms) override;
};
