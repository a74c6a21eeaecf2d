#include "ui/bridge/CoverPicture.h"

#include <QBuffer>
#include <QImageReader>

namespace bridge
{
QImage CoverPicture::decode (const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData (bytes);
    if (! buffer.open (QIODevice::ReadOnly))
        return {};

    QImageReader reader (&buffer);
    reader.setAllocationLimit (maxMegabytes);

    // Formats that tell their size up front are judged by it; the allocation limit holds for
    // the others.
    if (const auto size = reader.size(); size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        return {};

    QImage image;
    if (! reader.read (&image) || image.width() > maxSide || image.height() > maxSide)
        return {};
    return image;
}
} // namespace bridge
