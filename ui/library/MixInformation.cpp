/*
 * Fills one column from top to bottom in the constructor: the name, the tempo tag, then a row of
 * covers that scrolls sideways. The name's label cuts its text again at each resize, while the tag
 * and the row stay as built. Without a loaded mix the constructor stops early, so the column is
 * empty and the members keep their defaults.
 */
#include "ui/library/MixInformation.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/ArtworkView.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/kit/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace library
{
namespace
{
    // The clamp keeps a huge finite tempo within what llround can return. Halves round away from
    // zero, so 127.5 reads 128; NaN and infinities read 0.
    long long wholeTempo (float bpm)
    {
        // Rounding is defined for finite values only; the engine's empty mix reads 120.
        return std::isfinite (bpm) ? std::llround (std::clamp (static_cast<double> (bpm), -1.0e6, 1.0e6)) : 0;
    }

    /** The name, cut with an ellipsis to the width it is given. */
    class ElidedName : public QLabel
    {
    public:
        ElidedName (QString text, QWidget* parent) : QLabel (parent), full (std::move (text))
        {
            setFont (kit::Fonts::roboto (14, 500));
            setStyleSheet (QStringLiteral ("color: #E3E8EA;"));
            // Lets the layout make the label narrower than its text; otherwise the label's own
            // minimum would follow the text and hold the column wide.
            setMinimumWidth (1);
        }

    protected:
        void resizeEvent (QResizeEvent* event) override
        {
            QLabel::resizeEvent (event);
            // Cuts from the full name, not from the text shown, so the name grows back when the
            // label widens. The label is empty until its first resize.
            setText (fontMetrics().elidedText (full, Qt::ElideRight, width()));
        }

    private:
        QString full;
    };
} // namespace

QString MixInformation::tempoText (float lowest, float highest)
{
    // The ends are compared after rounding: 123.6 and 124.4 both give 124 and read "124 BPM",
    // while 119.6 and 128.2 read "120 - 128 BPM".
    const auto low = wholeTempo (lowest), high = wholeTempo (highest);
    if (low == high)
        return QStringLiteral ("%1 BPM").arg (low);
    return QStringLiteral ("%1 - %2 BPM").arg (low).arg (high);
}

MixInformation::MixInformation (bridge::Handle<ProjectHandle> project, bridge::ArtworkLoader* artwork, QWidget* parent) : QWidget (parent)
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (8);
    const auto mix = project.isNull() ? std::nullopt : bridge::loadedMixOf (project);
    hasMix = mix.has_value() && ! mix->isNull();
    if (! hasMix)
        return;

    mixName = bridge::projectName (project);
    column->addWidget (new ElidedName (mixName, this));

    const auto range = MIXWELL_ENGINE (mix_bpmMinMax) (mix->get());
    tempoTag = tempoText (range.minimum, range.maximum);
    auto* tag = new QLabel (tempoTag, this);
    tag->setFont (kit::Fonts::roboto (11, 500));
    tag->setStyleSheet (QStringLiteral ("color: #E3E8EA; background: #262B2E; border-radius: 4px; padding: 2px 6px;"));
    tag->setSizePolicy (QSizePolicy::Maximum, QSizePolicy::Fixed);
    column->addWidget (tag, 0, Qt::AlignLeft);

    // Made without a parent: the scroll area takes ownership in setWidget, and the row's layout
    // makes each cover a child of the strip.
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout (strip);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (4);
    const auto used = MIXWELL_ENGINE (mix_nrOfUsedSongs) (mix->get());
    for (std::int64_t i = 0; i < used; ++i)
    {
        const auto song = MIXWELL_ENGINE (mix_usedSongInfo) (mix->get(), i);
        QWidget* cover = artwork != nullptr && song.song != nullptr ? static_cast<QWidget*> (new bridge::ArtworkView (bridge::Handle<SongHandle> (song.song), *artwork))
                                                                    : new QWidget;
        // A song without a handle still gets a plain square and counts in `covers`, so the count
        // matches the songs used even when no artwork can load.
        if (artwork == nullptr || song.song == nullptr)
            cover->setStyleSheet (QStringLiteral ("background: #353C40; border-radius: 2px;"));
        cover->setFixedSize (coverSide, coverSide);
        row->addWidget (cover);
        ++covers;
    }
    row->addStretch (1);
    auto* scroller = new QScrollArea (this);
    scroller->setFrameShape (QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy (Qt::ScrollBarAsNeeded);
    scroller->setVerticalScrollBarPolicy (Qt::ScrollBarAlwaysOff);
    scroller->setWidget (strip);
    // The strip widens to the viewport but not below what its covers need: ten take 10 × 32 + 9 ×
    // 4 = 356 px, and a narrower view scrolls. The stretch at the row's end keeps a few covers at
    // the left.
    scroller->setWidgetResizable (true);
    scroller->setFixedHeight (coverSide + 12);
    column->addWidget (scroller);
}
} // namespace library
