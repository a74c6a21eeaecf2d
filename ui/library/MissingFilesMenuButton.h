#pragma once

#include "ui/kit/HoverWidget.h"
#include "ui/kit/Notifier.h"


#include <functional>

namespace bridge
{
class MusicLibraryService;
}

namespace kit
{
class MenuHost;
}

namespace library
{
/** The library toolbar's warning that files are missing: the missing-file mark, "Files are
    missing" (left out in the compact form) and a chevron, all yellow. Pressing it opens, 36
    below it, a menu headed "Files were renamed, moved or deleted" that starts the relocation of
    every missing file ("Select new directory...") or shows only the missing songs ("Show all
    missing files"). It is shown only while some song of the library is missing, and looks
    again at every change of the library. GUI thread; what it is given outlives it. */
class MissingFilesMenuButton : public kit::HoverWidget
{
public:
    static constexpr int buttonHeight = 32;
    static constexpr int menuOffset = 36;

    MissingFilesMenuButton (bridge::MusicLibraryService& library, kit::MenuHost& menus, std::function<void()> relocateMissingFiles,
                            bool compact, QWidget* parent = nullptr);

    /** Whether some song of the library has no file on disk. */
    static bool anySongMissing (bridge::MusicLibraryService& library);

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void mousePressEvent (QMouseEvent* event) override;

private:
    void refresh();

    bridge::MusicLibraryService& library;
    kit::MenuHost& menus;
    std::function<void()> relocateMissingFiles;
    bool compact;
    std::shared_ptr<int> alive = std::make_shared<int> (0);
    kit::Listening listening;
};
} // namespace library
