#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_song_cueing.h"

#include "engine/audio/Clip.h"
#include "engine/core/Log.h"
#include "engine/core/VarConverter.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mix/Clip.h"
#include "engine/mix/Mix.h"
#include "engine/mix/MixIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <memory>

using kelvo::musical::AnnotatedAudioFile;
using kelvo::units::Beats;
using kelvo::units::Seconds;

namespace
{
namespace ids = kelvo::mix::ids;

MixClipHandle refuse (const juce::String& why)
{
    kelvo::core::logError ("Refused to cue song: " + why);
    return nullptr;
}

/** The "AudioClip" node that the clip builds its audio clip from: the source range in seconds,
    the song's identity and a copy of its grid, so the clip keeps its grid if the song's grid
    changes later. */
juce::ValueTree audioClipNode (const AnnotatedAudioFile& song, const kelvo::musical::BeatMap& grid, juce::Range<double> boundsSecs)
{
    juce::ValueTree sourceFile { ids::sourceFile };
    sourceFile.setProperty (ids::id, AnnotatedAudioFile::identifierFromURL (song.getURL()), nullptr);
    sourceFile.setProperty (ids::light, true, nullptr);
    sourceFile.setProperty (ids::artist, song.artist(), nullptr);
    sourceFile.setProperty (ids::title, song.title(), nullptr);

    juce::ValueTree node { kelvo::audio::Clip::ID };
    node.setProperty ("bounds", kelvo::core::VarConverter<juce::Range<double>>::toVar (boundsSecs), nullptr);
    node.appendChild (sourceFile, nullptr);
    node.appendChild (grid.toValueTree (ids::localBeatMap), nullptr);
    return node;
}
} // namespace

MixClipHandle mix_cueSong (MixHandle handle, SongInfo record, TimeSpan span, int64_t lane)
{
    auto* mix = reinterpret_cast<kelvo::mix::Mix*> (handle);
    if (mix == nullptr)
        return refuse ("no mix");

    const auto song = mix->library.findShared (kelvo::capi::songOf (record.song));
    if (song == nullptr)
        return refuse ("the song is not in the music library");

    const auto grid = song->beatMap();
    if (! grid.has_value())
        return refuse ("the song has no beat grid yet: " + song->getLocalFile().getFileName());

    if (lane < 0 || lane >= mix->numLanes.get())
        return refuse ("no lane " + juce::String (lane));

    if (! std::isfinite (span.start) || ! std::isfinite (span.length))
        return refuse ("the span is not finite");

    // Never longer than the song's grid, never negative.
    const auto lengthBeats = std::max (std::min (grid->nrOfBeats(), span.length), 0.0);
    const auto startSec = grid->secAt (Beats { 0.0 }).count();
    const auto endSec = grid->secAt (Beats { lengthBeats }).count();

    juce::ValueTree node { "MixClip" };
    const juce::Range<Beats> rangeOnMix { Beats { span.start }, Beats { std::max (span.start, span.start + lengthBeats) } };
    node.setProperty (ids::rangeOnMix, kelvo::core::VarConverter<juce::Range<Beats>>::toVar (rangeOnMix), nullptr);
    node.setProperty (ids::gain, 0.0f, nullptr);
    node.setProperty (ids::muted, false, nullptr);
    node.setProperty (ids::autoGain, -1, nullptr);
    node.setProperty (ids::lane, static_cast<int> (lane), nullptr);
    node.setProperty (ids::groupId, 0, nullptr);
    node.setProperty (ids::masterTempoOn, true, nullptr);
    node.setProperty (ids::pitchOffset, 0.0f, nullptr);
    node.setProperty (ids::playAtOriginalSpeed, false, nullptr);
    node.setProperty (ids::stemModeEnabled, false, nullptr);
    node.appendChild (audioClipNode (*song, *grid, { startSec, std::max (endSec, startSec) }), nullptr);
    node.appendChild (juce::ValueTree { ids::startNode }, nullptr);
    node.appendChild (juce::ValueTree { ids::endNode }, nullptr);

    // The clip finds the song, registers its file with the pool (none for a missing file),
    // builds its stems and audio clip and its bounds in beats; adding it records one undo step,
    // uses the song and tells the mix's listeners.
    auto clip = std::make_unique<kelvo::mix::Clip> (node, *mix);
    auto* added = clip.get();
    mix->addClip (std::move (clip));
    return reinterpret_cast<MixClipHandle> (added);
}
