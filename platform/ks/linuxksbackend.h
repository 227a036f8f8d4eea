#pragma once

#include "ksbackend.h"

namespace ks {

// No Linux driver offers these property sets: no filter, so those transports never answer.
class LinuxKsBackend : public KsBackend
{
public:
    static LinuxKsBackend &instance();
    int filterCount(Category) override { return 0; }
    std::unique_ptr<KsControl> control(Category, int) override { return nullptr; }
};

} // namespace ks
