#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Handle.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace uitest
{
/** A mix of clips, transitions and tempo targets scripted on the fake engine, for the canvas's
    tests: each clip has its lane, its range on the mix and its bounds in its song (from beat 0
    by default), and its own source song unless it is given one (clips that share a source song
    and follow each other on a lane make one group). The mix holds the clips listed, in order.
    Scripting a clip again replaces it. GUI thread. */
class FakeClipMix
{
public:
    struct Clip
    {
        std::uintptr_t address = 0;
        std::int64_t lane = 0;
        double start = 0.0;
        double end = 0.0;
        /** The source song's address; 0 gives the clip a song of its own. */
        std::uintptr_t song = 0;
    };

    explicit FakeClipMix (std::uintptr_t mixAddress, std::int64_t lanes) : mixAddress (mixAddress)
    {
        auto& fake = FakeEngine::instance();
        fake.setInt ("mix_numLanes", lanes);
        fake.setInt ("mix_nrOfClips", 0);
        fake.setInt ("mix_nrOfEffectBlocks", 0);
        fake.setPointer ("mix_timeline", reinterpret_cast<void*> (timelineAddress));
        fake.setInt ("mixTimeline_nrOfTempoTargets", 0);
    }

    bridge::Handle<MixHandle> mix() const { return handleAt<MixHandle> (mixAddress); }
    static bridge::Handle<MixClipHandle> clip (std::uintptr_t address) { return handleAt<MixClipHandle> (address); }
    static bridge::Handle<SongHandle> songOf (const Clip& clip) { return handleAt<SongHandle> (sourceOf (clip)); }

    /** Adds the clip at the end of the mix's clip list (or updates it in place). */
    bridge::Handle<MixClipHandle> add (Clip clip)
    {
        auto& fake = FakeEngine::instance();
        std::size_t index = clips.size();
        for (std::size_t i = 0; i < clips.size(); ++i)
            if (clips[i].address == clip.address)
                index = i;
        if (index == clips.size())
            clips.push_back (clip);
        else
            clips[index] = clip;
        const auto key = static_cast<std::uint64_t> (clip.address);
        fake.setPointerFor ("mix_clip", index, reinterpret_cast<void*> (clip.address));
        fake.setInt ("mix_nrOfClips", static_cast<std::int64_t> (clips.size()));
        fake.setIntFor ("mixClip_laneIndex", key, clip.lane);
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { clip.start, clip.end }, key);
        fake.setRecord ("mixClip_boundsInBeats", ::TimeRange { 0.0, clip.end - clip.start }, key);
        fake.setIntFor ("mix_containsClip", key, 1);
        fake.setIntFor ("mixClip_uniqueId", key, static_cast<std::int64_t> (clip.address & 0x7FFFFFFF));
        fake.setIntFor ("mixClip_isPlayable", key, 1);
        SongInfo info {};
        info.song = reinterpret_cast<SongHandle> (sourceOf (clip));
        fake.setRecord ("mixClip_sourceSongInfo", info, key);
        return FakeClipMix::clip (clip.address);
    }

    /** The clip leaves the mix: the list closes up and `mix_containsClip` answers false. */
    void remove (std::uintptr_t address)
    {
        auto& fake = FakeEngine::instance();
        std::erase_if (clips, [address] (const Clip& clip) { return clip.address == address; });
        for (std::size_t i = 0; i < clips.size(); ++i)
            fake.setPointerFor ("mix_clip", i, reinterpret_cast<void*> (clips[i].address));
        fake.setPointerFor ("mix_clip", clips.size(), nullptr);
        fake.setInt ("mix_nrOfClips", static_cast<std::int64_t> (clips.size()));
        fake.setIntFor ("mix_containsClip", static_cast<std::uint64_t> (address), 0);
    }

    /** A transition on `lane` over [start, end). */
    bridge::Handle<MixClipTransitionHandle> addTransition (std::uintptr_t address, std::int64_t lane, double start, double end)
    {
        auto& fake = FakeEngine::instance();
        fake.setPointerFor ("mix_effectBlock", transitions, reinterpret_cast<void*> (address));
        fake.setInt ("mix_nrOfEffectBlocks", static_cast<std::int64_t> (++transitions));
        fake.setIntFor ("mixClipTransition_laneIndex", address, lane);
        fake.setRecord ("mixClipTransition_rangeOnMix", ::TimeRange { start, end }, address);
        return handleAt<MixClipTransitionHandle> (address);
    }

    /** A tempo target at `position`. */
    bridge::Handle<TempoTargetHandle> addTempoTarget (std::uintptr_t address, double position)
    {
        auto& fake = FakeEngine::instance();
        fake.setPointerFor ("mixTimeline_tempoTarget", targets, reinterpret_cast<void*> (address));
        fake.setInt ("mixTimeline_nrOfTempoTargets", static_cast<std::int64_t> (++targets));
        fake.setRealFor ("mixTempoTarget_positionInBeats", address, position);
        return handleAt<TempoTargetHandle> (address);
    }

    const std::vector<Clip>& all() const noexcept { return clips; }

    static constexpr std::uintptr_t timelineAddress = 0x7E00;

private:
    static std::uintptr_t sourceOf (const Clip& clip) { return clip.song != 0 ? clip.song : clip.address + 0x100000; }

    std::uintptr_t mixAddress;
    std::vector<Clip> clips;
    std::uint64_t transitions = 0;
    std::uint64_t targets = 0;
};
} // namespace uitest
