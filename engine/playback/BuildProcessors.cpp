// Each effect kind builds the processor of its kind, armed with its spec and unbound.
#include "engine/mix/KindState.h"

#include "engine/playback/ColorFilterProcessor.h"
#include "engine/playback/EQProcessor.h"
#include "engine/playback/EchoProcessor.h"
#include "engine/playback/FilterProcessor.h"
#include "engine/playback/NoiseProcessor.h"
#include "engine/playback/ReverbProcessor.h"
#include "engine/playback/StemsProcessor.h"
#include "engine/playback/TapeStopProcessor.h"
#include "engine/playback/VolumeProcessor.h"

namespace kelvo::effect
{
namespace
{
    // Default-constructs the processor for a kind known only at run time. No effect state or spec
    // is passed in, so the caller still has to call loadState and then prepare, as buildBound in
    // BusEffectSet.cpp does.
    std::unique_ptr<Processor> makeProcessor (StateKind kind)
    {
        // Without a default label, a compiler that warns about unhandled enumerators can point out
        // a kind that has no case here.
        switch (kind)
        {
            case StateKind::volume: return std::make_unique<VolumeProcessor>();
            case StateKind::filter: return std::make_unique<FilterProcessor>();
            case StateKind::eq: return std::make_unique<EQProcessor>();
            case StateKind::stems: return std::make_unique<StemsProcessor>();
            case StateKind::colorFilter: return std::make_unique<ColorFilterProcessor>();
            case StateKind::tapeStop: return std::make_unique<TapeStopProcessor>();
            case StateKind::echo: return std::make_unique<EchoProcessor>();
            case StateKind::noise: return std::make_unique<NoiseProcessor>();
            case StateKind::reverb: return std::make_unique<ReverbProcessor>();
        }

        // Reached only by a value without a case above: debug builds assert, and the caller gets a
        // null pointer.
        jassertfalse;
        return {};
    }
} // namespace

// Defined here instead of in a header, so code that calls buildProcessor needn't include the
// concrete processor headers.
template <StateKind kind>
std::unique_ptr<Processor> KindState<kind>::buildProcessor() const
{
    // The kind is the template argument, so each instantiation takes one fixed case and reads none
    // of the state's values.
    return makeProcessor (kind);
}

// These instantiations emit the member for other translation units to link against; a new kind
// needs a line here as well as a case above.
template std::unique_ptr<Processor> VolumeState::buildProcessor() const;
template std::unique_ptr<Processor> FilterState::buildProcessor() const;
template std::unique_ptr<Processor> EQState::buildProcessor() const;
template std::unique_ptr<Processor> StemsState::buildProcessor() const;
template std::unique_ptr<Processor> ColorFilterState::buildProcessor() const;
template std::unique_ptr<Processor> TapeStopState::buildProcessor() const;
template std::unique_ptr<Processor> EchoState::buildProcessor() const;
template std::unique_ptr<Processor> NoiseState::buildProcessor() const;
template std::unique_ptr<Processor> ReverbState::buildProcessor() const;
} // namespace kelvo::effect
