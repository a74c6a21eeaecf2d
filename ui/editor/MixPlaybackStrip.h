#pragma once

#include "ui/kit/ViewScope.h"

#include <QString>
#include <QWidget>

namespace bridge
{
class MixPlayerModel;
}

namespace editing
{
class EditorActionRegistry;
class MixEditorState;
} // namespace editing

namespace kit
{
class TransportButton;
}

namespace editor
{
/** The open mix's compact transport, spread evenly: play/pause, stop, the playhead's time
    against the mix's duration ("mm:ss" each, in a black 132 × 24 box), and the tempo at the
    playhead with " BPM" (an 80 × 24 box).

    The play button shows the playing state only while the player plays this mix, and runs the
    editor's play/stop intent, disabled while that is unavailable. Stop stops a playing player,
    then rewinds. The time and tempo follow the editor's playhead value; the play state follows
    the player's play-state and loaded-project notices. GUI thread; the editor, the registry and
    the player (each may be null but the editor) outlive the strip. */
class MixPlaybackStrip : public QWidget
{
public:
    MixPlaybackStrip (editing::MixEditorState& editor, const editing::EditorActionRegistry* actions, bridge::MixPlayerModel* player,
                      QWidget* parent = nullptr);

    /** Reads the player, the playhead's time and tempo and the duration again. */
    void refresh();

    kit::TransportButton& playButton() const noexcept { return *play; }
    kit::TransportButton& stopButton() const noexcept { return *stop; }
    const QString& elapsedText() const noexcept { return elapsed; }
    const QString& totalText() const noexcept { return total; }
    const QString& tempoText() const noexcept { return tempo; }

    static constexpr const char* bpmSuffix = " BPM";

protected:
    void paintEvent (QPaintEvent*) override;

private:
    QRect timeBox() const;
    QRect tempoBox() const;
    bool playsThisMix() const;

    editing::MixEditorState& editor;
    const editing::EditorActionRegistry* actions;
    kit::TransportButton* play;
    kit::TransportButton* stop;
    QWidget* timeSpace;
    QWidget* tempoSpace;
    QString elapsed;
    QString total;
    QString tempo;
    kit::ViewScope scope;
};
} // namespace editor
