// The main of the tests that need a real X server: one QApplication on Qt's xcb platform.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    QApplication application (argc, argv);
    if (QGuiApplication::platformName() != QLatin1String ("xcb"))
    {
        std::fprintf (stderr, "These tests need Qt's xcb platform on an X server (xvfb-run, QT_QPA_PLATFORM=xcb);"
                              " got %s\n", qPrintable (QGuiApplication::platformName()));
        return 1;
    }
    return RUN_ALL_TESTS();
}
