// A song's cover picture as a file may carry it: the input is either the picture itself, which
// the harness puts into an MP3's ID3v2 tag, or (after a first byte of 1, 2 or 3) a whole MP3,
// FLAC or M4A file. The engine reads the picture through TagLib, as the C interface hands it
// to the UI, and the UI decodes it as its views do. A picture put into a tag comes back byte
// for byte, and no decoded picture is larger than the UI allows.

#include "fuzz/FuzzSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "ui/bridge/CoverPicture.h"

#include <QByteArray>
#include <QGuiApplication>

#include <array>
#include <cstdlib>
#include <string>

using namespace kelvo;

namespace
{
void appendBigEndian (std::string& out, uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char> ((value >> shift) & 0xff);
}

/** An ID3v2.3 tag whose one frame is an APIC frame holding the picture, followed by a few
    silent MPEG-1 layer III frames, so that TagLib takes the file for an MP3. */
std::string mp3Holding (const std::string& picture)
{
    std::string frame;
    frame += '\0';                 // text encoding: Latin-1
    frame += std::string ("image/jpeg") + '\0';
    frame += '\x03';               // front cover
    frame += '\0';                 // empty description
    frame += picture;

    std::string tag = "APIC";
    appendBigEndian (tag, static_cast<uint32_t> (frame.size()), 4);
    tag += std::string (2, '\0');  // flags
    tag += frame;

    std::string file = "ID3";
    file += '\x03';
    file += '\0';
    file += '\0';
    // The tag's size, in four bytes of seven bits each.
    const auto tagSize = static_cast<uint32_t> (tag.size());
    for (int shift = 21; shift >= 0; shift -= 7)
        file += static_cast<char> ((tagSize >> shift) & 0x7f);
    file += tag;

    for (int i = 0; i < 4; ++i)
    {
        file += "\xff\xfb\x90\x00";
        file += std::string (413, '\0');
    }
    return file;
}

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "cover_picture_fuzzer";
    static char* argv[] = { name, nullptr };
    static auto* app = new QGuiApplication (argc, argv);
    return *app;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::initialise();
    setenv ("QT_QPA_PLATFORM", "offscreen", 0);
    application();
    static audio::BookmarkStore bookmarks;
    static audio::BookmarkStore::ScopedInstall install { bookmarks };

    const std::string input (reinterpret_cast<const char*> (data), size);
    static const std::array<const char*, 4> extensions { ".mp3", ".mp3", ".flac", ".m4a" };
    const auto mode = input.empty() ? 0 : static_cast<unsigned char> (input[0]);
    const bool wholeFile = mode >= 1 && mode <= 3;
    const auto picture = input.substr (wholeFile ? 1 : 0);

    const auto folder = fuzz::freshFolder ("cover");
    const auto file = folder.getChildFile (juce::String ("input") + extensions[wholeFile ? mode : 0]);
    const auto bytes = wholeFile ? picture : mp3Holding (picture);
    fuzz::writeInput (file, reinterpret_cast<const uint8_t*> (bytes.data()), bytes.size());

    musical::AnnotatedAudioFile song { juce::URL (file) };
    song.loadArtwork();
    const auto artwork = song.artworkData();
    if (! wholeFile && ! picture.empty())
        fuzz::require (artwork.getSize() == picture.size() && std::string (static_cast<const char*> (artwork.getData()), artwork.getSize()) == picture,
                       "a picture in a tag comes back byte for byte");

    const auto image = bridge::CoverPicture::decode (QByteArray (static_cast<const char*> (artwork.getData()), static_cast<qsizetype> (artwork.getSize())));
    fuzz::require (image.isNull() || (image.width() <= bridge::CoverPicture::maxSide && image.height() <= bridge::CoverPicture::maxSide),
                   "no decoded cover is larger than the views allow");
    fuzz::require (fuzz::holdsBytes (file, reinterpret_cast<const uint8_t*> (bytes.data()), bytes.size()), "reading a cover never writes its file");
    return 0;
}
