/*
 * Gives the version that the MIXWELL_VERSION macro held at compile time.
 */
#include "ui/app/services/PackageInfo.h"

namespace app
{
QString PackageInfo::version()
{
    return QStringLiteral (MIXWELL_VERSION);
}
} // namespace app
