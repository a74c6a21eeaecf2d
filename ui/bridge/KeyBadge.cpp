/*
 * Turns a song's or clip's key and pitch offset into a small painted badge. The engine is asked in
 * one place, read, and its result is kept in shown; size, colours and painting are worked out from
 * that value. Painting goes through paint, which can be called without a widget and copies a ready
 * image from a cache that drawBadge fills on a miss. The widget's paintEvent takes the same path.
 */
#include "ui/bridge/KeyBadge.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/Fonts.h"

#include <QPainter>

#include <array>
#include <map>
#include <tuple>
#include <cmath>

namespace bridge
{
namespace
{
    struct KeyColour
    {
        const char* key;
        int r, g, b;
    };

    // The wheel's colours, minor (A) and major (B) keys: 2A and 3A, and 8A and 9A, share one.
    constexpr std::array<KeyColour, 24> keyColours { {
        { "1A", 87, 241, 218 },   { "1B", 0, 238, 202 },    { "2A", 126, 242, 170 },  { "2B", 59, 238, 129 },
        { "3A", 126, 242, 170 },  { "3B", 133, 242, 79 },   { "4A", 233, 217, 162 },  { "4B", 224, 202, 115 },
        { "5A", 254, 190, 167 },  { "5B", 255, 160, 124 },  { "6A", 254, 175, 183 },  { "6B", 255, 136, 148 },
        { "7A", 253, 170, 204 },  { "7B", 255, 129, 180 },  { "8A", 222, 180, 253 },  { "8B", 238, 129, 217 },
        { "9A", 222, 180, 253 },  { "9B", 206, 143, 255 },  { "10A", 190, 205, 253 }, { "10B", 159, 182, 255 },
        { "11A", 142, 228, 249 }, { "11B", 87, 217, 249 },  { "12A", 86, 240, 240 },  { "12B", 0, 235, 235 },
    } };

    const QColor neutralGrey (192, 192, 192);
    constexpr double pitchDimOpacity = 0.4;

