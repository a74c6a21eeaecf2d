#pragma once

#include "ui/bridge/Handle.h"

#include <QString>

namespace editing
{
// The undo history lives in the engine's mix: each change of its state joins the transaction
// that is open, and a transaction stays open until the next one begins on the same mix. The UI
// only opens named transactions and batches the clip notifications around an edit. GUI thread,
// like every edit of the mix.

/** Opens a new transaction named `name` (empty is allowed); there is no call that closes one. */
void beginEditTransaction (bridge::Handle<MixHandle> mix, const QString& name);
/** From now on the mix only remembers that clips were added or removed. */
void startNotificationBatch (bridge::Handle<MixHandle> mix);
/** Leaves the batching state with one clips-added-or-removed notification. */
void endNotificationBatch (bridge::Handle<MixHandle> mix);

/** The undo names of the edit commands, as the undo history shows them. */
namespace undoName
{
    inline constexpr const char* removeSongs = "Remove Songs";
    inline constexpr const char* removePrefix = "Remove ";
    inline constexpr const char* clip = "clip";
    inline constexpr const char* removeItems = "Remove items";
    inline constexpr const char* removeClipRange = "Remove clip range";
    inline constexpr const char* moveItems = "Move items";
    inline constexpr const char* removedAutomationPrefix = "Removed automation ";
    inline constexpr const char* removeLane = "Remove Lane";
    inline constexpr const char* addedTempoTarget = "Added Tempo target";
} // namespace undoName

/** The notification batch of one edit: started when made, ended when the scope ends, on every
    path out of the edit (an early return, an exception). Not copyable or movable. */
class NotificationBatch
{
public:
    explicit NotificationBatch (bridge::Handle<MixHandle> mix);
    ~NotificationBatch();
    NotificationBatch (const NotificationBatch&) = delete;
    NotificationBatch& operator= (const NotificationBatch&) = delete;

private:
    bridge::Handle<MixHandle> mix;
};

/** The bracket of one edit command: a named transaction and a notification batch around its
    calls. A command that runs as a step of another (`nested`) opens neither: its calls join the
    caller's transaction and batch. The batch ends when the scope does. */
class TransactionScope
{
public:
    TransactionScope (bridge::Handle<MixHandle> mix, const QString& name, bool nested = false);
    ~TransactionScope();
    TransactionScope (const TransactionScope&) = delete;
    TransactionScope& operator= (const TransactionScope&) = delete;

    bridge::Handle<MixHandle> mix() const noexcept { return editedMix; }
    bool isNested() const noexcept { return nested; }

private:
    bridge::Handle<MixHandle> editedMix;
    bool nested;
};
} // namespace editing
