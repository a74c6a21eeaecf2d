#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace kit
{
class DialogFrame;
class DialogHost;
}

namespace app
{
/** Names the app and acknowledges the open-source components it ships, each with its licence
    text in full (the address of the licence file first), in one scrolling column. The texts are
    the files of "assets/licences". GUI thread. */
class AboutDialog : public QWidget
{
public:
    static constexpr const char* acknowledgement =
        "Portions of this software may utilize the following copyrighted material, the use of which is hereby acknowledged.";
    static constexpr const char* rightsNotice = "Copyright \u00A9 Mixwell. All rights reserved.";
    static constexpr int width = 560;
    static constexpr int height = 460;

    struct Component
    {
        QString name;
        QString licenceFile;   // under "assets/licences"
    };

    /** The components this build ships, in the order shown. */
    static std::vector<Component> components();

    explicit AboutDialog (QWidget* parent = nullptr);

    /** A component's licence text; a line naming the missing file when it can't be read. */
    static QString licenceText (const Component& component);

    /** The column's texts, top to bottom (the name, the notice, the acknowledgement, then a
        heading and a licence text per component). */
    QStringList texts() const;
};

/** Opens the dialog on `host` as a notice: a click outside closes it. */
kit::DialogFrame* openAboutDialog (kit::DialogHost& host);
} // namespace app
