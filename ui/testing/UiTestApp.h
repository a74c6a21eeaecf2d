#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

class QApplication;
class QWidget;

namespace toolkit
{
class Runtime;
}

namespace uitest
{
/** The process's one QApplication for UI tests: offscreen platform, device pixel ratio 1, the
    en-US locale, our fonts, and the toolkit's UI runtime made current on this (the GUI) thread. Created by
    the UI tests' main before any test runs, destroyed after the last; GUI thread only. */
class UiTestApp
{
public:
    UiTestApp (int& argc, char** argv);
    ~UiTestApp();

    UiTestApp (const UiTestApp&) = delete;
    UiTestApp& operator= (const UiTestApp&) = delete;

    /** The running test app (aborts the test when main made none). */
    static UiTestApp& instance();

    QApplication& application();
    toolkit::Runtime& runtime();

    /** Lays the widget out at `size`, shows it offscreen, runs pending events (so posted work
        and the first paint happen) and paints it into an ARGB image of exactly `size` pixels. */
    static QImage render (QWidget& widget, QSize size);

    /** Runs the events already posted, including deferred deletes. */
    static void processEvents();

    /** Runs events until `condition` holds or `timeout` passes; whether it held. */
    static bool waitUntil (const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout = std::chrono::seconds (5));
};

/** Whether the pixel at (x, y) is `expected`, each of red, green, blue and alpha within
    `tolerance`; the failure names the position, the colour found and the one expected. */
::testing::AssertionResult pixelIs (const QImage& image, int x, int y, const QColor& expected, int tolerance = 3);

/** A test failure (not fatal) unless the pixel matches; see pixelIs. */
void expectPixel (const QImage& image, int x, int y, const QColor& expected, int tolerance = 3);

/** How many pixels of `area` are `colour`, each channel within `tolerance` (see pixelIs). */
int pixelsNear (const QImage& image, const QRect& area, const QColor& colour, int tolerance = 3);

/** A point as "(x,y)" with its coordinates truncated to whole pixels, for event logs. */
std::string pointText (QPointF point);
} // namespace uitest
