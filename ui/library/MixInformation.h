#pragma once

#include "ui/bridge/Handle.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QHBoxLayout;
class QLabel;

namespace bridge
{
class ArtworkLoader;
}

namespace library
{
/** A summary of one mix project: its name (cut with an ellipsis), a tag with the mix's tempo
    ("124 BPM", or "120 - 128 BPM" for a range) and a row of the covers of the songs it uses,
    32 × 32 each, that scrolls sideways. It shows nothing while the project has no loaded mix.
    The engine is read when it is made. GUI thread. */
class MixInformation : public QWidget
{
public:
    static constexpr int coverSide = 32;

    /** `artwork` loads the covers; without one each is its placeholder. */
    MixInformation (bridge::Handle<ProjectHandle> project, bridge::ArtworkLoader* artwork = nullptr, QWidget* parent = nullptr);

    /** The tag's text for a tempo range: each end rounded to a whole number. */
    static QString tempoText (float lowest, float highest);

    bool showsMix() const noexcept { return hasMix; }
    const QString& name() const noexcept { return mixName; }
    const QString& tempo() const noexcept { return tempoTag; }
    int coverCount() const noexcept { return covers; }

private:
    bool hasMix = false;
    QString mixName;
    QString tempoTag;
    int covers = 0;
};
} // namespace library
