#pragma once

#include <QString>

namespace kit
{
/** Where the shipped assets lie: MIXWELL_ASSETS_DIR when set, else `../share/mixwell/assets`
    beside the program when installed, else `assets/` of the source tree (a build). */
class AssetLocation
{
public:
    static QString root();

    /** An asset's file from its path as the code names it: "assets/icons/logo.svg" and
        "icons/logo.svg" are the same file. */
    static QString file (const QString& assetPath);
};
} // namespace kit
