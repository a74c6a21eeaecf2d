/*
 * Implements the picker interface with Qt's static file dialogs and standard paths. Qt reports a
 * cancelled single choice as an empty string, which becomes no value here, while a cancelled
 * multiple choice is already an empty list.
 */
#include "ui/bridge/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace bridge
{
namespace
{
    // Builds Qt's filter syntax: the label "Audio files" with wav and mp3 gives "Audio files
    // (*.wav *.mp3)".
    QString filterOf (const FileDialogs::TypeGroup& types)
    {
        QStringList patterns;
        for (const auto& extension : types.extensions)
            patterns.push_back (QStringLiteral ("*.") + extension);
        return types.label + QStringLiteral (" (") + patterns.join (QLatin1Char (' ')) + QLatin1Char (')');
    }

    class SystemFileDialogs final : public FileDialogs
    {
    public:
        QStringList openFiles (QWidget* parent, const TypeGroup& types) override
        {
            return QFileDialog::getOpenFileNames (parent, {}, {}, filterOf (types));
        }

        std::optional<QString> openFile (QWidget* parent, const TypeGroup& types, const QString& startFolder) override
        {
            const auto chosen = QFileDialog::getOpenFileName (parent, {}, startFolder, filterOf (types));
            return chosen.isEmpty() ? std::nullopt : std::optional (chosen);
        }

        std::optional<QString> chooseFolder (QWidget* parent, const QString& startFolder) override
        {
            const auto chosen = QFileDialog::getExistingDirectory (parent, {}, startFolder);
            return chosen.isEmpty() ? std::nullopt : std::optional (chosen);
        }

        std::optional<QString> downloadsFolder() override
        {
            const auto folder = QStandardPaths::writableLocation (QStandardPaths::DownloadLocation);
            // The empty test comes first because QDir takes an empty path as the working
            // directory, which would pass as existing.
            return ! folder.isEmpty() && QDir (folder).exists() ? std::optional (folder) : std::nullopt;
        }
    };
} // namespace

FileDialogs& FileDialogs::system()
{
    // One object without state serves all callers, who must not delete it.
    static SystemFileDialogs dialogs;
    return dialogs;
}
} // namespace bridge
