#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace bridge
{
/** The audio file types the app accepts, as the engine lists them: the extensions without dots
    (the file pickers' type list, "mp3") and the same with a leading dot (".mp3") for testing
    paths. A value; any thread may read it once made. */
class SupportedAudioFiles
{
public:
    /** From the engine's ";"-separated text; an empty text gives no types. */
    explicit SupportedAudioFiles (const QString& separatedExtensions);

    /** Asks the engine (`kelvo_supportedAudioFileExtensions`). GUI thread. */
    static SupportedAudioFiles fromEngine();

    const QStringList& extensions() const noexcept { return list; }

    /** Whether the extension of the path's last component (from its last "."; a name whose
        only "." starts it has none), lower-cased, is one of the types: "Song.MP3" is when mp3
        is, ".mp3" never is. */
    bool isSupportedAudioFile (const QString& path) const;

    /** The part of the file name from its last "." on, lower-cased, or empty. */
    static QString dottedExtensionOf (const QString& path);

private:
    QStringList list;
    QSet<QString> dotted;
};
} // namespace bridge
