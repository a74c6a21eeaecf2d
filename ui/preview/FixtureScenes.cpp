// The fixture the scenes run over: a few generated songs (a kick on every beat, a hat between,
// a held chord) imported into the engine's library and analysed by it, then the scene, which
// ends once its test of completeness holds.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "host/Application.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineData.h"
#include "ui/kit/AppPalette.h"
#include "ui/kit/Fonts.h"
#include "ui/preview/PreviewScenes.h"
#include "toolkit/ViewController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

namespace preview
{
namespace
{
    constexpr int sampleRate = 44100;
    constexpr double songSeconds = 24.0;
    constexpr int analysisTimeoutMs = 180000;
    constexpr int paintTimeoutMs = 30000;

    constexpr const char* fixtureArtist = "Preview Fixtures";

    struct FixtureSong
    {
        const char* fileName;
        const char* title;
        double bpm;
        std::array<double, 3> chordHz;
    };

    // Two in A minor, then C major, E minor and F major: the list's search finds some and not others.
    constexpr std::array<FixtureSong, 5> songsToMake { {
        { "Amber Tide 128", "Amber Tide", 128.0, { 220.00, 261.63, 329.63 } },
        { "Dreamland 128", "Dreamland", 128.0, { 220.00, 261.63, 329.63 } },
        { "Night Drive 128", "Night Drive", 128.0, { 261.63, 329.63, 392.00 } },
        { "Steam Engine 124", "Steam Engine", 124.0, { 164.81, 196.00, 246.94 } },
        { "Harbour Lights 122", "Harbour Lights", 122.0, { 174.61, 220.00, 261.63 } },
    } };

    void putLittleEndian (QByteArray& bytes, std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.append (static_cast<char> ((value >> (8 * i)) & 0xFF));
    }

    void putBigEndian (QByteArray& bytes, std::uint32_t value, int size)
    {
        for (int i = size - 1; i >= 0; --i)
            bytes.append (static_cast<char> ((value >> (8 * i)) & 0xFF));
    }

    // An "id3 " chunk holding an ID3v2.3 tag with the song's title and artist: the tag the
    // library reads from a WAV file.
    QByteArray tagChunk (const FixtureSong& song)
    {
        QByteArray frames;
        const auto frame = [&frames] (const char* id, const QByteArray& text) {
            frames.append (id);
            putBigEndian (frames, static_cast<std::uint32_t> (1 + text.size()), 4);
            putBigEndian (frames, 0, 2);
            frames.append ('\0'); // ISO-8859-1
            frames.append (text);
        };
        frame ("TIT2", song.title);
        frame ("TPE1", fixtureArtist);

        QByteArray tag ("ID3");
        tag.append ('\3');
        tag.append ('\0');
        tag.append ('\0');
        // The tag's size in four 7-bit groups.
        const auto size = static_cast<std::uint32_t> (frames.size());
        for (int shift = 21; shift >= 0; shift -= 7)
            tag.append (static_cast<char> ((size >> shift) & 0x7F));
        tag.append (frames);
        if (tag.size() % 2 != 0)
            tag.append ('\0');

        QByteArray chunk ("id3 ");
        putLittleEndian (chunk, static_cast<std::uint32_t> (tag.size()), 4);
        chunk.append (tag);
        return chunk;
    }