    // Built on the first call and not at program start, since a QFont needs the application object
    // to exist.
    QFont keyFont()
    {
        static const QFont font = kit::Fonts::roboto (11, 500);
        return font;
    }
} // namespace

KeyBadge::KeyBadge (SongRecord record, Handle<MixClipHandle> mixClip, bool withPitch, QWidget* parent)
    : QWidget (parent), song (std::move (record)), clip (mixClip), showPitch (withPitch), readsEngine (true)
{
    setAttribute (Qt::WA_TransparentForMouseEvents);
    refresh();
}

// readsEngine keeps its default of false here, so a later refresh leaves the given values alone
// and just sets the size and repaints.
KeyBadge::KeyBadge (Content content, QWidget* parent) : QWidget (parent), shown (std::move (content))
{
    setAttribute (Qt::WA_TransparentForMouseEvents);
    setFixedSize (sizeFor (shown));
}

void KeyBadge::refresh()
{
    if (readsEngine)
        shown = read (song, clip, showPitch);
    // The pitch can come or go between two reads: when the song starts being analysed, a badge 72
    // wide falls back to 52.
    setFixedSize (sizeFor (shown));
    update();
}

KeyBadge::Content KeyBadge::read (const SongRecord& song, Handle<MixClipHandle> clip, bool showPitch)
{
    Content content;
    // The null test comes first, so the engine is not asked about a null song.
    if (song.song.isNull() || MIXWELL_ENGINE (songMusicalAnatomy_isAnalysing) (song.song))
        return content;
    content.key = clip ? EngineText (MIXWELL_ENGINE (mixClip_key) (clip.get())).text()
                       : borrowedText (MIXWELL_ENGINE (songInfo_key) (song.song.get()));
    if (showPitch && clip)
    {
        const double offset = MIXWELL_ENGINE (mixClip_pitchOffset) (clip.get());
        // Halves round away from zero: 1.5 gives 2 and -0.5 gives -1. NaN and infinity have no
        // usable result from lround, so they count as 0.
        content.pitch = std::isfinite (offset) ? static_cast<int> (std::lround (offset)) : 0;
    }
    return content;
}

std::optional<QColor> KeyBadge::keyColour (const QString& key)
{
    // The match is exact and case-sensitive: "1a" and "01A" find nothing.
    for (const auto& entry : keyColours)
        if (key == QLatin1String (entry.key))
            return QColor (entry.r, entry.g, entry.b);
    return std::nullopt;
}

QColor KeyBadge::backgroundColour (const QColor& key)
{
    // For 1B (0, 238, 202) this gives about (0, 24, 20).
    QColor background = kit::controlColours::blend (key, Qt::black, 0.9);
    background.setAlphaF (0.85f);
    return background;
}

QColor KeyBadge::textColour (const QColor& key)
{
    return kit::controlColours::blend (key, neutralGrey, 0.7);
}

QString KeyBadge::pitchText (int semitones)
{
    return semitones > 0 ? QStringLiteral ("+%1").arg (semitones) : QString::number (semitones);
}

QSize KeyBadge::sizeFor (const Content& content)
{
    return { content.pitch ? widthWithPitch : width, height };
}

namespace
{
    void drawBadge (QPainter& painter, QPointF topLeft, const KeyBadge::Content& content)
    {
        // A key outside the wheel (a tag in another notation) is drawn in the neutral grey.
        const QColor key = KeyBadge::keyColour (content.key).value_or (neutralGrey);
        const QSizeF size = KeyBadge::sizeFor (content);
        const QColor text = KeyBadge::textColour (key);

        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        painter.setPen (Qt::NoPen);
        painter.setBrush (KeyBadge::backgroundColour (key));
        painter.drawRoundedRect (QRectF (topLeft, size), 4, 4);
        painter.setBrush (key);
        // The swatch spans y 8 to 12, the middle of the 20 high badge, and x 6 to 18, which leaves
        // a gap of 4 before the key.
        painter.drawRoundedRect (QRectF (topLeft + QPointF (6, 8), QSizeF (12, 4)), 1, 1);
        painter.setFont (keyFont());
        painter.setPen (text);
        // The key has x 22 to 50 and the pitch, when there is one, 50 to 68, so the two texts'
        // boxes meet without overlapping.
        painter.drawText (QRectF (topLeft + QPointF (22, 0), QSizeF (KeyBadge::width - 24, KeyBadge::height)), Qt::AlignLeft | Qt::AlignVCenter,
                          content.key);
        if (content.pitch)
        {
            QColor pitch = text;
            if (*content.pitch == 0)
                pitch.setAlphaF (static_cast<float> (pitchDimOpacity));
            painter.setPen (pitch);
            painter.drawText (QRectF (topLeft + QPointF (KeyBadge::width - 2, 0),
                                      QSizeF (KeyBadge::widthWithPitch - KeyBadge::width - 2, KeyBadge::height)),
                              Qt::AlignCenter, KeyBadge::pitchText (*content.pitch));
        }
        painter.restore();
    }

    // A list shows thousands of badges of a few dozen kinds: each kind is drawn once, at the
    // device's pixel ratio, and copied after. The cache starts again when it grows past its bound.
    const QImage& cachedBadge (const KeyBadge::Content& content, double ratio)
    {
        static std::map<std::tuple<QString, int, bool, double>, QImage> drawn;
        // has_value belongs in the key because value_or gives 0 both for no pitch and for a pitch
        // of 0, two badges of different widths.
        const auto key = std::make_tuple (content.key, content.pitch.value_or (0), content.pitch.has_value(), ratio);
        if (const auto found = drawn.find (key); found != drawn.end())
            return found->second;
        // Clearing frees the images, so a reference returned earlier holds only until the next
        // call; paint uses it at once.
        if (drawn.size() >= 1024)
            drawn.clear();
        const QSize size = KeyBadge::sizeFor (content);
        // The image is sized in device pixels: 72 × 20 at a ratio of 1.5 is 108 × 30. Setting the
        // ratio on it lets drawBadge keep to logical coordinates.
        QImage image (size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio (ratio);
        image.fill (Qt::transparent);
        QPainter painter (&image);
        drawBadge (painter, { 0, 0 }, content);
        // The painter must let go of the image before it is moved into the map.
        painter.end();
        return drawn.emplace (key, std::move (image)).first->second;
    }
} // namespace

void KeyBadge::paint (QPainter& painter, QPointF topLeft, const Content& content)
{
    if (content.key.isEmpty())
        return;
    // No device, or a ratio of 0 or less, counts as 1, since the cached image's size is multiplied
    // by it.
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage (topLeft, cachedBadge (content, ratio > 0.0 ? ratio : 1.0));
}

void KeyBadge::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    paint (painter, QPointF (0, 0), shown);
}
} // namespace bridge
