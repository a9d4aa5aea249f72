#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {

class SteadyClock : public Clock {
public:
    int64_t nowMs() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void sleepMs(int ms) override
    {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

Clock* current = nullptr;

} // namespace

Clock& wallClock()
{
    static SteadyClock c;
    return c;
}

Clock& clock()
{
    return current ? *current : wallClock();
}

void setClock(Clock* c)
{
    current = c;
}

} // namespace platform
