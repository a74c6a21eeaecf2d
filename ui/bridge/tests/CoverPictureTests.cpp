#include "ui/bridge/CoverPicture.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
using bridge::CoverPicture;

QByteArray encoded (const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer (&bytes);
    buffer.open (QIODevice::WriteOnly);
    image.save (&buffer, format);
    return bytes;
}

QImage filled (int width, int height)
{
    QImage image (width, height, QImage::Format_RGB32);
    image.fill (Qt::darkCyan);
    return image;
}
} // namespace

// A cover's bytes come from its file's tags: a header may claim any size, and decoding what it
// claims allocated that much (a PNG of a few hundred bytes can say 100,000 pixels a side).
TEST (CoverPicture, DecodesACoverAndRefusesOneLargerThanTheBoundBeforeDecodingIt)
{
    const auto cover = CoverPicture::decode (encoded (filled (300, 200), "PNG"));
    ASSERT_FALSE (cover.isNull());
    EXPECT_EQ (cover.size(), QSize (300, 200));
    EXPECT_EQ (cover.pixelColor (150, 100), QColor (Qt::darkCyan));

    for (const auto& [width, height] : { std::pair { CoverPicture::maxSide + 1, 4 }, std::pair { 4, CoverPicture::maxSide + 1 } })
    {
        SCOPED_TRACE (std::to_string (width) + " x " + std::to_string (height));
        const auto bytes = encoded (filled (width, height), "PNG");
        ASSERT_FALSE (bytes.isEmpty());
        EXPECT_TRUE (CoverPicture::decode (bytes).isNull());
    }

    for (const QByteArray& junk : { QByteArray(), QByteArray ("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), QByteArray (64, '\xff') })
        EXPECT_TRUE (CoverPicture::decode (junk).isNull());
}
