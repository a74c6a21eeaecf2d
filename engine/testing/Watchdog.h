#pragma once

// Ends the test program when a call that must finish quickly does not: a parser that loops
// would otherwise hang the whole suite instead of failing one test.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace kelvo::testing
{
/** While it lives, a thread waits for `limit`; if it is still alive then, the program exits
    with a message naming `what`. The work itself stays on the caller's thread. */
class Watchdog
{
public:
    Watchdog (const char* what, std::chrono::milliseconds limit)
        : thread ([this, what, limit] {
              std::unique_lock lock (mutex);
              if (! finished.wait_for (lock, limit, [this] { return done; }))
              {
                  std::fprintf (stderr, "Watchdog: %s did not finish within %lld ms\n", what, static_cast<long long> (limit.count()));
                  std::fflush (stderr);
                  std::_Exit (EXIT_FAILURE);
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            const std::scoped_lock lock (mutex);
            done = true;
        }
        finished.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};
} // namespace kelvo::testing
