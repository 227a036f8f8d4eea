#pragma once

#include "kscontrol.h"

#include <memory>

namespace ks {

// The filters that may carry the bridge's property sets: video-input devices (set A) and
// receiver components (set B). Each is asked for by its position in its category.
class KsBackend
{
public:
    enum Category { VideoInput, Receiver };
    virtual ~KsBackend() = default;
    virtual int filterCount(Category category) = 0;
    // The filter's control; null when it has none.
    virtual std::unique_ptr<KsControl> control(Category category, int index) = 0;
};

} // namespace ks
