#include "ui/app/services/MediaPlayerLibrary.h"

#include <QList>
#include <QMediaFormat>

#include <stdexcept>

namespace app
{
void MediaPlayerLibrary::initialise()
{
    // Asking for the decodable formats loads the platform's media backend.
    if (QMediaFormat().supportedFileFormats (QMediaFormat::Decode).isEmpty())
        throw std::runtime_error ("no media backend can decode (Qt Multimedia found no backend plugin)");
}
} // namespace app
