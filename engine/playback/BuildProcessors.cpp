// Each effect state builds the processor of its kind, armed with its spec and unbound.
#include "engine/mix/ColorFilterState.h"
#include "engine/mix/EQState.h"
#include "engine/mix/EchoState.h"
#include "engine/mix/FilterState.h"
#include "engine/mix/NoiseState.h"
#include "engine/mix/ReverbState.h"
#include "engine/mix/StemsState.h"
#include "engine/mix/TapeStopState.h"
#include "engine/mix/VolumeState.h"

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
std::unique_ptr<Processor> VolumeState::buildProcessor() const { return std::make_unique<VolumeProcessor>(); }
std::unique_ptr<Processor> EQState::buildProcessor() const { return std::make_unique<EQProcessor>(); }
std::unique_ptr<Processor> StemsState::buildProcessor() const { return std::make_unique<StemsProcessor>(); }
std::unique_ptr<Processor> ColorFilterState::buildProcessor() const { return std::make_unique<ColorFilterProcessor>(); }
std::unique_ptr<Processor> FilterState::buildProcessor() const { return std::make_unique<FilterProcessor>(); }
std::unique_ptr<Processor> TapeStopState::buildProcessor() const { return std::make_unique<TapeStopProcessor>(); }
std::unique_ptr<Processor> EchoState::buildProcessor() const { return std::make_unique<EchoProcessor>(); }
std::unique_ptr<Processor> NoiseState::buildProcessor() const { return std::make_unique<NoiseProcessor>(); }
std::unique_ptr<Processor> ReverbState::buildProcessor() const { return std::make_unique<ReverbProcessor>(); }
} // namespace kelvo::effect
