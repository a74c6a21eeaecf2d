#pragma once

#include "ui/bridge/ExportSettings.h"
#include "ui/bridge/Handle.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace toolkit
{
class PreferenceStore;
}

namespace kit
{
class AppButton;
class DialogFrame;
class DialogHost;
class FolderPicker;
class LabelledDropDown;
class MenuHost;
}

namespace app
{
/** The settings of one mix's export: its file name (the project's at first), the folder, the
    format, the bit depth and, for mp3 and flac, a quality among those offered. It starts from
    the stored choices (a folder that is gone gives the engine's folder of exported mixes), and
    stores what it ends with whenever it goes, by "Export" or by its close button. "Export" hands
    the choices over once the folder exists and the name is not blank (a "/" in it becomes "-",
    so the file stays in the folder), with the quality as its index in the format's full list;
    the caller starts the export. "Copy mix playlist" puts the mix's track list on the clipboard
    and reads "Copied to clipboard" for 4 s. GUI thread; the services outlive the dialog. */
class ExportDialog : public QWidget
{
public:
    struct Request
    {
        QString name;
        QString folder;
        QString format;
        int bitDepth = 16;
        int quality = 0;
    };

    struct Services
    {
        toolkit::PreferenceStore& store;
        kit::MenuHost& menus;
        kit::FolderPicker& folders;
    };

    static constexpr const char* title = "Export settings";
    static constexpr int copiedMs = 4000;

    ExportDialog (Services services, bridge::Handle<ProjectHandle> project, bridge::Handle<MixHandle> mix,
                  std::function<void (const Request&)> onExport, std::function<void()> close, QWidget* parent = nullptr);
    ~ExportDialog() override;

    const bridge::ExportSettings& settings() const noexcept { return chosen; }
    QLineEdit& nameField() const noexcept { return *name; }
    kit::LabelledDropDown& formatChooser() const noexcept { return *format; }
    kit::LabelledDropDown& bitDepthChooser() const noexcept { return *bitDepth; }
    /** Null while the format offers no quality. */
    kit::LabelledDropDown* qualityChooser() const noexcept { return quality; }
    kit::AppButton& folderButton() const noexcept { return *folderChooser; }
    kit::AppButton& copyButton() const noexcept { return *copier; }
    kit::AppButton& exportButton() const noexcept { return *exporter; }
    bool showsCopied() const noexcept { return copied; }

    /** What the drop-downs do when a choice is made. */
    void chooseFormat (const QString& format);
    void chooseBitDepth (int depth);
    void chooseQuality (const QString& quality);
    /** "Export", as its button does. */
    void exportNow();
    /** "Copy mix playlist", as its button does. */
    void copyPlaylist();

private:
    void rebuildChoosers();
    void showPath();
    void showCopied (bool on);

    Services services;
    bridge::Handle<MixHandle> mix;
    std::function<void (const Request&)> onExport;
    std::function<void()> closeDialog;
    bridge::ExportSettings chosen;
    QLineEdit* name = nullptr;
    QLabel* path = nullptr;
    kit::AppButton* folderChooser = nullptr;
    QWidget* chooserRow = nullptr;
    kit::LabelledDropDown* format = nullptr;
    kit::LabelledDropDown* bitDepth = nullptr;
    kit::LabelledDropDown* quality = nullptr;
    kit::AppButton* copier = nullptr;
    kit::AppButton* exporter = nullptr;
    bool copied = false;
};

/** The mix's clips in mix order, one line each: "<n>. <song> [mm:ss]" with the song as
    "<artist> - <title>" (its file name up to the first "." when untitled) and the clip's start
    in the mix; lines joined by "\n", empty for a mix without clips. GUI thread. */
QString mixPlaylistText (bridge::Handle<MixHandle> mix);

/** A file name the export keeps inside its folder: blanks trimmed, each "/" a "-". */
QString exportFileName (const QString& name);

/** Opens the export dialog of `project` on `host`: nothing (null) while an export runs or when
    the project's mix does not load. */
kit::DialogFrame* openExportDialog (kit::DialogHost& host, ExportDialog::Services services, bridge::Handle<ProjectHandle> project,
                                    std::function<void (const ExportDialog::Request&)> onExport);
} // namespace app
