#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace bridge
{
/** The platform's file and folder pickers and the Downloads folder, behind one interface so
    that tests answer in the user's place. Each picker returns what the user chose, or nothing
    when the choice was cancelled. GUI thread; the system's pickers run a nested event loop. */
class FileDialogs
{
public:
    /** One group of accepted types: its label ("Audio files") and extensions without dots. */
    struct TypeGroup
    {
        QString label;
        QStringList extensions;
    };

    virtual ~FileDialogs() = default;

    /** Several existing files of the group's types; empty when cancelled. */
    virtual QStringList openFiles (QWidget* parent, const TypeGroup& types) = 0;
    /** One existing file, the picker starting in `startFolder` (the picker's own place when
        empty). */
    virtual std::optional<QString> openFile (QWidget* parent, const TypeGroup& types, const QString& startFolder) = 0;
    /** One folder, the picker starting in `startFolder` (the picker's own place when empty). */
    virtual std::optional<QString> chooseFolder (QWidget* parent, const QString& startFolder) = 0;
    /** The user's Downloads folder, when there is one on disk. */
    virtual std::optional<QString> downloadsFolder() = 0;

    /** The platform's pickers. */
    static FileDialogs& system();
};
} // namespace bridge
