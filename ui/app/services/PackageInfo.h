#pragma once

#include <QString>

namespace app
{
/** What the package says of the running app. Any thread. */
struct PackageInfo
{
    /** The app's version ("1.0.0"), the project's version at build time. */
    static QString version();
};
} // namespace app
