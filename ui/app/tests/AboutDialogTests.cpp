/*
 * Tests the about dialog's text and its closing. The first test compares the component list, the
 * dialog's texts and the licence files on disk with one another, so a component added to the build
 * needs an entry in the table of expected licences too. The second opens the dialog in a host
 * window, checks its size and clicks beside it.
 */
#include "ui/app/AboutDialog.h"

#include "ui/kit/AssetLocation.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

#include <map>

namespace
{
using app::AboutDialog;

// Keeps the components' order and drops everything but the name, for the membership checks.
QStringList namesOf (const std::vector<AboutDialog::Component>& components)
{
    QStringList names;
    for (const auto& component : components)
        names.push_back (component.name);
    return names;
}

// The column: the name, the rights notice, the acknowledgement, then for each component this
// build ships its heading and its licence text in full, the licence file's address first.
TEST (AboutDialog, AcknowledgesTheShippedComponentsWithTheirLicences)
{
    const auto components = AboutDialog::components();
    const auto names = namesOf (components);
    for (const char* shipped : { "Rubber Band", "Eigen", "JUCE", "Qt", "TagLib", "FFmpeg", "simdjson", "LAME" })
        EXPECT_TRUE (names.contains (QString::fromLatin1 (shipped))) << shipped;
    // These must be absent, so a licence is not acknowledged for something the build does not
    // contain.
    for (const char* notShipped : { "Signalsmith-Stretch", "Demucs", "Demucs Onnx" })
        EXPECT_FALSE (names.contains (QString::fromLatin1 (notShipped))) << notShipped;

    AboutDialog dialog;
    const auto texts = dialog.texts();
    // Three fixed texts, then two for each component: 8 components make 19. This stops the test on
    // a mismatch, because the indexes below rely on it.
    ASSERT_EQ (texts.size(), 3 + 2 * static_cast<qsizetype> (components.size()));
    EXPECT_EQ (texts[0], "Mixwell");
    EXPECT_EQ (texts[1], QString::fromUtf8 (AboutDialog::rightsNotice));
    EXPECT_EQ (texts[2], "Portions of this software may utilize the following copyrighted material, the use of which is "
                         "hereby acknowledged.");
    // What each licence file must open with and hold, as the component's own licence states it.
    const std::map<QString, std::pair<QString, QString>> expected {
        { "Rubber Band", { "/usr/share/common-licenses/GPL-2", "GNU GENERAL PUBLIC LICENSE" } },
        { "Eigen", { "/usr/share/common-licenses/MPL-2.0", "Mozilla Public License Version 2.0" } },
        { "Onnx Runtime", { "https://github.com/microsoft/onnxruntime/blob/main/LICENSE", "Microsoft Corporation" } },
        { "JUCE", { "/usr/share/common-licenses/GPL-3", "Raw Material Software" } },
        { "Qt", { "/usr/share/common-licenses/LGPL-3", "The Qt Company" } },
        { "TagLib", { "/usr/share/common-licenses/LGPL-2.1", "GNU LESSER GENERAL PUBLIC LICENSE" } },
        { "FFmpeg", { "/usr/share/common-licenses/LGPL-2.1", "GNU LESSER GENERAL PUBLIC LICENSE" } },
        { "simdjson", { "/usr/share/common-licenses/Apache-2.0", "Apache License" } },
        { "LAME", { "/usr/share/common-licenses/LGPL-2", "The LAME Project" } },
    };
    // Component i has its heading at 3 + 2i and its licence at 4 + 2i: the second component (i =
    // 1) is at texts[5] and texts[6].
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        const auto& component = components[i];
        SCOPED_TRACE (component.name.toStdString());
        EXPECT_EQ (texts[3 + 2 * static_cast<qsizetype> (i)], component.name);
        const auto& licence = texts[4 + 2 * static_cast<qsizetype> (i)];
        // A component without an entry in the table ends the test here, before at() could throw.
        // The reverse is allowed: an entry whose component is not in this build is never looked
        // up.
        ASSERT_TRUE (expected.contains (component.name));
        const auto& [address, holds] = expected.at (component.name);
        EXPECT_TRUE (licence.startsWith (address + "\n")) << licence.left (80).toStdString();
        EXPECT_TRUE (licence.contains (holds));
        QFile file (kit::AssetLocation::file ("assets/licences/" + component.licenceFile));
        ASSERT_TRUE (file.open (QIODevice::ReadOnly));
        // The dialog drops white space around the file's text, so the file is trimmed before the
        // comparison.
        EXPECT_EQ (licence, QString::fromUtf8 (file.readAll()).trimmed()) << "the text in full";
    }
}

// A notice: a click outside it closes it; its size stays within 400-600 by 260-560.
TEST (AboutDialog, ClosesOnAClickOutside)
{
    QWidget window;
    window.resize (1000, 800);
    kit::DialogHost host (window);
    window.show();
    auto* frame = app::openAboutDialog (host);
    ASSERT_NE (frame, nullptr);
    // Lets pending events run first, so the size read next is the one the frame has after it is
    // shown.
    uitest::UiTestApp::processEvents();
    const auto size = frame->size();
    EXPECT_GE (size.width(), 400);
    EXPECT_LE (size.width(), 600);
    EXPECT_GE (size.height(), 260);
    EXPECT_LE (size.height(), 560);

    // A point close to the host's corner; a frame at most 600 by 560 covers only part of the 1000
    // by 800 window.
    uitest::sendMouse (host, QEvent::MouseButtonPress, QPointF (5, 5));
    uitest::sendMouse (host, QEvent::MouseButtonRelease, QPointF (5, 5), Qt::NoButton);
    uitest::UiTestApp::processEvents();
    EXPECT_TRUE (host.openDialogs().empty());
}
} // namespace
