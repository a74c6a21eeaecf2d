/*
 * Reads a trained network's files the way the engine does, rejects values that would break
 * inference, and swaps an accepted network into a parameter folder by way of a staging copy. One
 * list of file names drives the checks, the copies and the moves, so these steps agree on what a
 * network consists of. The checks run twice in an install, on the source and again on the staged
 * copy, before the destination is written. Failures travel as std::runtime_error up to the command
 * function, which turns them into text and an exit status.
 */
#include "tools/analysis_data/NetworkInstall.h"

#include "engine/core/DataFolders.h"
#include "engine/mir/ActivationModel.h"
#include "engine/mir/DownbeatDetector.h"
#include "engine/mir/Npy.h"
#include "tools/analysis_data/BeatNetworkTrainer.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

namespace kelvo::tools::analysis_data
{
namespace
{
    [[noreturn]] void fail (const juce::File& file, const std::string& reason)
    {
        throw std::runtime_error (file.getFullPathName().toStdString() + ": " + reason);
    }

    /** Engine errors already begin with the file's path; they pass on as they are. */
    template <typename Check>
    void asToolError (Check&& check)
    {
        try
        {
            check();
        }
        catch (const mir::AnalysisParameterError& error)
        {
            throw std::runtime_error (error.what());
        }
    }
} // namespace

const std::vector<juce::String>& networkFileNames()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // returned reference.
    static const auto names = []
    {
        // The names do not depend on the widths; any layout lists them.
        const BeatNetworkLayout layout (314, 25);
        std::vector<juce::String> list;
        for (const auto& block : layout.blocks())
            list.push_back (block.fileName);
        return list;
    }();
    return names;
}

void checkNetworkFiles (const juce::File& folder)
{
    for (const auto& name : networkFileNames())
    {
        const auto file = folder.getChildFile (name);
        if (! file.existsAsFile())
            fail (file, "the network file is missing");
        asToolError ([&]
        {
            // The reader refuses another type ('<f8') or the Fortran-order flag.
            for (const float value : mir::npy::read<float> (file).values)
                if (! std::isfinite (value))
                    fail (file, "holds a value that is not finite");
        });
    }

    // Runs after the loop because loadWeights looks at the files together, once each has been read
    // on its own.
    asToolError ([&]
    {
        const auto weights = mir::ActivationModel::loadWeights (folder);
        // The negated comparison also rejects a NaN spread, which `spread >= 80.0` would let pass.
        // For scale, exp (-80) is about 1.8e-35, still above the smallest normal float of about
        // 1.2e-38.
        if (const auto spread = logitSpread (weights.denseWeights, weights.denseBias); ! (spread < 80.0))
            fail (folder.getChildFile ("dld.kvd"), "the dense layer's logit spread " + std::to_string (spread)
                                                       + " is not below 80 (a class's softmax would underflow to 0)");
    });
}

void installNetwork (const juce::File& network, const juce::File& folder)
{
    checkNetworkFiles (network);

    const auto staging = folder.getSiblingFile (folder.getFileName() + ".network-staging");
    // Clears what an interrupted install may have left, so that no stale file takes part in the
    // trial load.
    staging.deleteRecursively();
    if (! staging.createDirectory())
        fail (staging, "cannot create the staging folder");
    try
    {
        // The folder's filterbanks and decoder tables beside the new network: the detector
        // built from the staging folder is the one the engine will build from `folder`.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.kvd"))
            if (! file.copyFileTo (staging.getChildFile (file.getFileName())))
                fail (file, "cannot be copied to the staging folder");
        // Must follow the copy of the folder's own files: a network file already installed there
        // has the same name, and the later copy has to win.
        for (const auto& name : networkFileNames())
            if (! network.getChildFile (name).copyFileTo (staging.getChildFile (name)))
                fail (network.getChildFile (name), "cannot be copied to the staging folder");

        checkNetworkFiles (staging);
        // A damaged copy can still parse as finite values of the right shape, so the bytes are
        // compared too.
        for (const auto& name : networkFileNames())
            if (! staging.getChildFile (name).hasIdenticalContentTo (network.getChildFile (name)))
                fail (staging.getChildFile (name), "reads back other bytes than were copied");
        // The detector is discarded; what counts is whether building it throws.
        asToolError ([&] { mir::DownbeatDetector::createDownbeatDetector (staging); });

        if (! folder.createDirectory())
            fail (folder, "cannot create the folder");
        // Moves the staged copies, so the source network stays where it is and the folder's other
        // files are not touched.
        for (const auto& name : networkFileNames())
            if (! staging.getChildFile (name).moveFileTo (folder.getChildFile (name)))
                fail (folder.getChildFile (name), "cannot be replaced");
    }
    catch (...)
    {
        staging.deleteRecursively();
        throw;
    }
    staging.deleteRecursively();
}

int networkFilesCommand (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const bool check = arguments.size() == 2 && arguments[0] == "check";
    const bool install = (arguments.size() == 2 || arguments.size() == 3) && arguments[0] == "install";
    if (! check && ! install)
    {
        err << "usage: train_beat_network check NETWORK_DIR | install NETWORK_DIR [FOLDER]\n";
        return 2;
    }

    // getChildFile returns an absolute argument as it is, so both relative and absolute paths
    // work.
    const auto network = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]);
    const auto folder = arguments.size() == 3 ? juce::File::getCurrentWorkingDirectory().getChildFile (arguments[2])
                                              : mir::getBeatDetectionParametersDirectory();
    try
    {
        if (check)
        {
            checkNetworkFiles (network);
            out << "the network in " << network.getFullPathName() << " is sound\n";
        }
        else
        {
            installNetwork (network, folder);
            out << "moved the network's " << networkFileNames().size() << " files into " << folder.getFullPathName() << "\n";
        }
    }
    catch (const std::exception& error)
    {
        err << "train_beat_network: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
} // namespace kelvo::tools::analysis_data
