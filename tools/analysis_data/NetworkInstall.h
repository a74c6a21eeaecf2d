#pragma once

#include <juce_core/juce_core.h>

#include <iosfwd>
#include <string>
#include <vector>

/** Checking a trained beat network's 92 files and moving them into a parameter folder
    (the shipped assets' analysis_data) only when every file reads as the engine reads it and
    the whole detector loads from the result. A failure names the file and leaves the folder
    as it was. Any thread; two installs into one folder must not run at once (they share the
    staging folder beside it). */
namespace kelvo::tools::analysis_data
{
/** The 92 file names of a beat network, in the order the engine reads them. */
const std::vector<juce::String>& networkFileNames();

/** Checks the network files in `folder` as the engine will read them: each of the 92 is
    present, a C-order '<f4' array of finite values, the shapes fit each other (through
    ActivationModel::loadWeights), and the dense layer's logit spread is below 80, so that no
    class's softmax value underflows. Throws std::runtime_error whose text begins with the
    first failing file's full path. */
void checkNetworkFiles (const juce::File& folder);

/** Checks the network in `network`, copies the parameter files of `folder` and the network's
    files into a staging folder beside `folder`, checks the copies again and builds the whole
    DownbeatDetector from the staging folder (the network's input width against the
    filterbanks'), and only then moves the 92 files into `folder`. Throws std::runtime_error
    naming the file at the first failure, leaving `folder` untouched. */
void installNetwork (const juce::File& network, const juce::File& folder);

/** The network part of the train_beat_network program:
        check NETWORK_DIR
        install NETWORK_DIR [FOLDER]
    `install` puts the network into FOLDER, by default the shipped assets' analysis_data.
    Returns the exit status: 0, 1 when a check or the install fails (the file named on `err`),
    2 for a usage error. */
int networkFilesCommand (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
} // namespace kelvo::tools::analysis_data
