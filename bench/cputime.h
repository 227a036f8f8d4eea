#pragma once

// CPU time in milliseconds: what work costs, whatever else the shared machine is doing
// meanwhile (its wall-clock time waits for a core).

#include <ctime>

// Every thread of the process.
inline double processMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The calling thread.
inline double threadMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
