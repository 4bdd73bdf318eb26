#pragma once

#include <time.h>

namespace BenchClock {

// The thread's processor time spent in Body: other work on a busy machine does not count.
template <class TBody>
double Seconds(TBody&& Body)
{
    timespec Start{}, End{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Start);
    Body();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &End);
    return double(End.tv_sec - Start.tv_sec) + double(End.tv_nsec - Start.tv_nsec) * 1e-9;
}

} // namespace BenchClock
