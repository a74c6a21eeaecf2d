#pragma once

#include "toolkit/FrameClock.h"
#include "ui/kit/Notifier.h"

#include <QWidget>

#include <functional>

namespace bridge
{
class ArtworkLoader;
class MixPlayerFunctions;
class MixPlayerModel;
class SongPlayerService;
} // namespace bridge

namespace editor
{
/** The bar along the bottom of the library pages that shows what is previewed. With nothing
    loaded in either player it takes no room. Otherwise it is 140 px high under a 1 px line, with
    two panes side by side: for a song preview, the song's artwork and label, then its card; for
    a mix preview (a song preview wins when both preview), the project's name and the mix's
    controls, if a maker for them is given; otherwise both panes are empty.

    It does not poll: the players' notices rebuild it at the next frame. The players and the
    loader outlive the bar. GUI thread. */
class PreviewPlayerBar : public QWidget
{
public:
    static constexpr int barHeight = 140;

    enum class Shown
    {
        nothing,
        emptyPanes,
        song,
        mix
    };

    struct Services
    {
        bridge::SongPlayerService& songPlayer;
        bridge::MixPlayerModel& mixModel;
        bridge::MixPlayerFunctions& mixPlayer;
        bridge::ArtworkLoader& artwork;
    };

    explicit PreviewPlayerBar (Services services, QWidget* parent = nullptr);
    ~PreviewPlayerBar() override;

    /** Reads both players and rebuilds the panes now. */
    void rebuild();

    /** Makes the mix preview's controls, a child of the given pane, at each rebuild that shows a mix. */
    void setMixControls (std::function<QWidget* (QWidget* parent)> maker);

    Shown shown() const noexcept { return showing; }
    QWidget& leftPane() const noexcept { return *left; }
    QWidget& rightPane() const noexcept { return *right; }

protected:
    void paintEvent (QPaintEvent* event) override;

private:
    void requestRebuild();
    void clearPanes();

    Services services;
    std::function<QWidget* (QWidget*)> makeMixControls;
    Shown showing = Shown::nothing;
    QWidget* left = nullptr;
    QWidget* right = nullptr;
    const toolkit::FrameClock::Key rebuildKey = toolkit::FrameClock::nextKey();
    kit::Listening listenings[4];
};
} // namespace editor