    // 16-bit stereo PCM, written whole, so a file that exists is complete.
    bool writeSong (const QString& path, const FixtureSong& song)
    {
        const auto frames = static_cast<std::uint32_t> (songSeconds * sampleRate);
        const QByteArray info = tagChunk (song);
        QByteArray bytes;
        bytes.reserve (static_cast<qsizetype> (44 + info.size() + frames * 4));
        bytes.append ("RIFF");
        putLittleEndian (bytes, static_cast<std::uint32_t> (36 + info.size() + frames * 4), 4);
        bytes.append ("WAVEfmt ");
        putLittleEndian (bytes, 16, 4);
        putLittleEndian (bytes, 1, 2);
        putLittleEndian (bytes, 2, 2);
        putLittleEndian (bytes, sampleRate, 4);
        putLittleEndian (bytes, sampleRate * 4, 4);
        putLittleEndian (bytes, 4, 2);
        putLittleEndian (bytes, 16, 2);
        bytes.append (info);
        bytes.append ("data");
        putLittleEndian (bytes, frames * 4, 4);

        const double beat = 60.0 / song.bpm;
        std::uint32_t noise = 12345;
        for (std::uint32_t frame = 0; frame < frames; ++frame)
        {
            const double t = frame / static_cast<double> (sampleRate);
            const double sinceBeat = std::fmod (t, beat);
            const double sinceHat = std::fmod (t + beat / 2.0, beat);
            // The kick falls in pitch and dies within a tenth of a second; it swells over each
            // eight-bar phrase so the overview shows more than a flat band.
            const double phrase = 0.6 + 0.4 * std::sin (2.0 * std::numbers::pi * t / (beat * 32.0));
            const double kick = std::exp (-sinceBeat * 30.0) * std::sin (2.0 * std::numbers::pi * (50.0 + 90.0 * std::exp (-sinceBeat * 40.0)) * sinceBeat);
            noise = noise * 1664525u + 1013904223u;
            const double hat = std::exp (-sinceHat * 80.0) * ((noise >> 8) / static_cast<double> (1u << 24) - 0.5);
            double chord = 0.0;
            for (const double hz : song.chordHz)
                chord += std::sin (2.0 * std::numbers::pi * hz * t);
            const double sample = 0.55 * phrase * kick + 0.25 * hat + 0.06 * chord;
            const auto value = static_cast<std::int16_t> (std::lround (std::clamp (sample, -1.0, 1.0) * 32000.0));
            putLittleEndian (bytes, static_cast<std::uint16_t> (value), 2);
            putLittleEndian (bytes, static_cast<std::uint16_t> (value), 2);
        }

        QFile file (path);
        return file.open (QIODevice::WriteOnly) && file.write (bytes) == bytes.size();
    }

    // The engine reads MIXWELL_DATA_DIR when it starts, so the folder is named before that.
    // Without it the program makes its own folder, kept until the process ends, so a preview
    // never writes into the user's data.
    QString prepareDataFolder()
    {
        if (const char* named = std::getenv ("MIXWELL_DATA_DIR"); named != nullptr && *named != '\0')
            return QString::fromLocal8Bit (named);
        static QTemporaryDir own;
        if (! own.isValid())
            return {};
        ::setenv ("MIXWELL_DATA_DIR", own.path().toLocal8Bit().constData(), 1);
        return own.path();
    }

    std::vector<QByteArray>& fixturePaths()
    {
        static std::vector<QByteArray> paths;
        return paths;
    }

    // Every fixture song is in the library and no analysis is waiting or running.
    bool everySongSettled()
    {
        for (const auto& path : fixturePaths())
            if (MIXWELL_ENGINE (musicLibrary_findSongInfoByPath) (path.constData()).song == nullptr)
                return false;
        if (MIXWELL_ENGINE (musicLibrary_numberOfSongsQueuedForAnalysis)() != 0)
            return false;
        const auto count = MIXWELL_ENGINE (musicLibrary_numberOfSongs)();
        for (std::int64_t i = 0; i < count; ++i)
            if (MIXWELL_ENGINE (songMusicalAnatomy_isAnalysing) (MIXWELL_ENGINE (musicLibrary_songInfo) (i).song))
                return false;
        return true;
    }

    // The fixture songs' files, written when the folder lacks them; empty when one could not be.
    QStringList writeFixtureSongs (const QString& dataFolder)
    {
        const QDir songs (dataFolder + "/preview songs");
        if (! songs.exists() && ! QDir().mkpath (songs.path()))
        {
            std::fprintf (stderr, "ui_preview: could not make %s\n", qPrintable (songs.path()));
            return {};
        }
        QStringList paths;
        for (const auto& song : songsToMake)
        {
            const QString path = songs.absoluteFilePath (QString::fromUtf8 (song.fileName) + ".wav");
            if (! QFile::exists (path) && ! writeSong (path, song))
            {
                std::fprintf (stderr, "ui_preview: could not write %s\n", qPrintable (path));
                return {};
            }
            paths.push_back (path);
        }
        return paths;
    }

