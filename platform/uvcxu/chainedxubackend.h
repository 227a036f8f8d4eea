#pragma once

#include "xubackend.h"

namespace uvcxu {

// Several sources as one, in order. The process default is the machine's cameras
// followed by the simulated ones.
class ChainedXuBackend : public XuBackend
{
public:
    explicit ChainedXuBackend(QVector<XuBackend *> sources);
    static ChainedXuBackend &defaultBackend();

    QVector<VideoInputInfo> devices() override;
    std::unique_ptr<ExtensionUnit> open(const VideoInputInfo &device) override;

private:
    QVector<XuBackend *> m_sources; // not owned
};

} // namespace uvcxu
