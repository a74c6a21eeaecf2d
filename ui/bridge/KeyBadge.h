#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/SongRecord.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace bridge
{
/** A song's or a clip's musical key in wheel notation ("1A" to "12B"), 20 high: a 12 × 4 swatch
    of the key's colour, the key, and, when asked, the clip's pitch offset in whole semitones
    ("+2", "-1", "0"; bright unless 0), which widens it from 52 to 72. Its background is the key
    colour mixed 90 % towards black at 85 % opacity, its text the key colour mixed 70 % towards
    grey (192, 192, 192). With a clip the key is the clip's (`mixClip_key`, transposed), else the
    song's. While the song is being analysed there is no key, and nothing is drawn.

    The engine is read when the badge is made and at `refresh`; `paint` draws from values alone,
    each kind of badge drawn once and copied after.
    GUI thread. */
class KeyBadge : public QWidget
{
public:
    static constexpr int height = 20;
    static constexpr int width = 52;
    static constexpr int widthWithPitch = 72;

    /** What a badge shows. */
    struct Content
    {
        QString key;                  // empty: nothing is drawn
        std::optional<int> pitch;     // the clip's offset in semitones, when it is shown
    };

    KeyBadge (SongRecord song, Handle<MixClipHandle> clip = {}, bool showPitch = false, QWidget* parent = nullptr);
    /** A badge of given values (previews, lists that read the engine themselves). */
    explicit KeyBadge (Content content, QWidget* parent = nullptr);

    /** Reads the key (and pitch) again. */
    void refresh();
    const Content& content() const noexcept { return shown; }

    /** The engine's values for a song, or a clip of it. */
    static Content read (const SongRecord& song, Handle<MixClipHandle> clip, bool showPitch);

    /** The colour of a key of the wheel, none for any other text. */
    static std::optional<QColor> keyColour (const QString& key);
    static QColor backgroundColour (const QColor& key);
    static QColor textColour (const QColor& key);
    /** "+2", "-1", "0". */
    static QString pitchText (int semitones);
    static QSize sizeFor (const Content& content);

    /** Draws the badge with its top-left corner at `topLeft`. */
    static void paint (QPainter& painter, QPointF topLeft, const Content& content);

    QSize sizeHint() const override { return sizeFor (shown); }

protected:
    void paintEvent (QPaintEvent*) override;

private:
    SongRecord song;
    Handle<MixClipHandle> clip;
    bool showPitch = false;
    bool readsEngine = false;
    Content shown;
};
} // namespace bridge
