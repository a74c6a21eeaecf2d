#pragma once

#include <memory>

namespace kelvo::capi
{
/** The objects of the C interface's owned families (clips, clip transitions, tempo targets,
    intervals and effects that their makers and state readers return) for as long as the caller
    holds them: from the maker until a hand-over takes one or its free function destroys it.

    Knowing them keeps two promises. A hand-over takes only an object that the caller holds, so
    one that a mix already holds, or one already freed, is refused rather than destroyed while
    something still uses it. And no such object outlives its engine: a free destroys the object
    on the UI thread (at once there, else posted there, since undo on that thread may be
    changing the trees the object listens to), and the engine's stop destroys every object still
    held or still waiting for its posted destruction, while the mixes and file caches that the
    objects use still exist. A free after the stop, and a posted destruction delivered after it,
    find nothing and do nothing.

    Any thread; one lock, never held while an object is destroyed. */
class CallerOwnedObjects
{
public:
    /** Records a new object as the caller's and returns it (null stays null). */
    template <typename Object>
    static Object* adopt (Object* object)
    {
        if (object != nullptr)
            add (object, [] (void* held) { delete static_cast<Object*> (held); });
        return object;
    }

    /** Whether the caller holds the object. */
    static bool holds (const void* object);

    /** The object leaves the record, if it was there: someone else destroys it now. Returns
        whether the caller held it. */
    static bool forget (const void* object);

    /** What a hand-over to a mix does first: refuses, with one error line and nothing changed, a
        NULL mix ("Refused to add clip: no mix"), a NULL object ("…: no clip") and an object
        that the caller does not hold ("…: a mix holds it already, or it is not the caller's");
        otherwise the object leaves the record and the result owns it. `noun` names the family
        in the line. UI thread. */
    template <typename Object>
    static std::unique_ptr<Object> takeForMix (const void* mix, Object* object, const char* noun)
    {
        return std::unique_ptr<Object> (acceptsHandOver (mix, object, noun) ? object : nullptr);
    }

    /** A family's free function: destroys an object that the caller holds, on the UI thread.
        Anything else (NULL, an object a mix holds, one freed or destroyed by a stop) is left
        alone. */
    static void free (const void* object);

    /** Destroys every object that the caller holds or whose posted destruction has not run. The
        engine's teardown calls it on its own thread before the engine goes. */
    static void destroyAll();

private:
    using Destroy = void (*) (void*);

    static void add (void* object, Destroy destroy);
    static bool acceptsHandOver (const void* mix, const void* object, const char* noun);
};
} // namespace kelvo::capi
