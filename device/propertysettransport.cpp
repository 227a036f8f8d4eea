/*
 * Sends buffers through the owned control, noting the size beforehand because the call works on
 * the buffer in place.
 */
#include "propertysettransport.h"

PropertySetTransport::PropertySetTransport(std::unique_ptr<ks::KsControl> control)
    : m_control(std::move(control))
{
}

PropertySetTransport::~PropertySetTransport() = default;

bool PropertySetTransport::call(QByteArray *buffer)
{
    const int size = buffer->size();
    return m_control->property(buffer) && buffer->size() == size;
}
