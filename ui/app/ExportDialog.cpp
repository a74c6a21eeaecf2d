/*
 * Lets the user settle a mix's export and hands the result to a callback as a Request; it runs no
 * export itself. The drop-downs and the folder button write into one settings object, chosen,
 * which starts from the preference store, feeds the request and is saved by the destructor. A new
 * format, depth or quality rebuilds the drop-downs on a later turn of the event loop.
 * openExportDialog() loads the mix, wraps the dialog in a frame and links the two, and
 * mixPlaylistText() makes the clipboard text from the engine's clips and timeline.
 */
#include "ui/app/ExportDialog.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/InitialExportChoices.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/bridge/SongRecord.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/FolderPicker.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/LabelledDropDown.h"
#include "ui/kit/TimeTexts.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace app
{
namespace
{
    constexpr const char* playlistIcon = "assets/icons/playlist.svg";
    constexpr const char* copiedIcon = "assets/icons/checkmark.svg";
    constexpr const char* folderIcon = "assets/icons/folder.svg";
    const QColor captionColour (0x85, 0x94, 0x9C);
    const QColor fieldColour (0x17, 0x1A, 0x1C);
    const QColor textColour (0xE3, 0xE8, 0xEA);

    QLabel* caption (const QString& text, QWidget* parent)
    {
        auto* label = new QLabel (text, parent);
        label->setFont (kit::Fonts::roboto (12.0, 500));
        QPalette palette = label->palette();
        palette.setColor (QPalette::WindowText, captionColour);
        label->setPalette (palette);
        return label;
    }

    QString exportedMixesFolder()
    {
        return bridge::EngineText (MIXWELL_ENGINE (userExportedMixesPath)()).text();
    }

    QString songName (bridge::Handle<MixClipHandle> clip)
    {
        const auto song = bridge::SongRecord::fromInfo (MIXWELL_ENGINE (mixClip_sourceSongInfo) (clip));
        if (! song.title.isEmpty())
            return song.displayName();
        // Cuts at the first dot, not the last: "b.side.mp3" gives "b".
        const QString file = bridge::borrowedText (MIXWELL_ENGINE (songInfo_fileName) (song.song));
        return file.section (QLatin1Char ('.'), 0, 0);
    }
} // namespace

QString exportFileName (const QString& name)
{
    // " Day 1/2 " becomes "Day 1-2". A name of blanks becomes an empty string, which exportNow()
    // refuses.
    QString cleaned = name.trimmed();
    cleaned.replace (QLatin1Char ('/'), QLatin1Char ('-'));
    return cleaned;
}

QString mixPlaylistText (bridge::Handle<MixHandle> mix)
{
    // Keeps the start beside its clip, so the sort compares plain numbers and the range is asked
    // for once per clip.
    struct Line
    {
        double start;
        bridge::Handle<MixClipHandle> clip;
    };
    std::vector<Line> clips;
    for (const auto clip : bridge::clipsOf (mix))
        clips.push_back ({ bridge::rangeOnMixInBeats (clip).start, clip });
    // Stable, so clips that start on the same beat keep the order in which clipsOf() gave them.
    std::stable_sort (clips.begin(), clips.end(), [] (const Line& a, const Line& b) { return a.start < b.start; });

    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    QStringList lines;
    for (std::size_t i = 0; i < clips.size(); ++i)
    {
        // Starts are in beats, and the mix's timeline turns them into elapsed seconds: at a steady
        // 120 beats a minute, beat 64 would be 32 s.
        const double seconds = MIXWELL_ENGINE (mixTimeline_elapsedSecsByBeat) (timeline, clips[i].start);
        lines << QString::number (i + 1) + QStringLiteral (". ") + songName (clips[i].clip) + QStringLiteral (" [")
                     + kit::clockText (kit::minutesSeconds (seconds)) + QStringLiteral ("]");
    }
    return lines.join (QLatin1Char ('\n'));
}

// Builds the widgets from top to bottom, then fills the drop-downs and the path from chosen, which
// the initialiser list has already loaded. The mix handle is kept for the playlist copy.
ExportDialog::ExportDialog (Services given, bridge::Handle<ProjectHandle> project, bridge::Handle<MixHandle> mixToExport,
                            std::function<void (const Request&)> exportAction, std::function<void()> close, QWidget* parent)
    : QWidget (parent),
      services (given),
      mix (mixToExport),
      onExport (std::move (exportAction)),
      closeDialog (std::move (close)),
      chosen (bridge::initialExportChoices (given.store))
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (4);

    column->addWidget (caption (QStringLiteral ("NAME"), this));
    name = new QLineEdit (bridge::projectName (project), this);
    name->setPlaceholderText (QStringLiteral ("Enter mix name"));
    name->setFont (kit::Fonts::roboto (14.0));
    name->setFixedHeight (32);
    QPalette fieldPalette = name->palette();
    fieldPalette.setColor (QPalette::Base, fieldColour);
    fieldPalette.setColor (QPalette::Text, textColour);
    name->setPalette (fieldPalette);
    // Return only ends the editing.
    connect (name, &QLineEdit::returnPressed, name, [this] { name->clearFocus(); });
    column->addWidget (name);
    column->addSpacing (12);

    column->addWidget (caption (QStringLiteral ("EXPORT TO"), this));
    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing (8);
    path = new QLabel (this);
    path->setFont (kit::Fonts::roboto (13.0));
    // A label otherwise asks for the width of its whole text, so a long folder would keep the
    // dialog from narrowing.
    path->setMinimumWidth (1);
    QPalette pathPalette = path->palette();
    pathPalette.setColor (QPalette::WindowText, textColour);
    path->setPalette (pathPalette);
    pathRow->addWidget (path, 1);
    kit::AppButton::Options folder;
    folder.icon = folderIcon;
    folder.style = kit::AppButton::Style::bordered;
    folder.size = QSize (32, 32);
    folder.onClick = [this] (QPoint) {
        // A folder that has gone is replaced before the chooser opens, so cancelling then leaves
        // the engine's folder rather than the dead path. Cancelling with a folder that still
        // exists changes nothing.
        if (! QDir (chosen.folder).exists())
            chosen.folder = exportedMixesFolder();
        if (const auto picked = services.folders.chooseFolder (this, QStringLiteral ("Export to")); picked && ! picked->isEmpty())
            chosen.folder = *picked;
        showPath();
    };
    folderChooser = new kit::AppButton (std::move (folder), this);
    pathRow->addWidget (folderChooser);
    column->addLayout (pathRow);
    column->addSpacing (12);

    chooserRow = new QWidget (this);
    auto* choosers = new QHBoxLayout (chooserRow);
    choosers->setContentsMargins (0, 0, 0, 0);
    choosers->setSpacing (12);
    column->addWidget (chooserRow);
    column->addStretch (1);

    auto* bottom = new QHBoxLayout;
    kit::AppButton::Options copy;
    copy.icon = playlistIcon;
    copy.label = QStringLiteral ("Copy mix playlist");
    copy.style = kit::AppButton::Style::flat;
    copy.onClick = [this] (QPoint) { copyPlaylist(); };
    copier = new kit::AppButton (std::move (copy), this);
    bottom->addWidget (copier);
    bottom->addStretch (1);
    kit::AppButton::Options go;
    go.label = QStringLiteral ("Export");
    go.style = kit::AppButton::Style::raised;
    go.onClick = [this] (QPoint) { exportNow(); };
    exporter = new kit::AppButton (std::move (go), this);
    bottom->addWidget (exporter);
    column->addLayout (bottom);

    // Needs chooserRow and its layout. It also sets format and bitDepth, which formatChooser() and
    // bitDepthChooser() dereference without a check.
    rebuildChoosers();
    showPath();
    setMinimumSize (380, 240);
}

