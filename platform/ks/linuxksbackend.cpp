/*
 * Hands out one shared backend, built on the first call.
 */
#include "linuxksbackend.h"

namespace ks {

LinuxKsBackend &LinuxKsBackend::instance()
{
    static LinuxKsBackend backend;
    return backend;
}

} // namespace ks
