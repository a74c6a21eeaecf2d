/*
 * Sets up a bordered button whose click passes its path to reveal(), which asks the engine to show
 * the file. The options are built by a free function because the base class needs them before this
 * object exists.
 */
#include "ui/library/ShowInFolderButton.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/Utf8Arg.h"

namespace library
{
namespace
{
    kit::AppButton::Options optionsFor (QString path)
    {
        kit::AppButton::Options options;
        options.icon = QStringLiteral ("assets/icons/folder.svg");
        options.label = QString::fromLatin1 (ShowInFolderButton::label);
        options.style = kit::AppButton::Style::bordered;
        // The callback owns its copy of the path, so it does not depend on the constructor's
        // argument.
        options.onClick = [path = std::move (path)] (QPoint) { ShowInFolderButton::reveal (path); };
        return options;
    }
} // namespace

ShowInFolderButton::ShowInFolderButton (QString path, QWidget* parent) : kit::AppButton (optionsFor (std::move (path)), parent)
{
}

void ShowInFolderButton::reveal (const QString& path)
{
    const bridge::Utf8Arg argument (path);
    MIXWELL_ENGINE (kelvo_revealFileToUser) (argument.get());
}
} // namespace library