ExportDialog::~ExportDialog()
{
    // Whichever way the dialog goes, the next one starts from these choices.
    bridge::saveExportSettings (services.store, chosen);
}

// Replaces the drop-downs with new ones that match chosen. The old ones are deleted on the spot,
// so it must not run inside one of their callbacks, and references taken from the chooser getters
// end here.
void ExportDialog::rebuildChoosers()
{
    auto* row = static_cast<QHBoxLayout*> (chooserRow->layout());
    for (auto* old : { static_cast<QWidget*> (format), static_cast<QWidget*> (bitDepth), static_cast<QWidget*> (quality) })
        delete old;
    format = bitDepth = quality = nullptr;

    // A format without an entry borrows wav's depths and qualities for the lists, while
    // chosen.format keeps its value. wav itself must have an entry, since options is dereferenced
    // below.
    const auto* options = bridge::exportFormatOptions (chosen.format);
    if (options == nullptr)
        options = bridge::exportFormatOptions (QStringLiteral ("wav"));

    const QStringList formats { "wav", "mp3", "flac", "aiff" };
    format = new kit::LabelledDropDown (services.menus, QStringLiteral ("FORMAT"), formats, formats.indexOf (chosen.format),
                                        [this, formats] (int index) { chooseFormat (formats.value (index)); }, chooserRow);
    row->addWidget (format);

    QStringList depths;
    for (const int depth : options->bitDepths)
        depths << QString::number (depth);
    // A depth the format does not list selects nothing. With depths 16, 24 and 32, a chosen 24
    // would select index 1.
    const auto depthAt = std::ranges::find (options->bitDepths, chosen.bitDepth);
    bitDepth = new kit::LabelledDropDown (
        services.menus, QStringLiteral ("BIT DEPTH"), depths,
        depthAt == options->bitDepths.end() ? std::nullopt : std::optional<int> (static_cast<int> (depthAt - options->bitDepths.begin())),
        [this, values = options->bitDepths] (int index) {
            // The callback holds its own copy of the depths, so the index is read against the very
            // list this drop-down shows; one outside it is ignored.
            if (index >= 0 && index < static_cast<int> (values.size()))
                chooseBitDepth (values[static_cast<std::size_t> (index)]);
        },
        chooserRow);
    row->addWidget (bitDepth);

    if (chosen.quality)
    {
        // Only the preferred qualities are offered, while exportNow() needs a place in the full
        // list, so the label is stored and not its index.
        const QStringList offered = options->preferredQualities;
        const int at = offered.indexOf (*chosen.quality);
        quality = new kit::LabelledDropDown (services.menus, QStringLiteral ("QUALITY"), offered, at < 0 ? std::nullopt : std::optional<int> (at),
                                             [this, offered] (int index) {
                                                 if (index >= 0 && index < offered.size())
                                                     chooseQuality (offered[index]);
                                             },
                                             chooserRow);
        row->addWidget (quality);
    }
    row->addStretch (1);
}

