#pragma once

#include "channeltransport.h"

#include "platform/ks/ksbackend.h"

#include <memory>

// The bridge over one of the two kernel-streaming property sets of a filter. Each access
// is one or two property calls on one buffer; see the builders of each set for the
// bytes. No register-5 check: the driver reports failed transfers itself.
class PropertySetTransport : public ChannelTransport
{
public:
    explicit PropertySetTransport(std::unique_ptr<ks::KsControl> control);
    ~PropertySetTransport() override;

protected:
    // One call; false unless it succeeded and the buffer kept its size.
    bool call(QByteArray *buffer);

    // The first filter of the category whose transport reads the chip id register.
    template<typename Transport>
    static std::unique_ptr<Transport> discoverIn(ks::KsBackend &backend, ks::KsBackend::Category category);

private:
    std::unique_ptr<ks::KsControl> m_control;
};

template<typename Transport>
std::unique_ptr<Transport> PropertySetTransport::discoverIn(ks::KsBackend &backend,
                                                             ks::KsBackend::Category category)
{
    const int n = backend.filterCount(category);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<ks::KsControl> control = backend.control(category, i);
        if (!control)
            continue;
        auto transport = std::make_unique<Transport>(std::move(control));
        RegisterCommand probe;
        probe.reg = ChipIdRegister;
        probe.length = 1;
        if (transport->readRegister(&probe))
            return transport;
    }
    return nullptr;
}
