#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace bridge
{
/** The hint where audio can be dropped. With songs droppable from the library: "Drop" " audio
    files" (file icon) " or songs from " (library icon) "Music Library"; otherwise "Drop your
    own" " audio files" (file icon) "or " "folders" (folder icon), then on a line of its own the
    supported file types, "(" + the engine's extensions joined by ", " + ")". The extensions are
    read once, when the hint is made. GUI thread. */
class DropHint : public QWidget
{
public:
    static constexpr const char* audioFileIcon = "assets/icons/audio_file.svg";
    static constexpr const char* musicLibraryIcon = "assets/icons/music_library.svg";
    static constexpr const char* folderIcon = "assets/icons/folder.svg";

    /** One piece of the hint's first line: a text (strong or plain) or an icon. */
    struct Piece
    {
        QString text;
        QString icon;
        bool strong = false;
    };

    explicit DropHint (bool songsDroppableFromLibrary, QWidget* parent = nullptr);

    const std::vector<Piece>& pieces() const noexcept { return line; }
    /** The supported types line ("(mp3, wav)"); empty with songs droppable from the library. */
    const QString& fileTypes() const noexcept { return types; }
    /** The first line's texts joined (icons left out). */
    QString text() const;

    /** "(" + the extensions of `kelvo_supportedAudioFileExtensions` joined by ", " + ")". */
    static QString supportedFileTypes();

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;

private:
    std::vector<Piece> line;
    QString types;
};
} // namespace bridge