    // Queues the songs the library does not hold yet.
    void importFixtureSongs (const QStringList& paths)
    {
        bool queued = false;
        for (const auto& path : paths)
        {
            const QByteArray utf8 = path.toUtf8();
            fixturePaths().push_back (utf8);
            if (MIXWELL_ENGINE (musicLibrary_findSongInfoByPath) (utf8.constData()).song == nullptr)
            {
                MIXWELL_ENGINE (musicLibrary_queueToImportUserAudioFile) (utf8.constData());
                queued = true;
            }
        }
        if (queued)
            MIXWELL_ENGINE (musicLibrary_beginImportingQueuedFiles)();
    }

    // Polls `test` every tenth of a second; runs `then` once it holds or the time is up.
    void whenTrue (std::function<bool()> test, int timeoutMs, std::function<void (bool held)> then)
    {
        auto* timer = new QTimer (QCoreApplication::instance());
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect (timer, &QTimer::timeout, timer, [timer, clock, test = std::move (test), then = std::move (then), timeoutMs] {
            const bool held = test();
            if (! held && clock->elapsed() < timeoutMs)
                return;
            timer->stop();
            timer->deleteLater();
            then (held);
        });
        timer->start (100);
    }

    // A scene that did not complete is still grabbed, to show how far it came, but fails.
    void finishScene (const SceneOptions& options, bool completed)
    {
        std::printf ("%s\n", qPrintable (options.name));
        std::fflush (stdout);
        if (! options.grab.isEmpty())
        {
            // The whole screen, so that popups over the window are in the picture.
            auto* screen = QGuiApplication::primaryScreen();
            if (screen == nullptr || ! screen->grabWindow (0).save (options.grab))
                std::fprintf (stderr, "ui_preview: could not write %s\n", qPrintable (options.grab));
        }
        if (! completed)
            QCoreApplication::exit (1);
        else if (! options.hold)
            QCoreApplication::quit();
    }

    // Every scene by name, in the order the usage lists them.
    struct Scene
    {
        const char* name;
        bool (*build) (SceneContext&);
    };
    const Scene scenes[] = {
        { "tiles", buildTilesScene },
        { "command-menu", buildCommandMenuScene },
        { "song-list", buildSongListScene },
        { "canvas", buildCanvasScene },
        { "clip-menu", buildClipMenuScene },
        { "controls", buildControlsScene },
        { "toolbar", buildToolbarScene },
        { "lanes", buildLanesScene },
        { "clip-panel", buildClipPanelScene },
        { "transitions", buildTransitionsScene },
        { "library-page", buildLibraryPageScene },
        { "library", buildLibraryScene },
        { "mix-songs", buildSongsScene },
        { "effects-panel", buildEffectsPanelScene },
        { "structure", buildStructureScene },
        { "mixes", buildMixesScene },
        { "import", buildImportScene },
        { "update-dialog", buildUpdateDialogScene },
        { "about", buildAboutScene },
        { "editor-screen", buildEditorScreenScene },
        { "export-dialog", buildExportDialogScene },
        { "export-progress", buildExportProgressScene },
        { "main-page", buildMainPageScene },
        { "audio-settings", buildAudioSettingsScene },
    };

    bool buildScene (const QString& name, SceneContext& context)
    {
        for (const auto& scene : scenes)
            if (name == QLatin1String (scene.name))
                return scene.build (context);
        return buildSongListScene (context);
    }

