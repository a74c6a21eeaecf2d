#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kelvo::testing
{
/** The UI's garbage collector: frees what it is handed on its own thread, as the runtime's
    finalizers do, until it is destroyed with everything handed over freed. */
class Collector
{
public:
    Collector() : thread ([this] { run(); }) {}

    ~Collector()
    {
        {
            std::scoped_lock lock (mutex);
            done = true;
        }
        wake.notify_one();
        thread.join();
    }

    void hand (std::function<void()> free)
    {
        {
            std::scoped_lock lock (mutex);
            frees.push_back (std::move (free));
        }
        wake.notify_one();
    }

private:
    void run()
    {
        std::unique_lock lock (mutex);
        for (;;)
        {
            wake.wait (lock, [this] { return done || ! frees.empty(); });
            if (frees.empty())
                return;
            auto free = std::move (frees.front());
            frees.pop_front();
            lock.unlock();
            free();
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> frees;
    bool done = false;
    std::thread thread;
};
} // namespace kelvo::testing
