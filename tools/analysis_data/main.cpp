// Writes the analysis parameter files this project ships (filterbanks and decoder tables):
//   analysis_data [folder]
// into `folder`, by default the shipped assets' "analysis_data" folder of this source tree.
#include "engine/core/DataFolders.h"
#include "tools/analysis_data/AnalysisData.h"

#include <exception>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc > 2)
    {
        std::cerr << "usage: analysis_data [folder]\n";
        return 2;
    }
    const auto folder = argc == 2 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                  : kelvo::mir::getBeatDetectionParametersDirectory();
    try
    {
        for (const auto& name : kelvo::tools::analysis_data::writeAnalysisData (folder))
            std::cout << folder.getChildFile (name).getFullPathName() << "\n";
    }
    catch (const std::exception& error)
    {
        std::cerr << "analysis_data: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
