/*
 * Keeps preferences in a mutex-guarded table and saves them from a background thread. Each change
 * raises a generation counter and wakes the saver, which copies the table, writes the copy without
 * the lock and records the generation it saved. Flushing and shutdown wait on the same two
 * counters. Opening can run on a worker thread that signals the GUI thread through an eventfd,
 * after which the waiting callbacks receive the store.
 */
#include "toolkit/PreferenceStore.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace toolkit
{
namespace
{
    // Indexed by the variant's index, so the order must match the alternatives of Value: an
    // int64_t has index 1 and is stored as "Int".
    constexpr const char* kindNames[] = { "Bool", "Int", "Double", "String" };

    // Atomic because the saver thread loads it while another thread may exchange it.
    std::atomic<PreferenceStore::SyncFunction> syncFunction { &::fsync };

    std::filesystem::path absoluteEnvironmentPath (const char* name)
    {
        const char* value = std::getenv (name);
        // Unset, empty and relative values all give an empty path, which callers take as not set.
        if (value == nullptr || value[0] != '/')
            return {};
        return value;
    }

    QJsonValue toJson (const PreferenceStore::Value& value)
    {
        return std::visit ([] (const auto& v) -> QJsonValue {
            using T = std::decay_t<decltype (v)>;
            // Strings and 64-bit integers need a conversion to Qt's types; bool and double convert
            // to QJsonValue as they are.
            if constexpr (std::is_same_v<T, std::string>)
                return QString::fromStdString (v);
            else if constexpr (std::is_same_v<T, int64_t>)
                return static_cast<qint64> (v);
            else
                return v;
        },
                           value);
    }

    // A stored entry of another shape than {"kind", "value"} with a value of that kind.
    std::optional<PreferenceStore::Value> fromJson (const QJsonValue& entry)
    {
        if (! entry.isObject())
            return std::nullopt;
        const auto object = entry.toObject();
        const auto kind = object.value ("kind").toString();
        const auto value = object.value ("value");
        // JSON has a single number type, so the stored kind decides: a value of 2 under "Double"
        // loads as the double 2.0, under "Int" as the integer 2.
        if (kind == "Bool" && value.isBool())
            return value.toBool();
        if (kind == "Double" && value.isDouble())
            return value.toDouble();
        if (kind == "String" && value.isString())
            return value.toString().toStdString();
        if (kind == "Int" && value.isDouble())
        {
            const double number = value.toDouble();
            // The limit is 2^53, up to which a double holds every whole number exactly. An "Int"
            // of 3.0 loads as 3, while 3.5 is refused.
            if (std::isfinite (number) && number == std::floor (number) && std::abs (number) <= 9007199254740992.0)
                return static_cast<int64_t> (value.toInteger());
        }
        return std::nullopt;
    }

    /** Writes the bytes into "<file>.tmp", syncs them to the device, renames the temporary file
        over the file and syncs the folder, so that neither a crash nor a power cut leaves a
        file emptied or cut short: the page cache would otherwise hold the new bytes while the
        rename already reached the disk. On any failure the file stays as it was and the
        temporary file goes. */
    bool writeSafely (const std::filesystem::path& file, const char* data, size_t numBytes)
    {
        std::error_code error;
        // The error is not checked here: if the folder is still absent, opening the temporary file
        // fails and reports it.
        std::filesystem::create_directories (file.parent_path(), error);
        auto temporary = file;
        temporary += ".tmp";

        const int descriptor = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (descriptor < 0)
            return false;

        bool written = true;
        for (size_t done = 0; written && done < numBytes;)
        {
            // A write may take fewer bytes than asked. With 10 bytes of which 6 are taken, the
            // next round offers the last 4. An interrupted call is repeated, and a result of 0
            // ends the loop as a failure.
            const auto result = ::write (descriptor, data + done, numBytes - done);
            if (result < 0 && errno == EINTR)
                continue;
            written = result > 0;
            if (written)
                done += static_cast<size_t> (result);
        }
        written = written && syncFunction.load() (descriptor) == 0;
        // The close stands first so that it runs even after a failed write or sync; its own
        // failure also prevents the rename.
        written = ::close (descriptor) == 0 && written;

        if (written)
            std::filesystem::rename (temporary, file, error);
        if (! written || error)
        {
            std::filesystem::remove (temporary, error);
            return false;
        }

        // The new name lives in the folder; a folder that cannot be synced still holds it.
        if (const int folder = ::open (file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0)
        {
            // The result is ignored because the rename has already happened and the new file is in
            // place.
            syncFunction.load() (folder);
            ::close (folder);
        }
        return true;
    }

    // An empty file reads successfully as no bytes, which then fails to parse as a JSON object, so
    // load treats it as unsound.
    bool readWhole (const std::filesystem::path& file, QByteArray& contents)
    {
        std::ifstream stream (file, std::ios::binary);
        if (! stream)
            return false;
        std::ostringstream buffer;
        buffer << stream.rdbuf();
        const auto text = buffer.str();
        contents = QByteArray (text.data(), static_cast<qsizetype> (text.size()));
        return ! stream.bad();
    }
} // namespace

PreferenceStore::SyncFunction PreferenceStore::exchangeSyncFunction (SyncFunction replacement)
{
    return syncFunction.exchange (replacement);
}

// The first variable names the root itself, while the next two choices get an application folder
// added below them. A relative value in the first is passed over and the next one tried. Without
// any of them the current directory is used.
std::filesystem::path PreferenceStore::defaultFile()
{
    auto root = absoluteEnvironmentPath ("MIXWELL_DATA_DIR");
    if (root.empty())
    {
        if (auto dataHome = absoluteEnvironmentPath ("XDG_DATA_HOME"); ! dataHome.empty())
            root = dataHome / "Mixwell";
        else if (const char* home = std::getenv ("HOME"); home != nullptr)
            root = std::filesystem::path (home) / ".local/share/Mixwell";
        else
            root = std::filesystem::current_path();
    }
    return root / fileName;
}

std::shared_ptr<PreferenceStore> PreferenceStore::load (std::filesystem::path file)
{
    std::map<std::string, Value> initial;
    bool sound = true;
    std::error_code error;

    if (std::filesystem::exists (file, error))
    {
        QByteArray contents;
        QJsonParseError parseError {};
        const auto document = readWhole (file, contents) ? QJsonDocument::fromJson (contents, &parseError) : QJsonDocument();
        // A failed read leaves a null document, so unreadable files, broken JSON and a top-level
        // array all end up here as unsound.
        sound = document.isObject();
        if (sound)
        {
            const auto object = document.object();
            // One bad entry marks the file unsound without ending the loop: of three entries with
            // one malformed, the other two are still kept.
            for (auto it = object.begin(); it != object.end(); ++it)
            {
                if (auto value = fromJson (it.value()))
                    initial.emplace (it.key().toStdString(), std::move (*value));
                else
                    sound = false;
            }
        }
    }

    if (! sound)
    {
        auto bad = file;
        bad += ".bad";
        std::filesystem::rename (file, bad, error);
        std::fprintf (stderr, "Mixwell: preferences could not be read; starting with defaults\n");
    }

    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<PreferenceStore> store (new PreferenceStore (std::move (file), std::move (initial)));
    // What was kept of a bad file goes back to disk, now that the original lies aside.
    if (! sound && ! store->table.empty())
        store->markChanged();
    return store;
}

PreferenceStore::PreferenceStore (std::filesystem::path file, std::map<std::string, Value> initial)
    : path (std::move (file)),
      table (std::move (initial))
{
    // Started in the body, when every member the loop uses has been initialised.
    saver = std::thread ([this] { saveLoop(); });
}

PreferenceStore::~PreferenceStore()
{
    flush();
    {
        // Setting the flag under the mutex keeps the saver from missing it between testing its
        // condition and going to sleep.
        std::lock_guard lock (mutex);
        stopping = true;
    }
    changed.notify_all();
    saver.join();
}

// The kind must match exactly and nothing is converted: a key holding the integer 3 gives nothing
// when read as a double.
template <typename T>
std::optional<T> PreferenceStore::get (const std::string& key) const
{
    std::lock_guard lock (mutex);
    const auto found = table.find (key);
    if (found == table.end())
        return std::nullopt;
    if (const auto* value = std::get_if<T> (&found->second))
        return *value;
    return std::nullopt;
}

std::optional<bool> PreferenceStore::getBool (const std::string& key) const { return get<bool> (key); }
std::optional<int64_t> PreferenceStore::getInt (const std::string& key) const { return get<int64_t> (key); }
std::optional<double> PreferenceStore::getDouble (const std::string& key) const { return get<double> (key); }
std::optional<std::string> PreferenceStore::getString (const std::string& key) const { return get<std::string> (key); }

bool PreferenceStore::contains (const std::string& key) const
{
    std::lock_guard lock (mutex);
    return table.count (key) != 0;
}

void PreferenceStore::set (const std::string& key, Value value)
{
    {
        std::lock_guard lock (mutex);
        table.insert_or_assign (key, std::move (value));
        // Raised even when the new value equals the old one, so every set leads to a save.
        ++generation;
    }
    changed.notify_all();
}

void PreferenceStore::remove (const std::string& key)
{
    {
        std::lock_guard lock (mutex);
        // Removing an absent key leaves the generation alone and causes no save.
        if (table.erase (key) == 0)
            return;
        ++generation;
    }
    changed.notify_all();
}

// Requests a save without touching the table; load uses it to write back the entries it kept.
void PreferenceStore::markChanged()
{
    {
        std::lock_guard lock (mutex);
        ++generation;
    }
    changed.notify_all();
}

void PreferenceStore::flush()
{
    std::unique_lock lock (mutex);
    // Fixed at the call, so writes made by other threads during the wait cannot prolong it. If
    // nothing is unsaved, the wait ends at once.
    const auto wanted = generation;
    changed.wait (lock, [&] { return savedGeneration >= wanted; });
}

void PreferenceStore::saveLoop()
{
    std::unique_lock lock (mutex);
    for (;;)
    {
        changed.wait (lock, [&] { return stopping || generation != savedGeneration; });
        // Equal counters here mean that the wait ended because of stopping. A change still unsaved
        // at that point is written first, and the loop returns on its next round.
        if (generation == savedGeneration)
            return;

        // Taken together with the copy under one lock, so the number describes exactly this
        // snapshot. If it is 5 and two writes follow during the save, generation becomes 7 while 5
        // is recorded, and the next round saves both writes at once.
        const auto saving = generation;
        const auto snapshot = table;
        lock.unlock();

        QJsonObject object;
        for (const auto& [key, value] : snapshot)
        {
            // JSON has no NaN or infinity: such a value stays in the table for this run only.
            if (const auto* number = std::get_if<double> (&value); number != nullptr && ! std::isfinite (*number))
                continue;
            object.insert (QString::fromStdString (key),
                           QJsonObject { { "kind", kindNames[value.index()] }, { "value", toJson (value) } });
        }
        const auto bytes = QJsonDocument (object).toJson (QJsonDocument::Indented);

        if (! writeSafely (path, bytes.constData(), static_cast<size_t> (bytes.size())))
            std::fprintf (stderr, "Mixwell: preferences could not be saved to %s\n", path.c_str());

        lock.lock();
        // Recorded after a failed save as well, so flush does not wait forever; the table is next
        // written after another change.
        savedGeneration = saving;
        // Wakes the flushing threads, which share this condition variable with the saver.
        changed.notify_all();
    }
}

PendingPreferenceStore::PendingPreferenceStore (std::filesystem::path file)
    : wakeUp (::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (wakeUp < 0)
    {
        // No eventfd left: read here, and answer from the event loop all the same.
        loaded = PreferenceStore::load (std::move (file));
        // Queued, so the constructor returns and callers can register callbacks before the
        // delivery runs.
        QMetaObject::invokeMethod (this, [this] { deliver(); }, Qt::QueuedConnection);
        return;
    }
    notifier = std::make_unique<QSocketNotifier> (wakeUp, QSocketNotifier::Read);
    QObject::connect (notifier.get(), &QSocketNotifier::activated, this, [this] { deliver(); });
    worker = std::thread ([this, file = std::move (file)]() mutable {
        // Must be complete before the write below, since that signal tells the GUI thread to
        // collect the store.
        loaded = PreferenceStore::load (std::move (file));
        const uint64_t one = 1;
        [[maybe_unused]] auto written = ::write (wakeUp, &one, sizeof one);
    });
}

PendingPreferenceStore::~PendingPreferenceStore()
{
    // Joined before the descriptor is closed, because the worker still writes to it; the notifier
    // watching it goes before the close too.
    if (worker.joinable())
        worker.join();
    notifier.reset();
    if (wakeUp >= 0)
        ::close (wakeUp);
}

void PendingPreferenceStore::whenOpened (std::function<void (std::shared_ptr<PreferenceStore>)> onOpened)
{
    if (opened == nullptr)
    {
        waiting.push_back (std::move (onOpened));
        return;
    }
    // The lambda holds its own share of the store. With this object as context, the queued call is
    // dropped if the object is destroyed first.
    QMetaObject::invokeMethod (
        this, [store = opened, onOpened = std::move (onOpened)] { onOpened (store); }, Qt::QueuedConnection);
}

void PendingPreferenceStore::deliver()
{
    if (notifier != nullptr)
    {
        uint64_t count = 0;
        [[maybe_unused]] auto read = ::read (wakeUp, &count, sizeof count);
        // Disabled rather than destroyed, as this runs inside the notifier's own signal. It also
        // keeps delivery to one run, since a second join would throw.
        notifier->setEnabled (false);
        worker.join();   // signalling was its last act
    }
    // Set before the callbacks run, so a callback that calls whenOpened again gets a queued answer
    // instead of joining the list being walked.
    opened = std::move (loaded);
    for (auto& onOpened : std::exchange (waiting, {}))
        onOpened (opened);
}
} // namespace toolkit
