#pragma once

#include "ui/bridge/FileDialogs.h"

#include <deque>
#include <vector>

namespace uitest
{
/** File dialogs that answer from scripted lists, first answer first (a cancel once a list is
    empty), and keep what each picker was asked, so tests read the type groups and the folders
    the pickers started in. GUI thread. */
class FakeFileDialogs final : public bridge::FileDialogs
{
public:
    struct Asked
    {
        enum Kind
        {
            files,
            file,
            folder
        } kind;
        TypeGroup types;
        QString startFolder;
    };

    std::deque<QStringList> fileAnswers;
    /** An empty folder answer cancels. */
    std::deque<QString> folderAnswers;
    std::optional<QString> downloads;
    std::vector<Asked> asked;

    QStringList openFiles (QWidget*, const TypeGroup& types) override
    {
        asked.push_back ({ Asked::files, types, {} });
        return next();
    }

    std::optional<QString> openFile (QWidget*, const TypeGroup& types, const QString& startFolder) override
    {
        asked.push_back ({ Asked::file, types, startFolder });
        const auto chosen = next();
        return chosen.isEmpty() ? std::nullopt : std::optional (chosen.front());
    }

    std::optional<QString> chooseFolder (QWidget*, const QString& startFolder) override
    {
        asked.push_back ({ Asked::folder, {}, startFolder });
        if (folderAnswers.empty())
            return std::nullopt;
        const QString chosen = folderAnswers.front();
        folderAnswers.pop_front();
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    }

    std::optional<QString> downloadsFolder() override { return downloads; }

private:
    QStringList next()
    {
        if (fileAnswers.empty())
            return {};
        auto chosen = fileAnswers.front();
        fileAnswers.pop_front();
        return chosen;
    }
};
} // namespace uitest
