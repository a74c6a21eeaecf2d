#pragma once

#include "ui/bridge/SongRecord.h"

#include <QWidget>

class QLabel;

namespace bridge
{
class ArtworkLoader;
class TempoBox;
} // namespace bridge

namespace library
{
/** A song shown on its own, outside the table (a clip's inspector): its 66 × 66 artwork, then
    a column of its title (two lines at most, cut with an ellipsis), its artist in grey on one
    line and its tempo badge, spread over the tile's height. The engine is read when the tile
    is made. GUI thread. */
class SongTile : public QWidget
{
public:
    static constexpr int artworkSide = 66;

    /** `artwork` loads the cover; without one the box shows its placeholder. */
    SongTile (bridge::SongRecord song, bridge::ArtworkLoader* artwork = nullptr, QWidget* parent = nullptr);

    QString titleText() const;
    QString artistText() const;
    const bridge::TempoBox& tempo() const noexcept { return *tempoBox; }

private:
    QLabel* title = nullptr;
    QLabel* artist = nullptr;
    bridge::TempoBox* tempoBox = nullptr;
};
} // namespace library
