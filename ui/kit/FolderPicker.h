#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace kit
{
/** Asks the user for a folder: the chosen folder's path, or nothing when the choice was
    cancelled. Tests put a fake in its place. GUI thread; may run a nested event loop. */
class FolderPicker
{
public:
    virtual ~FolderPicker() = default;
    virtual std::optional<QString> chooseFolder (QWidget* parent, const QString& caption) = 0;

    /** The platform's folder dialog. */
    static FolderPicker& system();
};
} // namespace kit
