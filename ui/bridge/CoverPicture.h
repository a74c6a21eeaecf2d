#pragma once

#include <QByteArray>
#include <QImage>

namespace bridge
{
/** A song's cover picture as the views draw it, decoded from the bytes its file holds. Those
    bytes come straight from the file's tags: a header may claim any size, and the decoders
    allocate what it claims. A picture larger than maxSide pixels a side, or one whose decoding
    would take more than maxMegabytes, is refused (a null image) before its pixels are
    allocated; so is anything that does not decode. Stateless; any thread. */
class CoverPicture
{
public:
    CoverPicture() = delete;

    /** Larger than any cover a store sells (3000 × 3000), small enough to hold a few. */
    static constexpr int maxSide = 3072;
    static constexpr int maxMegabytes = 40;

    static QImage decode (const QByteArray& bytes);
};
} // namespace bridge
