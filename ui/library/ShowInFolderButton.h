#pragma once

#include "ui/kit/AppButton.h"

#include <QString>

namespace library
{
/** A button that shows a file in the desktop's file manager: the folder icon and
    "Show in Folder". GUI thread. */
class ShowInFolderButton : public kit::AppButton
{
public:
    static constexpr const char* label = "Show in Folder";

    explicit ShowInFolderButton (QString path, QWidget* parent = nullptr);

    /** Hands the engine a UTF-8 copy of the path for the call. */
    static void reveal (const QString& path);
};
} // namespace library