void ExportDialog::showPath()
{
    path->setToolTip (chosen.folder);
    // The lower bound of 1 covers a label that has no width yet.
    path->setText (path->fontMetrics().elidedText (chosen.folder, Qt::ElideRight, std::max (1, path->width())));
    update();
}

void ExportDialog::chooseFormat (const QString& name)
{
    // Choosing the current format again returns here, so its depth and quality are not reset.
    const auto* options = bridge::exportFormatOptions (name);
    if (options == nullptr || name == chosen.format)
        return;
    chosen.format = name;
    // Depth and quality depend on the format, so they restart from the new one's first depth and
    // default quality. bitDepths must not be empty for front().
    chosen.bitDepth = options->bitDepths.front();
    chosen.quality = options->defaultQuality();
    // Changed from within a drop-down's own choice: the old ones go once it has returned.
    QTimer::singleShot (0, this, [this] { rebuildChoosers(); });
}

void ExportDialog::chooseBitDepth (int depth)
{
    // Taken unchecked: the drop-down passes listed depths only, and another caller must do the
    // same, as the value goes into the request as it is.
    chosen.bitDepth = depth;
    QTimer::singleShot (0, this, [this] { rebuildChoosers(); });
}

void ExportDialog::chooseQuality (const QString& label)
{
    // Also unchecked: a label the format lacks shows as no selection and exports as index 0.
    chosen.quality = label;
    QTimer::singleShot (0, this, [this] { rebuildChoosers(); });
}

void ExportDialog::exportNow()
{
    if (! QDir (chosen.folder).exists())
    {
        // The press ends here without exporting. The path shown changes to the engine's folder,
        // and a second press goes on if that folder exists.
        chosen.folder = exportedMixesFolder();
        showPath();
        return;
    }
    const QString fileName = exportFileName (name->text());
    if (fileName.isEmpty())
    {
        name->setFocus();
        return;
    }
    Request request;
    request.name = fileName;
    request.folder = chosen.folder;
    request.format = chosen.format;
    request.bitDepth = chosen.bitDepth;
    // The third label of the full list gives 2. indexOf() gives -1 for a label not in it, which
    // max() turns into 0; without a quality the request keeps its initial 0.
    if (const auto* options = bridge::exportFormatOptions (chosen.format); options != nullptr && chosen.quality)
        request.quality = std::max<int> (0, static_cast<int> (options->qualities.indexOf (*chosen.quality)));
    if (onExport)
        onExport (request);
    // Last, because closing may end this dialog: no member is used after it.
    if (closeDialog)
        closeDialog();
}

void ExportDialog::copyPlaylist()
{
    QGuiApplication::clipboard()->setText (mixPlaylistText (mix));
    showCopied (true);
    // The wait is not cancelled by closing: it then finds no dialog and changes nothing.
    QTimer::singleShot (copiedMs, this, [this] { showCopied (false); });
}

void ExportDialog::showCopied (bool on)
{
    copied = on;
    // Starts from the button's current options, so its click action and style stay.
    auto options = copier->options();
    options.icon = on ? copiedIcon : playlistIcon;
    options.label = on ? QStringLiteral ("Copied to clipboard") : QStringLiteral ("Copy mix playlist");
    copier->setOptions (std::move (options));
}

kit::DialogFrame* openExportDialog (kit::DialogHost& host, ExportDialog::Services services, bridge::Handle<ProjectHandle> project,
                                    std::function<void (const ExportDialog::Request&)> onExport)
{
    if (MIXWELL_ENGINE (kelvo_isMixExportingThreadRunning)())
        return nullptr;
    const auto mix = bridge::MixProjectFunctions::shared().loadMix (project);
    if (mix.isNull())
        return nullptr;
    // The content needs a close action before its frame exists, so the action holds a shared slot
    // that is filled below. QPointer turns null when the frame is destroyed, and a later close
    // then does nothing.
    auto frame = std::make_shared<QPointer<kit::DialogFrame>>();
    auto* content = new ExportDialog (services, project, mix, std::move (onExport), [frame] {
        if (*frame != nullptr)
            (*frame)->close();
    });
    kit::DialogFrame::Options options;
    options.title = QString::fromLatin1 (ExportDialog::title);
    options.minimumSize = QSize (412, 320);
    *frame = new kit::DialogFrame (content, std::move (options));
    return host.open (*frame);
}
} // namespace app
