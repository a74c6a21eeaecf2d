/*
 * Provides the folder picker that asks through Qt's directory dialog, as one shared object created
 * at the first call of system().
 */
#include "ui/kit/FolderPicker.h"

#include <QFileDialog>

namespace kit
{
namespace
{
    class SystemFolderPicker final : public FolderPicker
    {
    public:
        std::optional<QString> chooseFolder (QWidget* parent, const QString& caption) override
        {
            const QString folder = QFileDialog::getExistingDirectory (parent, caption);
            // Qt reports a cancelled dialog as an empty string; callers get nullopt instead.
            if (folder.isEmpty())
                return std::nullopt;
            return folder;
        }
    };
} // namespace

FolderPicker& FolderPicker::system()
{
    static SystemFolderPicker picker;
    return picker;
}
} // namespace kit
