/*
 * Shows a warning button while at least one song of the library has no file on disk, and offers
 * two ways to deal with it. The constructor and each library change run the same scan, whose
 * result sets the button's visibility. sizeHint() and paintEvent() add up the same widths
 * separately, so a change to one needs the same change in the other. The menu's actions call the
 * relocation callback or switch the library's song filter.
 */
#include "ui/library/MissingFilesMenuButton.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/kit/ContextMenu.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/MenuEntry.h"
#include "ui/library/SongRowCells.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace library
{
namespace
{
    const QColor yellow { 0xFD, 0xE1, 0x8A };
    const QString label = QStringLiteral ("Files are missing");

    QFont labelFont()
    {
        return kit::Fonts::flex (14, 500);
    }
} // namespace

MissingFilesMenuButton::MissingFilesMenuButton (bridge::MusicLibraryService& libraryService, kit::MenuHost& menuHost,
                                                std::function<void()> relocate, bool compactForm, QWidget* parent)
    : kit::HoverWidget (parent), library (libraryService), menus (menuHost), relocateMissingFiles (std::move (relocate)), compact (compactForm)
{
    setCursor (Qt::PointingHandCursor);
    resize (sizeHint());
    listening = library.libraryChanged.listen ([this] { refresh(); });
    // Sets the visibility for the library as it stands now, without waiting for its first change.
    refresh();
}

// Stops at the first missing song, so a library with nothing missing costs one disk check for each
// song at every change. An empty library gives false.
bool MissingFilesMenuButton::anySongMissing (bridge::MusicLibraryService& library)
{
    const auto count = library.numberOfSongs();
    for (std::int64_t i = 0; i < count; ++i)
    {
        const auto song = library.songInfo (i);
        // A null handle is skipped and doesn't count as missing; the engine call gets the raw
        // pointer while `song` still holds the handle.
        if (! song.song.isNull() && ! MIXWELL_ENGINE (songInfo_existsOnDisk) (song.song.get()))
            return true;
    }
    return false;
}

void MissingFilesMenuButton::refresh()
{
    setVisible (anySongMissing (library));
}

QSize MissingFilesMenuButton::sizeHint() const
{
    // The compact form is 8 + 16 + 4 + 16 + 8 = 52 wide. Text 110 wide adds 110 + 4, which makes
    // 166.
    const double text = compact ? 0.0 : std::ceil (QFontMetricsF (labelFont()).horizontalAdvance (label)) + 4.0;
    return { static_cast<int> (8 + 16 + 4 + text + 16 + 8), buttonHeight };
}

void MissingFilesMenuButton::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    if (hovered())
    {
        painter.setPen (Qt::NoPen);
        painter.setBrush (QColor (0x85, 0x94, 0x9C, 18));   // 7 %
        painter.drawRoundedRect (QRectF (rect()), 4.0, 4.0);
    }
    // `x` runs along the row: mark at 8, text at 28, chevron 4 after the text. In the compact form
    // the chevron itself starts at 28 and ends at 44, 8 short of the right edge.
    double x = 8.0;
    kit::Icons::paint (painter, QRectF (x, 8, 16, 16), SongRowCells::missingFileIcon, yellow);
    x += 16.0 + 4.0;
    if (! compact)
    {
        painter.setFont (labelFont());
        painter.setPen (yellow);
        const double width = std::ceil (QFontMetricsF (labelFont()).horizontalAdvance (label));
        painter.drawText (QRectF (x, 0, width, buttonHeight), Qt::AlignVCenter | Qt::AlignLeft, label);
        x += width + 4.0;
    }
    kit::Icons::paint (painter, QRectF (x, 8, 16, 16), QStringLiteral ("assets/icons/chevron_down.svg"), yellow);
}

void MissingFilesMenuButton::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    std::vector<kit::MenuEntry> entries;
    entries.push_back (kit::MenuEntry::header (QStringLiteral ("Files were renamed, moved or deleted")));
    kit::MenuEntry relocate;
    relocate.label = QStringLiteral ("Select new directory...");
    relocate.leadingIcon = QStringLiteral ("assets/icons/folder.svg");
    relocate.action = [this] {
        // Calling an empty std::function throws, so without a callback the entry stays in the menu
        // and does nothing.
        if (relocateMissingFiles)
            relocateMissingFiles();
    };
    entries.push_back (std::move (relocate));
    kit::MenuEntry showMissing;
    showMissing.label = QStringLiteral ("Show all missing files");
    showMissing.leadingIcon = QStringLiteral ("assets/icons/missing_files.svg");
    showMissing.action = [this] { library.songFilter.showMissingFiles(); };
    entries.push_back (std::move (showMissing));
    // The offset counts from the button's top edge, so the menu starts 4 px under its 32 px
    // height.
    kit::showContextMenu (menus, std::move (entries), mapToGlobal (QPoint (0, menuOffset)), alive);
}
} // namespace library
