/*
 * Sets up the process-wide Qt application and toolkit runtime for UI tests, and offers helpers to
 * paint widgets, pump events and compare pixels. The constructor fixes the environment, then
 * builds the application, fonts and runtime in that order, and publishes itself last; the
 * destructor undoes this in reverse. The application and runtime live in file-level pointers, so
 * their accessors work only while a test app exists.
 */
#include "ui/testing/UiTestApp.h"

#include "toolkit/Runtime.h"
#include "ui/kit/Fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace uitest
{
namespace
{
    UiTestApp* runningApp = nullptr;
    std::unique_ptr<QApplication> qtApplication;
    std::unique_ptr<toolkit::Runtime> uiRuntime;
} // namespace

UiTestApp::UiTestApp (int& argc, char** argv)
{
    // Tests see exactly the pixels they ask for, whatever the machine's display settings.
    qputenv ("QT_QPA_PLATFORM", "offscreen");
    // These variables must be set before the application is built, since Qt reads its platform and
    // scaling settings as it starts.
    qputenv ("QT_SCALE_FACTOR", "1");
    qunsetenv ("QT_SCREEN_SCALE_FACTORS");
    qunsetenv ("QT_AUTO_SCREEN_SCALE_FACTOR");
    QLocale::setDefault (QLocale (QLocale::English, QLocale::UnitedStates));
    // Qt keeps references to argc and argv, so both must outlive the application.
    qtApplication = std::make_unique<QApplication> (argc, argv);
    kit::Fonts::registerAll(); // fonts
    uiRuntime = std::make_unique<toolkit::Runtime>();
    runningApp = this;
}

UiTestApp::~UiTestApp()
{
    runningApp = nullptr;
    // The runtime goes while the application still exists, the reverse of how they were made.
    uiRuntime.reset();
    qtApplication.reset();
}

UiTestApp& UiTestApp::instance()
{
    if (runningApp == nullptr)
    {
        std::fprintf (stderr, "UiTestApp: the UI tests' main made no test app\n");
        std::abort();
    }
    return *runningApp;
}

QApplication& UiTestApp::application()
{
    return *qtApplication;
}

toolkit::Runtime& UiTestApp::runtime()
{
    return *uiRuntime;
}

QImage UiTestApp::render (QWidget& widget, QSize size)
{
    widget.resize (size);
    widget.show();
    processEvents();
    QImage image (size, QImage::Format_ARGB32);
    image.setDevicePixelRatio (1.0);
    // A new QImage holds uninitialised pixels, so without this fill the parts the widget leaves
    // unpainted would be random. The widget itself stays shown after the call.
    image.fill (Qt::transparent);
    widget.render (&image);
    return image;
}

void UiTestApp::processEvents()
{
    // Deferred deletes are sent explicitly because processEvents does not run those posted outside
    // an event loop. The first pass removes objects already due for deletion; the last one takes
    // those the handlers have just released.
    QCoreApplication::sendPostedEvents (nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents (QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents (nullptr, QEvent::DeferredDelete);
}

bool UiTestApp::waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (! condition())
    {
        // The time is checked only between passes, so a slow handler can overrun the timeout. The
        // condition gets one last look here, and with a zero timeout it is still tested.
        if (timer.elapsed() >= timeout.count())
            return condition();
        QCoreApplication::processEvents (QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents (nullptr, QEvent::DeferredDelete);
    }
    return true;
}

::testing::AssertionResult pixelIs (const QImage& image, int x, int y, const QColor& expected, int tolerance)
{
    // Checked first because reading a colour outside the image gives no usable value to compare.
    if (! image.valid (x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") lies outside the "
                                             << image.width() << "x" << image.height() << " image";
    const QColor found = image.pixelColor (x, y);
    const bool close = std::abs (found.red() - expected.red()) <= tolerance
                    && std::abs (found.green() - expected.green()) <= tolerance
                    && std::abs (found.blue() - expected.blue()) <= tolerance
                    && std::abs (found.alpha() - expected.alpha()) <= tolerance;
    if (close)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                         << found.name (QColor::HexArgb).toStdString() << ", expected "
                                         << expected.name (QColor::HexArgb).toStdString() << " within " << tolerance;
}

void expectPixel (const QImage& image, int x, int y, const QColor& expected, int tolerance)
{
    EXPECT_TRUE (pixelIs (image, x, y, expected, tolerance));
}

int pixelsNear (const QImage& image, const QRect& area, const QColor& colour, int tolerance)
{
    auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    int count = 0;
    // The area is clipped to the image, and QRect's right and bottom are inclusive. On a 10 by 10
    // image, a 5 by 5 area at (8, 8) covers columns and rows 8 to 9, so at most 4 pixels count.
    for (int y = std::max (0, area.top()); y <= std::min (image.height() - 1, area.bottom()); ++y)
        for (int x = std::max (0, area.left()); x <= std::min (image.width() - 1, area.right()); ++x)
        {
            const QColor found = image.pixelColor (x, y);
            count += close (found.red(), colour.red()) && close (found.green(), colour.green()) && close (found.blue(), colour.blue())
                             && close (found.alpha(), colour.alpha())
                         ? 1
                         : 0;
        }
    return count;
}

std::string pointText (QPointF point)
{
    // Appended piece by piece: GCC 12's -Wrestrict misreads `"(" + std::string` at -O3.
    std::string text ("(");
    // The cast drops the fraction toward zero: (3.9, -0.5) becomes "(3,0)".
    text.append (std::to_string (int (point.x()))).append (",").append (std::to_string (int (point.y()))).append (")");
    return text;
}
} // namespace uitest
