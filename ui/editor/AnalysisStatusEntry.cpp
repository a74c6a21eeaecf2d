/*
 * Picks the form of the library's analysis status and keeps a small view in step with it. A change
 * in the library or in the dismissal preference doesn't touch the widgets directly: it requests a
 * frame, and rebuild() then asks analysisStatusEntry again and applies the answer to text, cursor,
 * visibility and height together. The close button only writes the preference, so its effect
 * arrives by the same path.
 */
#include "ui/editor/AnalysisStatusEntry.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace editor
{
namespace
{
    bool isAnalysed (const bridge::SongRecord& song)
    {
        return MIXWELL_ENGINE (songMusicalAnatomy_hasAnalysed) (song.song.get());
    }

    QString countText (std::int64_t count, const char* one, const char* many)
    {
        // `one` is the whole text for a count of 1, while `many` is just the ending after the
        // number: 3 gives "3" + " files remaining". The ending therefore has to begin with a
        // space.
        return count == 1 ? QString::fromLatin1 (one) : QString::number (count) + QString::fromLatin1 (many);
    }
} // namespace

std::int64_t unanalysedSongCount (bridge::MusicLibraryService& library)
{
    // Visits the whole library, unlike the scan in analysisStatusEntry; rebuild() pays for it only
    // in the warning form.
    std::int64_t count = 0;
    const auto songs = library.numberOfSongs();
    for (std::int64_t i = 0; i < songs; ++i)
        count += isAnalysed (library.songInfo (i)) ? 0 : 1;
    return count;
}

AnalysisStatusForm analysisStatusEntry (bridge::MusicLibraryService& library, bridge::UiPreferences& preferences)
{
    // Comes before the dismissal check, so progress is shown even to a user who has dismissed the
    // warning.
    if (library.numberOfSongsQueuedForAnalysis() != 0)
        return AnalysisStatusForm::progress;
    if (preferences.unanalysedWarningDismissed().read())
        return AnalysisStatusForm::nothing;
    const auto songs = library.numberOfSongs();
    for (std::int64_t i = 0; i < songs; ++i)
        if (! isAnalysed (library.songInfo (i)))
            return AnalysisStatusForm::warning;
    return AnalysisStatusForm::nothing;
}

AnalysisStatusView::AnalysisStatusView (bridge::MusicLibraryService& musicLibrary, bridge::UiPreferences& uiPreferences, QWidget* parent)
    : QWidget (parent), library (musicLibrary), preferences (uiPreferences)
{
    auto* layout = new QHBoxLayout (this);
    layout->setContentsMargins (8, 4, 8, 4);
    layout->setSpacing (4);
    label = new QLabel (this);
    label->setFont (kit::Fonts::flex (14, 400));
    layout->addWidget (label);
    kit::AppButton::Options close;
    close.icon = QStringLiteral ("assets/icons/close.svg");
    close.style = kit::AppButton::Style::flat;
    close.size = QSize (16, 16);
    close.iconSize = 12;
    // Nothing is hidden here; the listener on this preference requests the rebuild that takes the
    // warning down.
    close.onClick = [this] (QPoint) { preferences.unanalysedWarningDismissed().write (true); };
    dismiss = new kit::AppButton (close, this);
    dismiss->setToolTip (QStringLiteral ("Dismiss warning"));
    layout->addWidget (dismiss);

    // The preference is read again when it changes: a dismissed warning must not stay up.
    dismissedChanged = preferences.unanalysedWarningDismissed().listen ([this] { requestRebuild(); });
    libraryChanged = library.libraryChanged.listen ([this] { requestRebuild(); });
    // The first form is shown at once instead of waiting for a change to be reported.
    rebuild();
}

AnalysisStatusView::~AnalysisStatusView()
{
    // A frame still pending holds a callback that captures this view, and would run on a destroyed
    // object.
    toolkit::FrameClock::shared().cancelFrame (rebuildKey);
}

void AnalysisStatusView::requestRebuild()
{
    // Both listeners use the one key, so a single cancelFrame covers a request from either.
    toolkit::FrameClock::shared().requestFrame (rebuildKey, [this] { rebuild(); });
}

void AnalysisStatusView::rebuild()
{
    // When rebuild() is called directly, a frame requested earlier would only repeat the work, so
    // it is dropped.
    toolkit::FrameClock::shared().cancelFrame (rebuildKey);
    shownForm = analysisStatusEntry (library, preferences);
    switch (shownForm)
    {
        case AnalysisStatusForm::progress:
            label->setText (countText (library.numberOfSongsQueuedForAnalysis(), "1 file remaining", " files remaining"));
            setCursor (Qt::PointingHandCursor);
            break;
        case AnalysisStatusForm::warning:
            label->setText (QString::number (unanalysedSongCount (library)) + QStringLiteral (" files not analysed"));
            unsetCursor();
            break;
        case AnalysisStatusForm::nothing:
            label->clear();
            unsetCursor();
            break;
    }
    setAttribute (Qt::WA_Hover, shownForm != AnalysisStatusForm::nothing);
    dismiss->setVisible (shownForm == AnalysisStatusForm::warning);
    label->setVisible (shownForm != AnalysisStatusForm::nothing);
    const bool empty = shownForm == AnalysisStatusForm::nothing;
    // With nothing to show, margins and height both go to 0, so the entry takes up no height in
    // its parent; otherwise it is fixed at 32 px.
    layout()->setContentsMargins (empty ? QMargins() : QMargins (8, 4, 8, 4));
    setFixedHeight (empty ? 0 : 32);
}

QString AnalysisStatusView::text() const
{
    return label->text();
}

void AnalysisStatusView::enterEvent (QEnterEvent*)
{
    // An entry that shows nothing doesn't count as hovered. The form is judged at the moment the
    // pointer enters.
    pointerInside = shownForm != AnalysisStatusForm::nothing;
}

void AnalysisStatusView::leaveEvent (QEvent*)
{
    pointerInside = false;
}
} // namespace editor
