#pragma once

#include "toolkit/ToolkitExport.h"

#include <QObject>

class QSocketNotifier;

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

namespace toolkit
{
/** The UI's typed key-value preferences: one JSON file in the user data root, each key stored
    as {"kind": "Bool" | "Int" | "Double" | "String", "value": ...}.

    The whole file is read once into an in-memory table. A write updates the table and returns;
    a saver thread of the store writes the table to a temporary file, syncs it to the device,
    renames it over the real one and syncs the folder, so that neither a crash nor a power cut
    mid-save leaves anything but the previous file or the new one, whole. Writes coming faster
    than saves are folded into the next save. A read of a key stored with another kind gives nothing.

    Threads: every member may be called from any thread (the table is guarded by a mutex that
    the saver holds only while it copies the table). */
class TOOLKIT_API PreferenceStore
{
public:
    enum class Kind { Bool, Int, Double, String };
    using Value = std::variant<bool, int64_t, double, std::string>;

    /** The file name inside the user data root. */
    static constexpr const char* fileName = "ui_preferences.json";

    /** `<data root>/ui_preferences.json`: the data root is MIXWELL_DATA_DIR when absolute, else
        $XDG_DATA_HOME/Mixwell, else ~/.local/share/Mixwell (the engine's rules). */
    static std::filesystem::path defaultFile();

    /** Reads the file (blocking; the worker of PendingPreferenceStore calls this). A missing
        file gives an empty table. A file that cannot be read as preferences is renamed to
        "<file>.bad", so that nothing of it is lost, and reported on stderr; the entries that
        were sound are kept and saved again. */
    static std::shared_ptr<PreferenceStore> load (std::filesystem::path file);

    /** Waits for the last write to be saved, then stops the saver. */
    ~PreferenceStore();

    PreferenceStore (const PreferenceStore&) = delete;
    PreferenceStore& operator= (const PreferenceStore&) = delete;

    std::optional<bool> getBool (const std::string& key) const;
    std::optional<int64_t> getInt (const std::string& key) const;
    std::optional<double> getDouble (const std::string& key) const;
    std::optional<std::string> getString (const std::string& key) const;

    void setBool (const std::string& key, bool value) { set (key, value); }
    void setInt (const std::string& key, int64_t value) { set (key, value); }
    void setDouble (const std::string& key, double value) { set (key, value); }
    void setString (const std::string& key, std::string value) { set (key, std::move (value)); }

    /** Removes the key from the table and, with the next save, from the file. */
    void remove (const std::string& key);

    bool contains (const std::string& key) const;

    /** Blocks until every write made before the call is on disk (or its save failed). Called at
        quit; never needed for reads, which always see the table. */
    void flush();

    const std::filesystem::path& file() const { return path; }

    static Kind kindOf (const Value& value) { return static_cast<Kind> (value.index()); }

    /** The call that makes a saved file's bytes, and then its folder's new entry, durable:
        fsync unless a test put another in place (it sees each file as it is synced, or makes
        the sync fail). Returns the one it replaced; exchange it while no save runs. */
    using SyncFunction = int (*) (int fileDescriptor);
    static SyncFunction exchangeSyncFunction (SyncFunction replacement);

private:
    explicit PreferenceStore (std::filesystem::path file, std::map<std::string, Value> initial);

    void set (const std::string& key, Value value);
    template <typename T>
    std::optional<T> get (const std::string& key) const;
    void markChanged();
    void saveLoop();

    const std::filesystem::path path;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Value> table;
    uint64_t generation = 0;
    uint64_t savedGeneration = 0;
    bool stopping = false;
    std::thread saver;
};

/** The pending result of opening the store: reads the file on a worker thread of its own and
    hands the opened store to the GUI thread. Lives on the GUI thread; destroying it before the
    worker has finished waits for the worker and delivers nothing. */
class TOOLKIT_API PendingPreferenceStore : public QObject
{
public:
    explicit PendingPreferenceStore (std::filesystem::path file = PreferenceStore::defaultFile());
    ~PendingPreferenceStore() override;

    /** GUI thread. Calls `onOpened` on the GUI thread once the store is open: from the event
        loop, also when it already is. Several calls are all answered, in order. */
    void whenOpened (std::function<void (std::shared_ptr<PreferenceStore>)> onOpened);

    /** The opened store, or nullptr while the worker still reads. GUI thread. */
    std::shared_ptr<PreferenceStore> store() const { return opened; }

private:
    void deliver();

    std::shared_ptr<PreferenceStore> loaded;   // written by the worker before it signals
    std::shared_ptr<PreferenceStore> opened;
    std::vector<std::function<void (std::shared_ptr<PreferenceStore>)>> waiting;
    // The worker signals the GUI thread through an eventfd rather than Qt's event queue: the
    // hand-over then stays visible to ThreadSanitizer, which does not see inside Qt.
    int wakeUp = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::thread worker;
};
} // namespace toolkit
