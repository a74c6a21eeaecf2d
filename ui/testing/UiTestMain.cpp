// The main of every UI test binary: the one test application around all tests.

#include "ui/testing/UiTestApp.h"

#include <gmock/gmock.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleMock (&argc, argv);
    // Death tests re-run this binary; "threadsafe" starts them from a fresh process rather than a
    // fork of one that already runs Qt's threads.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    uitest::UiTestApp app (argc, argv);
    return RUN_ALL_TESTS();
}
