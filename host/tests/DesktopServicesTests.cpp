/*
 * Tests the engine's C desktop functions on top of the Qt services, without reaching the real
 * desktop. The fixture installs those services, sends file URLs to a recorder and points the
 * session bus at a socket that does not exist. An open therefore shows up as a recorded URL, and a
 * reveal takes its folder fallback. The cursor test reads Qt's override cursor instead, and the
 * last two check returned strings.
 */
#include "engine/capi/kelvo_system_services.h"
#include "host/QtDesktopServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Records the URLs the desktop would be asked to open, instead of opening them.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Qt invokes this by the name given to setUrlHandler, so it must remain a slot called handle.
    void handle (const QUrl& url) { urls << url; }
};

class DesktopServices : public ::testing::Test
{
protected:
    // These precede the application, which refers to them for its whole life: members are
    // destroyed in reverse order, so they outlive it.
    int argc = 1;
    char name[8] = "Mixwell";
    char* argv[2] = { name, nullptr };
    QApplication application { argc, argv };
    UrlRecorder recorder;
    QTemporaryDir folder;

    void SetUp() override
    {
        ASSERT_TRUE (folder.isValid());
        // No session bus: the tests never reach a real file manager.
        qputenv ("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mixwell-test-bus");
        QDesktopServices::setUrlHandler ("file", &recorder, "handle");
        kelvo::capi::installDesktopServices (std::make_unique<mixwell::host::QtDesktopServices>());
    }

    void TearDown() override
    {
        kelvo::capi::installDesktopServices (nullptr);
        // The handler is process-wide state and points at a recorder that goes away with this
        // fixture.
        QDesktopServices::unsetUrlHandler ("file");
    }

    QString makeFile (const QString& fileName, bool executable = false)
    {
        const auto path = folder.filePath (fileName);
        QFile file (path);
        EXPECT_TRUE (file.open (QIODevice::WriteOnly));
        // Run as a program, the script would leave a file beside itself: tool.sh makes
        // tool.sh.ran.
        file.write (executable ? "#!/bin/sh\ntouch \"$0.ran\"\n" : "x");
        file.close();
        // Without the execute bit, a script that did not run would prove nothing.
        if (executable)
            ::chmod (path.toUtf8().constData(), 0755);
        return path;
    }
};
} // namespace

TEST_F (DesktopServices, PathsWithShellCharactersStayOneUrlAndRunNothing)
{
    // A shell would expand the first two names and run touch x; the third mixes both kinds of
    // quote with a command separator.
    for (const auto* fileName : { "$(touch x)", "`touch x`", "it's \"quoted\"; touch x" })
    {
        recorder.urls.clear();
        const auto path = makeFile (fileName);
        kelvo_launchFileInDefaultApplication (path.toUtf8().constData());
        ASSERT_EQ (recorder.urls.size(), 1) << fileName;
        EXPECT_EQ (recorder.urls[0].toLocalFile(), path);
    }
    // A touch x would write to the working directory of whoever ran it, so both the test folder
    // and the current one are checked.
    EXPECT_FALSE (QFile::exists (folder.filePath ("x")));
    EXPECT_FALSE (QFile::exists ("x"));
}

TEST_F (DesktopServices, AnExecutableIsOpenedNotRun)
{
    const auto path = makeFile ("tool.sh", true);
    kelvo_launchFileInDefaultApplication (path.toUtf8().constData());
    ASSERT_EQ (recorder.urls.size(), 1);
    EXPECT_EQ (recorder.urls[0].toLocalFile(), path);
    EXPECT_FALSE (QFile::exists (path + ".ran"));
}

TEST_F (DesktopServices, MissingOrRelativePathsAreSkippedAndRevealFallsBackToTheFolder)
{
    kelvo_launchFileInDefaultApplication (folder.filePath ("missing.wav").toUtf8().constData());
    kelvo_launchFileInDefaultApplication ("relative.wav");
    kelvo_launchFileInDefaultApplication (nullptr);
    EXPECT_TRUE (recorder.urls.isEmpty());

    // Without a file manager on the session bus, revealing opens the folder that holds it.
    const auto path = makeFile ("song.wav");
    kelvo_revealFileToUser (path.toUtf8().constData());
    kelvo_revealFileToUser (folder.filePath ("gone.wav").toUtf8().constData());
    kelvo_revealFileToUser (folder.filePath ("no/such/folder/gone.wav").toUtf8().constData());
    // Three reveals give two URLs: song.wav and the missing gone.wav both open their existing
    // folder, while the last path's parent is missing too and opens nothing.
    ASSERT_EQ (recorder.urls.size(), 2);
    // Compared as directories, so a trailing slash makes no difference.
    for (const auto& url : recorder.urls)
        EXPECT_EQ (QDir (url.toLocalFile()), QDir (folder.path()));
}

TEST_F (DesktopServices, EachHideNeedsOneShow)
{
    // Two hides bring the count to 2. The first show leaves 1 and the pointer still blank, the
    // second reaches 0 and removes the last override, and the third finds 0 and returns.
    hideCursor();
    hideCursor();
    ASSERT_NE (QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ (QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    unhideCursor();
    EXPECT_NE (QGuiApplication::overrideCursor(), nullptr);
    unhideCursor();
    EXPECT_EQ (QGuiApplication::overrideCursor(), nullptr);
    unhideCursor();   // a show without a hide changes nothing
    EXPECT_EQ (QGuiApplication::overrideCursor(), nullptr);
}

TEST_F (DesktopServices, ExportedMixesFolderIsMadeOnceWithAStablePath)
{
    // Each call's string is freed on its own, so the texts are compared and not the pointers.
    const char* first = userExportedMixesPath();
    const char* second = userExportedMixesPath();
    EXPECT_STREQ (first, second);
    EXPECT_TRUE (QDir (QString::fromUtf8 (first)).exists());
    EXPECT_TRUE (QString::fromUtf8 (first).endsWith ("Mixwell/exported_mixes"));
    freeUtf8Pointer (first);
    freeUtf8Pointer (second);
}

TEST_F (DesktopServices, SupportedExtensionsNeedNoEngine)
{
    const char* text = kelvo_supportedAudioFileExtensions();
    // The order and the semicolons are part of what is checked, so a new format changes this line
    // too.
    EXPECT_STREQ (text, "wav;bwf;aiff;aif;flac;ogg;mp3;m4a;mp4");
    freeUtf8Pointer (text);
}

#include "DesktopServicesTests.moc"
