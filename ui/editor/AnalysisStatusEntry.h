#pragma once

#include "toolkit/FrameClock.h"
#include "ui/kit/Notifier.h"

#include <QWidget>

#include <cstdint>

class QLabel;

namespace bridge
{
class MusicLibraryService;
class UiPreferences;
} // namespace bridge

namespace kit
{
class AppButton;
}

namespace editor
{
/** The forms the music library's analysis status entry takes. */
enum class AnalysisStatusForm
{
    nothing,
    /** Songs wait in the analysis queue. */
    progress,
    /** A library song is not analysed and the warning was not dismissed. */
    warning
};

/** Which form the entry takes now, decided in this order: progress while any song is queued for
    analysis; the warning while a library song is not analysed and `unanalysedWarningDismissed`
    is false; else nothing. The scan of the songs stops at the first unanalysed one and is
    skipped once the warning was dismissed. GUI thread. */
AnalysisStatusForm analysisStatusEntry (bridge::MusicLibraryService& library, bridge::UiPreferences& preferences);

/** How many library songs are not analysed. GUI thread. */
std::int64_t unanalysedSongCount (bridge::MusicLibraryService& library);

/** The entry as a view: the progress form ("N files remaining", pointing-hand pointer) or the
    warning form ("N files not analysed" with a close button, "Dismiss warning", that sets the
    preference), or nothing. It rebuilds at the next frame after the library reports a change
    and after `unanalysedWarningDismissed` changes, so a dismissed warning goes at once.

    The library and the preferences outlive the view. GUI thread. */
class AnalysisStatusView : public QWidget
{
public:
    AnalysisStatusView (bridge::MusicLibraryService& library, bridge::UiPreferences& preferences, QWidget* parent = nullptr);
    ~AnalysisStatusView() override;

    /** Decides the form again and shows it now. */
    void rebuild();

    AnalysisStatusForm form() const noexcept { return shownForm; }
    QString text() const;
    kit::AppButton* dismissButton() const noexcept { return dismiss; }
    bool hovered() const noexcept { return pointerInside; }

protected:
    void enterEvent (QEnterEvent* event) override;
    void leaveEvent (QEvent* event) override;

private:
    void requestRebuild();

    bridge::MusicLibraryService& library;
    bridge::UiPreferences& preferences;
    AnalysisStatusForm shownForm = AnalysisStatusForm::nothing;
    bool pointerInside = false;
    QLabel* label = nullptr;
    kit::AppButton* dismiss = nullptr;
    const toolkit::FrameClock::Key rebuildKey = toolkit::FrameClock::nextKey();
    kit::Listening libraryChanged;
    kit::Listening dismissedChanged;
};
} // namespace editor