    bool startScene (toolkit::AppHost& host, const SceneOptions& options, const QString& dataFolder)
    {
        kit::Fonts::registerAll();
        kit::AppPalette::current().apply (*qApp);
        // The accessor has written its line when it fails.
        if (bridge::AudioEngineBridge::instance() == nullptr)
            return false;
        const auto songs = writeFixtureSongs (dataFolder);
        if (songs.isEmpty())
            return false;
        // Before the library reads its file, which this may write.
        if (options.name == "command-menu")
            giveSongStems (dataFolder, songs.front());
        bridge::loadEngineDataFromDisk();
        importFixtureSongs (songs);

        whenTrue (everySongSettled, analysisTimeoutMs, [&host, options] (bool settled) {
            if (! settled)
                std::fprintf (stderr, "ui_preview: the analysis did not end within %d s; showing the songs as they are\n",
                              analysisTimeoutMs / 1000);
            SceneContext context { host, {} };
            context.ready = [options] (std::function<bool()> complete) {
                whenTrue (std::move (complete), paintTimeoutMs, [options] (bool held) {
                    if (! held)
                        std::fprintf (stderr, "ui_preview: %s did not complete within %d s\n", qPrintable (options.name),
                                      paintTimeoutMs / 1000);
                    // One more frame, so what completed is on the screen too.
                    QTimer::singleShot (100, [options, held] { finishScene (options, held); });
                });
            };
            if (! buildScene (options.name, context))
            {
                std::fprintf (stderr, "ui_preview: the %s scene could not be built\n", qPrintable (options.name));
                QCoreApplication::exit (1);
                return;
            }
            host.showWindow();
        });
        return true;
    }
} // namespace

QWidget* sceneWidget (toolkit::AppHost& host, const QString& title)
{
    auto& content = host.contentArea();
    if (content.layout() == nullptr)
        new QVBoxLayout (&content);
    content.layout()->setContentsMargins (0, 0, 0, 0);
    auto* scene = new QWidget (&content);
    content.layout()->addWidget (scene);
    host.window().setWindowTitle (title);
    host.window().setGeometry (0, 0, 1280, 800);
    return scene;
}

std::vector<SongInfo> fixtureSongs()
{
    std::vector<SongInfo> songs;
    for (const auto& path : fixturePaths())
        if (const auto info = MIXWELL_ENGINE (musicLibrary_findSongInfoByPath) (path.constData()); info.song != nullptr)
            songs.push_back (info);
    return songs;
}

bridge::Handle<ProjectHandle> newPreviewProject (const char* projectName, int lanes)
{
    const auto project = MIXWELL_ENGINE (mixProjectLibrary_createNewProject) (projectName);
    if (project.isNull())
        return {};
    const bridge::Handle<MixHandle> mix (MIXWELL_ENGINE (mixProject_loadMix) (project));
    if (mix.isNull())
        return {};
    while (MIXWELL_ENGINE (mix_numLanes) (mix) < lanes)
        MIXWELL_ENGINE (mix_addNewLane) (mix);
    return project;
}

bridge::Handle<MixHandle> newPreviewMix (const char* projectName, int lanes)
{
    const auto project = newPreviewProject (projectName, lanes);
    return project.isNull() ? bridge::Handle<MixHandle> {} : bridge::Handle<MixHandle> (MIXWELL_ENGINE (mixProject_loadedMix) (project));
}

bool isFixtureScene (const QString& name)
{
    return std::any_of (std::begin (scenes), std::end (scenes), [&name] (const Scene& scene) { return name == QLatin1String (scene.name); });
}

QString fixtureSceneNames()
{
    QStringList names;
    for (const auto& scene : scenes)
        names << QString::fromLatin1 (scene.name);
    return names.join (QLatin1Char ('|'));
}

int runFixtureScene (int argc, char** argv, const SceneOptions& options)
{
    const QString dataFolder = prepareDataFolder();
    if (dataFolder.isEmpty())
    {
        std::fprintf (stderr, "ui_preview: could not make a data folder\n");
        return 1;
    }
    mixwell::host::Application application (argc, argv, [] { kelvo_stopAudioEngine(); }, [options, dataFolder] (toolkit::AppHost& host) {
        return startScene (host, options, dataFolder);
    });
    return application.run();
}
} // namespace preview
