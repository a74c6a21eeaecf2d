/*
 * Checks a worker thread that takes messages of one variant type and sends answers of another back
 * to the GUI thread. A test sends to a Squarer, whose message handler computes on the worker's
 * thread and puts answers in an outbox; the answer handler then fills plain vectors on the GUI
 * thread while the test pumps the event loop. Stopping is tried in three ways: on one worker, on
 * all of them at once, and by the application's quit.
 */
#include "toolkit/Worker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
bool processEventsUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (! condition() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents (QEventLoop::AllEvents, 5);
    return condition();
}

struct Square
{
    // The name that appears in the "Unsupported message type" line when a handler turns the
    // message down.
    static constexpr std::string_view typeName = "Square";
    int value = 0;
};
struct Unknown
{
    static constexpr std::string_view typeName = "Unknown";
};
struct Slow
{
    static constexpr std::string_view typeName = "Slow";
};
using ToWorker = std::variant<Square, Unknown, Slow>;

struct Squared
{
    static constexpr std::string_view typeName = "Squared";
    int value = 0;
    // The thread that did the squaring, carried along so that the receiving side can compare it
    // with its own.
    std::thread::id thread;
};
struct Stray
{
    static constexpr std::string_view typeName = "Stray";
};
using ToUi = std::variant<Squared, Stray>;

using TestWorker = toolkit::Worker<ToWorker, ToUi>;

// A worker that squares numbers, answers an Unknown with a Stray the UI does not take, and
// spends a Slow message in steps until it is stopped.
struct Squarer
{
    // The two vectors are used only on the GUI thread and need no lock, while the two atomics
    // below are written by the worker's thread and read by the tests.
    std::vector<int> answers;
    std::vector<std::thread::id> answerThreads;
    std::atomic<int> slowSteps { 0 };
    std::atomic<bool> slowStarted { false };
    // Written on the worker's thread before the first message is handled, so a test may read both
    // names once an answer has arrived.
    std::string startName;
    std::string startObjectName;
    // Declared last, so it is made after the members that its handlers use and destroyed before
    // them.
    TestWorker worker;

    // The handlers are, in order, for the thread's start, for a message and for an answer. The
    // first two run on the worker's thread and the last on the GUI thread. Returning false marks
    // the message as unsupported, which is then logged.
    explicit Squarer (std::string name = "squarer")
        : worker (std::move (name), TestWorker::Handlers {
              [this] (TestWorker::Outbox&) {
                  // Linux keeps at most 16 bytes for a thread name with its final zero, so this
                  // buffer is ample; zeroed, it reads as an empty name if the call fails.
                  char osName[64] = {};
                  pthread_getname_np (pthread_self(), osName, sizeof (osName));
                  startName = osName;
                  startObjectName = QThread::currentThread()->objectName().toStdString();
              },
              [this] (const ToWorker& message, TestWorker::Outbox& outbox) {
                  if (auto* square = std::get_if<Square> (&message))
                  {
                      outbox.send (Squared { square->value * square->value, std::this_thread::get_id() });
                      return true;
                  }
                  if (std::holds_alternative<Slow> (message))
                  {
                      // Lets a test wait until the handler has surely begun before it stops the
                      // worker.
                      slowStarted = true;
                      // A running message is not broken off from outside: the handler has to ask
                      // whether it should stop, here about once a millisecond.
                      while (! outbox.stopping())
                      {
                          ++slowSteps;
                          std::this_thread::sleep_for (std::chrono::milliseconds (1));
                      }
                      // Sent only after the stop was asked for, so it must not be delivered. No
                      // square is -1, so it could not be taken for a real answer.
                      outbox.send (Squared { -1, {} });
                      return true;
                  }
                  // An Unknown gets here. Its Stray answer is turned down by the GUI side in its
                  // turn, so one message brings out both log lines.
                  outbox.send (Stray {});
                  return false;
              },
              [this] (const ToUi& answer) {
                  auto* squared = std::get_if<Squared> (&answer);
                  if (squared == nullptr)
                      return false;
                  answers.push_back (squared->value);
                  answerThreads.push_back (squared->thread);
                  EXPECT_EQ (QThread::currentThread(), QCoreApplication::instance()->thread());
                  return true;
              } })
    {
    }
};
} // namespace

TEST (Worker, AnswersArriveOnTheGuiThreadInSendingOrder)
{
    Squarer squarer;
    for (int i = 1; i <= 5; ++i)
        squarer.worker.send (Square { i });

    ASSERT_TRUE (processEventsUntil ([&] { return squarer.answers.size() == 5; }));
    EXPECT_EQ (squarer.answers, (std::vector<int> { 1, 4, 9, 16, 25 }));
    for (auto thread : squarer.answerThreads)
        EXPECT_NE (thread, std::this_thread::get_id()) << "the handler ran on the GUI thread";
    EXPECT_TRUE (squarer.worker.isRunning());
}

