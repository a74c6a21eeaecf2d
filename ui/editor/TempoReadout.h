#pragma once

#include <QString>
#include <QWidget>

namespace kit
{
class DelayedToolTip;
}

namespace editor
{
/** The tempo a mix plays a song at against the song's analysed one: a box 108 × 20 on 131517
    reading `bpmText` of the low value (" - " and the high value when they differ) and " BPM",
    and, only while both are equal, the speed change: d = (analysed − low) ÷ analysed × 100, "-"
    when d > 0 (slowed down) and "+" otherwise, one decimal, "%". A dimmed "+0.0%" is a song
    played at its own tempo. An analysed tempo that is not a finite number above 0 gives no speed
    text (the division would read "-inf%" or "+nan%"). After a second of hovering the tooltip
    reads the song's label, " \nAnalysed BPM: " and the analysed tempo with one decimal.
    GUI thread. */
class TempoReadout : public QWidget
{
public:
    static constexpr int readoutWidth = 108;
    static constexpr int readoutHeight = 20;

    struct Content
    {
        double low = 0.0;
        double high = 0.0;
        double analysedBpm = 0.0;
        QString songLabel;
    };

    explicit TempoReadout (Content content, QWidget* parent = nullptr);

    void setContent (Content content);
    const Content& content() const noexcept { return shown; }

    /** "120 - 126" or "128". */
    static QString tempoText (const Content& content);
    /** "-4.0%", "+0.0%"; empty when the values differ or the analysed tempo is unusable. */
    static QString speedChangeText (const Content& content);
    static QString toolTipText (const Content& content);

    const kit::DelayedToolTip& toolTip() const noexcept { return *tip; }

    QSize sizeHint() const override { return { readoutWidth, readoutHeight }; }

protected:
    void paintEvent (QPaintEvent*) override;

private:
    Content shown;
    kit::DelayedToolTip* tip = nullptr;
};
} // namespace editor
