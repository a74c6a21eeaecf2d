// Shows one screen of the UI for a screenshot:
//   ui_preview loading [--message TEXT] [--grab FILE.png] [--hold]
//   ui_preview startup [--hold]        (the real engine, in MIXWELL_DATA_DIR or the user's folder)
//   ui_preview SCENE [--grab FILE.png] [--hold]  (the scenes: the usage line lists them)
//                                      (the real engine over generated songs, in MIXWELL_DATA_DIR
//                                      or, when that is unset, a temporary folder of its own)
// Without --hold it ends once the screen (for startup: the home screen) has been painted, and
// prints each painted screen's name; with --hold it stays until the window is closed.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "host/Application.h"
#include "ui/app/AppMain.h"
#include "ui/app/EngineDataLoadGate.h"
#include "ui/app/LoadingScreen.h"
#include "ui/kit/AppPalette.h"
#include "ui/kit/Fonts.h"
#include "ui/preview/PreviewScenes.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

namespace
{
constexpr int timeoutMs = 60000;

struct Options
{
    QString mode;
    QString message = app::EngineDataLoadGate::loadingMessage;
    QString grab;
    bool hold = false;
};

bool parse (int argc, char** argv, Options& options)
{
    if (argc < 2)
        return false;
    options.mode = argv[1];
    for (int i = 2; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--hold") == 0)
            options.hold = true;
        else if (std::strcmp (argv[i], "--message") == 0 && i + 1 < argc)
            options.message = QString::fromUtf8 (argv[++i]);
        else if (std::strcmp (argv[i], "--grab") == 0 && i + 1 < argc)
            options.grab = QString::fromUtf8 (argv[++i]);
        else
            return false;
    }
    return options.mode == "loading" || options.mode == "startup" || preview::isFixtureScene (options.mode);
}

void failAfterTimeout()
{
    QTimer::singleShot (timeoutMs, [] {
        std::fprintf (stderr, "ui_preview: the screen was not painted within %d s\n", timeoutMs / 1000);
        QCoreApplication::exit (1);
    });
}

int previewLoading (int argc, char** argv, const Options& options)
{
    QApplication application (argc, argv);
    kit::Fonts::registerAll();
    kit::AppPalette::current().apply (application);

    QWidget window;
    window.setWindowTitle ("ui_preview loading");
    auto* screen = new app::LoadingScreen (options.message, &window);
    (new QVBoxLayout (&window))->addWidget (screen);
    window.layout()->setContentsMargins (0, 0, 0, 0);
    window.resize (1280, 800);

    screen->onFirstPaint ([&] {
        std::printf ("%s\n", qPrintable (options.message));
        std::fflush (stdout);
        QTimer::singleShot (0, [&] {
            if (! options.grab.isEmpty() && ! screen->grab().save (options.grab))
                std::fprintf (stderr, "ui_preview: could not write %s\n", qPrintable (options.grab));
            if (! options.hold)
                QCoreApplication::quit();
        });
    });
    window.show();
    if (! options.hold)
        failAfterTimeout();
    return application.exec();
}

int previewStartup (int argc, char** argv, const Options& options)
{
    const bool hold = options.hold;
    mixwell::host::Application application (argc, argv, [] { kelvo_stopAudioEngine(); }, [hold] (toolkit::AppHost& host) {
        return app::startApplication (host, [hold] (const QString& screen) {
                   std::printf ("%s\n", qPrintable (screen));
                   std::fflush (stdout);
                   if (screen == "home" && ! hold)
                       QTimer::singleShot (0, [] { QCoreApplication::quit(); });
               })
            == 0;
    });
    if (! hold)
        failAfterTimeout();
    return application.run();
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::fprintf (stderr,
                      "usage: ui_preview loading [--message TEXT] [--grab FILE.png] [--hold]\n"
                      "       ui_preview startup [--hold]\n"
                      "       ui_preview %s [--grab FILE.png] [--hold]\n",
                      qPrintable (preview::fixtureSceneNames()));
        return 2;
    }
    if (options.mode == "loading")
        return previewLoading (argc, argv, options);
    if (options.mode == "startup")
        return previewStartup (argc, argv, options);
    return preview::runFixtureScene (argc, argv, { options.mode, options.grab, options.hold });
}