TEST (Worker, TheOsNameIsCutTo15BytesAndTheObjectNameKeepsItWhole)
{
    Squarer squarer ("music-library-refresh-helper");
    // The answer to this message is the sign that the start handler has run and the names can be
    // read.
    squarer.worker.send (Square { 2 });
    ASSERT_TRUE (processEventsUntil ([&] { return squarer.answers.size() == 1; }));
    EXPECT_EQ (squarer.startName, "music-library-r");
    EXPECT_EQ (squarer.startObjectName, "music-library-refresh-helper");
    EXPECT_EQ (squarer.worker.name(), "music-library-refresh-helper");

    struct Case
    {
        std::string name, expected;
    };
    // The cut counts bytes but does not split a UTF-8 character. The two bytes of é after 14
    // others would end at 16, so it is dropped whole; after 13 others they end at 15, so it stays
    // and only the x goes.
    const Case cases[] = {
        { "short", "short" },
        { "exactly-15-byte", "exactly-15-byte" },
        { "sixteen-bytes-xx", "sixteen-bytes-x" },
        { "fourteen-bytes\xc3\xa9", "fourteen-bytes" }, // é would straddle byte 15
        { "thirteen-byte\xc3\xa9x", "thirteen-byte\xc3\xa9" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (toolkit::osThreadName (c.name), c.expected) << c.name;
}

TEST (Worker, AnUnknownKindIsLoggedAndThePortStillAnswers)
{
    Squarer squarer;
    testing::internal::CaptureStderr();
    squarer.worker.send (Unknown {});
    squarer.worker.send (Square { 3 });
    // The result is asserted only after the capture has ended, because a failed ASSERT returns at
    // once and would leave stderr captured.
    const bool answered = processEventsUntil ([&] { return squarer.answers.size() == 1; });
    // The Stray answer was queued before Squared: its line is written by then. The two lines
    // come from two threads (the worker's and the GUI's), so their order is not fixed.
    const auto log = testing::internal::GetCapturedStderr();

    ASSERT_TRUE (answered);
    EXPECT_EQ (squarer.answers, (std::vector<int> { 9 }));
    // Comparing the whole text also rules out extra lines and lines mixed into each other.
    EXPECT_TRUE (log == "Unsupported message type: Unknown\nUnsupported message type: Stray\n"
                 || log == "Unsupported message type: Stray\nUnsupported message type: Unknown\n")
        << log;
    EXPECT_EQ (toolkit::messageTypeName (ToWorker { Slow {} }), "Slow");
}

TEST (Worker, StoppingEndsTheRunningMessageAndDropsWhatIsQueuedOrUndelivered)
{
    Squarer squarer;
    squarer.worker.send (Slow {});
    // Waits behind the Slow message, which ends only by the stop, so this one cannot have been
    // started before it.
    squarer.worker.send (Square { 4 });
    ASSERT_TRUE (processEventsUntil ([&] { return squarer.slowStarted.load(); }));

    squarer.worker.stop();
    EXPECT_FALSE (squarer.worker.isRunning());
    squarer.worker.send (Square { 5 }); // after the stop: ignored
    squarer.worker.stop();              // twice: nothing more happens

    QElapsedTimer spin;
    spin.start();
    // Pumps long enough for an answer already on its way to come through: neither the -1 nor 16 or
    // 25 may appear.
    while (spin.elapsed() < 50)
        QCoreApplication::processEvents();
    EXPECT_TRUE (squarer.answers.empty()) << "an answer sent while stopping was delivered";
}

TEST (Worker, QuitAndStopAllJoinEveryWorker)
{
    {
        Squarer first ("first");
        Squarer second ("second");
        // One worker is in the middle of a message and the other has nothing to do, so the call
        // must end both a busy and an idle thread.
        first.worker.send (Slow {});
        ASSERT_TRUE (processEventsUntil ([&] { return first.slowStarted.load(); }));
        toolkit::stopAllWorkers();
        EXPECT_FALSE (first.worker.isRunning());
        EXPECT_FALSE (second.worker.isRunning());
    }

    // The application's quit: the worker is joined when the event loop ends.
    Squarer squarer;
    squarer.worker.send (Slow {});
    ASSERT_TRUE (processEventsUntil ([&] { return squarer.slowStarted.load(); }));
    // The quit is put off to the first turn of the loop, since quitting before exec has begun
    // would have no effect.
    QTimer::singleShot (0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    // The Squarer is still in scope, so it was the quit and not its destruction that ended the
    // worker.
    EXPECT_FALSE (squarer.worker.isRunning());
}

TEST (WorkerStress, EightWorkersEachAnswerAThousandRoundTripsInOrder)
{
    constexpr int workers = 8;
    constexpr int roundTrips = 1000;
    std::vector<std::unique_ptr<Squarer>> squarers;
    for (int w = 0; w < workers; ++w)
        squarers.push_back (std::make_unique<Squarer> ("stress-" + std::to_string (w)));

    // Each answer sends the next message, so that every worker has one in flight at a time.
    std::vector<int> sent (workers, 0);
    // An entry of sent is both the count of messages sent and the next number to square: the first
    // message carries 0 and leaves 1.
    for (int w = 0; w < workers; ++w)
        squarers[static_cast<size_t> (w)]->worker.send (Square { sent[static_cast<size_t> (w)]++ });

    // This condition also drives the test: each time it is evaluated between pumps, it sends the
    // next number to every worker that has answered all it was sent. At 1000 nothing more is sent.
    const auto allAnswered = [&] {
        bool done = true;
        for (int w = 0; w < workers; ++w)
        {
            auto& squarer = *squarers[static_cast<size_t> (w)];
            auto& count = sent[static_cast<size_t> (w)];
            if (static_cast<int> (squarer.answers.size()) == count && count < roundTrips)
                squarer.worker.send (Square { count++ });
            // The loop goes on after an unfinished worker and does not return early, because the
            // workers behind it need their next message too.
            done = done && static_cast<int> (squarer.answers.size()) == roundTrips;
        }
        return done;
    };
    ASSERT_TRUE (processEventsUntil (allAnswered, 60000));

    // Numbers were sent from 0 upwards, so answer i must be i * i; the largest, 999 * 999 =
    // 998001, fits in an int.
    for (auto& squarer : squarers)
        for (int i = 0; i < roundTrips; ++i)
            ASSERT_EQ (squarer->answers[static_cast<size_t> (i)], i * i);
}
