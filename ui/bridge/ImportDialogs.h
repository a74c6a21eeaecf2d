#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kit
{
class DialogFrame;
class DialogHost;
} // namespace kit

namespace bridge
{
// The dialogs of importing and relocating files, each opened on the app's dialog host and
// answering through its callbacks. GUI thread.

inline const QString failedImportsTitle = QStringLiteral ("Some files were not imported successfully.");
inline const QString warningIcon = QStringLiteral ("assets/icons/warning_octagon.svg");

/** The list of files an import (or a relocation) left out: a warning, the title, and the lines
    joined by "\n" as selectable text that scrolls, starting at the top; 720-900 wide and
    400-800 high. The list's text widget is named "failedImportsList". */
kit::DialogFrame* reportFailedImports (kit::DialogHost& host, const QStringList& lines, const QString& title = failedImportsTitle);

/** "Relocation failed": the new file was refused (another duration or format) or could not be
    opened; 400 × 196. */
kit::DialogFrame* showRelocationFailed (kit::DialogHost& host);

/** A modal screen with one text ("Preparing import") and a spinning ring, which the user cannot
    dismiss: the flow that opened it closes it. */
kit::DialogFrame* openProgressScreen (kit::DialogHost& host, const QString& text);

/** The question before a large import: the message centred, "Cancel" (96 wide) and
    "Import <count> files", and, when offered, the check box "Add the files into a new
    playlist", unticked. Cancel, the close button or a click outside run `cancel`; the import
    button passes the box's state to `accept`. */
struct ImportPrompt
{
    QString title;
    QString message;
    qsizetype count = 0;
    bool offerNewPlaylist = false;
    std::function<void (bool addToNewPlaylist)> accept;
    std::function<void()> cancel;
};

kit::DialogFrame* showImportPrompt (kit::DialogHost& host, ImportPrompt prompt);
} // namespace bridge
