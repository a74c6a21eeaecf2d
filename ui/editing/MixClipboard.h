#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/EditItem.h"

#include <QString>

#include <vector>

namespace editing
{
/** One copied item: its kind (clip, clip transition, interval or tempo target) and the text of
    its state tree, copied out of the engine's string. */
struct ClipboardEntry
{
    EditItem::Kind kind = EditItem::Kind::clip;
    QString stateXml;

    friend bool operator== (const ClipboardEntry&, const ClipboardEntry&) = default;
};

/** The application's clipboard of mix items: an ordered list of entries in memory only (not
    the system clipboard, never saved), replaced whole by every copy. It is tied to no mix, and
    pasting reads it without consuming it. GUI thread. */
class MixClipboard
{
public:
    /** The one clipboard of the application. */
    static MixClipboard& application();

    const std::vector<ClipboardEntry>& entries() const noexcept { return stored; }

    /** Replaces the entries with the selection's, in order: a song gives its clips, then its
        transitions; a clip transition selected by itself comes after the walk, unless a selected
        song already gave it; every other item with a state gives one entry of its kind. */
    void copySelection (const std::vector<EditItem>& selection);

    /** Replaces the entries with the clip's state alone. */
    void copyClip (bridge::Handle<MixClipHandle> clip);

    /** Exactly one entry, and it is a clip. */
    bool holdsSingleClip() const noexcept;

    void clear() noexcept { stored.clear(); }

private:
    std::vector<ClipboardEntry> stored;
};
} // namespace editing
