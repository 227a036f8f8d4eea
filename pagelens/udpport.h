#pragma once

#include <QtGlobal>

// Whether some program on this machine has a UDP socket bound to a port, read from the
// kernel's socket tables (/proc/net/udp and udp6, this network namespace's). Reading
// never disturbs the owner, as a trial bind could: a bind at the moment the comparison
// program starts would take its port away.
class UdpPort
{
public:
    static bool isBound(quint16 port);
};
