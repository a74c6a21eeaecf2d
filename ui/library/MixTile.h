#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/HoverWidget.h"
#include "ui/kit/Notifier.h"

#include <QString>

#include <functional>
#include <vector>

class QLabel;

namespace bridge
{
class ArtworkLoader;
}

namespace kit
{
class AppButton;
class IconView;
class InlineTextEditor;
class TransportButton;
}

namespace library
{
/** One mix project of the mixes panel: a warning first when the project is damaged (amber for
    missing songs, red for a file that failed to load, its reason as a tooltip shown at once),
    the name (renamed in place; amber under a warning), the songs' distinct artists or "Error
    loading mix", the duration "mm:ss"; below, 44 px of the songs' artworks, each song once,
    under a dark gradient that deepens on hover, with a wave mark while this project plays, and
    while hovered a round play/stop button (disabled at no duration) and, for a sound project,
    "EDIT". The background lightens on hover. Clicks go to the owner. GUI thread; the loader
    outlives the tile. */
class MixTile : public kit::HoverWidget
{
public:
    static constexpr int artworkSize = 44;
    static constexpr const char* missingSongsText = "Mix contains missing songs.";
    static constexpr const char* failedText = "Mix file failed to load. ";
    static constexpr const char* errorText = "Error loading mix";

    struct Actions
    {
        std::function<void()> edit;
        std::function<void()> play;
        /** A press released on the tile (not on its buttons). */
        std::function<void()> clicked;
    };

    MixTile (bridge::Handle<ProjectHandle> project, bool playing, Actions actions, bridge::ArtworkLoader& artwork, QWidget* parent = nullptr);
    ~MixTile() override;

    bridge::Handle<ProjectHandle> project() const noexcept { return shownProject; }
    /** Reads the project again. */
    void refresh();
    void setPlaying (bool playing);

    /** Starts renaming in place; Return or leaving commits through `mixProject_renameTo`. */
    void startRename();
    kit::InlineTextEditor* renameField() const noexcept { return renamer; }
    bool isRenaming() const noexcept { return renamer != nullptr; }

    // What it shows (tests and probes).
    kit::IconView* warningIcon() const noexcept { return warning; }
    QString warningText() const;
    QString nameText() const;
    QString artistsText() const;
    QString durationText() const;
    kit::AppButton& editButton() const noexcept { return *edit; }
    kit::TransportButton& playButton() const noexcept { return *play; }
    int artworkCount() const noexcept { return static_cast<int> (artworks.size()); }
    bool showsWave() const noexcept;
    /** Where the artwork strip lies. */
    QRect stripRect() const;
    /** The gradient over the artworks. */
    QWidget& stripShade() const noexcept { return *shade; }

    /** Told when renaming starts and ends (the panel holds its rebuilds meanwhile). */
    kit::Notifier renamingChanged;

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void resizeEvent (QResizeEvent*) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void hoverChanged() override;
    bool eventFilter (QObject* watched, QEvent* event) override;

private:
    void layOut();
    void finishRename();

    bridge::Handle<ProjectHandle> shownProject;
    bool playingNow;
    Actions actions;
    bridge::ArtworkLoader& loader;
    bool valid = true;
    bool missing = false;
    double seconds = 0.0;
    QString path;
    kit::IconView* warning = nullptr;
    QLabel* name = nullptr;
    QLabel* artists = nullptr;
    QLabel* duration = nullptr;
    QWidget* shade = nullptr;
    kit::IconView* wave = nullptr;
    kit::AppButton* edit = nullptr;
    kit::TransportButton* play = nullptr;
    kit::InlineTextEditor* renamer = nullptr;
    kit::Listening renameEnded;
    std::vector<QWidget*> artworks;
    std::vector<bridge::Handle<SongHandle>> shownSongs;
};
} // namespace library
