#include "engine/core/Log.h"
#include "engine/library/AnnotationAnalysis.h"

namespace kelvo::musical
{
bool AnnotationAnalysis::performKeyDetection()
{
    if (loadedAudio == nullptr)
        return false;

    // The earlier detector goes first: its spectra would otherwise stay alive beside the new ones.
    keyDetection.reset();
    try
    {
        // Made anew for every song: it reads the template files, so a fixed file is seen at once.
        keyDetection = std::make_unique<mir::KeyDetection>();
    }
    catch (const mir::AnalysisParameterError& error)
    {
        // A missing or broken template costs the song its key only; beats and phrases go on.
        core::logError (juce::String ("Key detection unavailable: ") + error.what());
        return true;
    }

    // A song without any matching template gets a key that is not valid: analysed, but keyless.
    file->setAnalysedKey (Key (keyDetection->detectKey (loadedAudio->monoSamples)));
    return true;
}
} // namespace kelvo::musical
