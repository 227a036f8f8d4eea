#pragma once

#include "hidbackend.h"

namespace hid {

// Several sources as one: their interfaces in order, each path opened by its own source.
// The process default is the machine's hidraw nodes followed by the simulated ones.
class ChainedHidBackend : public HidBackend
{
public:
    explicit ChainedHidBackend(QVector<HidBackend *> sources);
    static ChainedHidBackend &defaultBackend();

    bool interfaces(QVector<HidInterfaceInfo> *out) override;
    std::unique_ptr<HidDevice> open(const QString &path) override;

private:
    QVector<HidBackend *> m_sources; // not owned
};

} // namespace hid
