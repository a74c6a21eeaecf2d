#pragma once

#include <QMetaObject>
#include <Qt>

namespace bridge
{
class MusicLibraryRefresher;

/** Re-checks the library's files whenever the user comes back to the app (the application's
    state becomes active again): files may have been moved or deleted meanwhile. The refresher
    sends nothing for an empty library and tells the library's listeners only when a song's
    state changed. GUI thread; the refresher outlives it. */
class RefreshOnReturn
{
public:
    explicit RefreshOnReturn (MusicLibraryRefresher& refresher);
    ~RefreshOnReturn();
    RefreshOnReturn (const RefreshOnReturn&) = delete;
    RefreshOnReturn& operator= (const RefreshOnReturn&) = delete;

    /** A change of the application's state, as the application reports it. */
    void stateChanged (Qt::ApplicationState state);

private:
    MusicLibraryRefresher& refresher;
    Qt::ApplicationState last;
    QMetaObject::Connection connection;
};
} // namespace bridge
