/*
 * Turns mix items into state text and holds the texts in one list shared by the whole process. A
 * copy clears that list and then appends one entry per item, so copying a selection with nothing
 * copyable leaves it empty. Later changes to the mix do not reach the entries, because they hold
 * text and not handles.
 */
#include "ui/editing/MixClipboard.h"

#include "ui/editing/ItemRemoval.h"

#include <algorithm>

namespace editing
{
MixClipboard& MixClipboard::application()
{
    static MixClipboard clipboard;
    return clipboard;
}

void MixClipboard::copySelection (const std::vector<EditItem>& selection)
{
    stored.clear();
    std::vector<bridge::Handle<MixClipTransitionHandle>> copiedWithSongs, setAside;
    for (const auto& item : selection)
        switch (item.kind())
        {
            case EditItem::Kind::song:
                for (const auto clip : item.song().clips)
                    stored.push_back ({ EditItem::Kind::clip, stateXmlOf (EditItem::ofClip (clip)) });
                for (const auto transition : item.song().transitions)
                {
                    stored.push_back ({ EditItem::Kind::clipTransition, stateXmlOf (EditItem::ofClipTransition (transition)) });
                    copiedWithSongs.push_back (transition);
                }
                break;
            // Transitions wait until the whole selection has been walked, because the song that
            // contains one may come later in it. With a transition selected ahead of its own song,
            // the song stores it and the check after the loop drops the waiting one, so it is
            // stored once.
            case EditItem::Kind::clipTransition:
                setAside.push_back (item.clipTransition());
                break;
            case EditItem::Kind::clip:
            case EditItem::Kind::interval:
            case EditItem::Kind::tempoTarget:
                stored.push_back ({ item.kind(), stateXmlOf (item) });
                break;
            default:
                // Effects and automations have no state of their own on the clipboard.
                break;
        }
    for (const auto transition : setAside)
        if (std::find (copiedWithSongs.begin(), copiedWithSongs.end(), transition) == copiedWithSongs.end())
            stored.push_back ({ EditItem::Kind::clipTransition, stateXmlOf (EditItem::ofClipTransition (transition)) });
}

void MixClipboard::copyClip (bridge::Handle<MixClipHandle> clip)
{
    stored.clear();
    stored.push_back ({ EditItem::Kind::clip, stateXmlOf (EditItem::ofClip (clip)) });
}

bool MixClipboard::holdsSingleClip() const noexcept
{
    return stored.size() == 1 && stored.front().kind == EditItem::Kind::clip;
}
} // namespace editing
