/*
 * Opens and reveals files and drives the pointer through Qt. Files become local-file URLs first; a
 * reveal asks the file manager on the session bus and opens a folder only when no proper reply
 * comes back. Hides and shows share a count of the override cursors this object has pushed.
 */
#include "host/QtDesktopServices.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace mixwell::host
{
namespace
{
    QUrl urlOf (const juce::File& file)
    {
        return QUrl::fromLocalFile (QString::fromUtf8 (file.getFullPathName().toRawUTF8()));
    }

    bool askFileManagerToShow (const QUrl& url)
    {
        auto bus = QDBusConnection::sessionBus();
        if (! bus.isConnected())
            return false;
        auto call = QDBusMessage::createMethodCall ("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                    "org.freedesktop.FileManager1", "ShowItems");
        call << QStringList { url.toString() } << QString();
        // Blocks the caller for up to two seconds; an error reply or a timeout counts as not
        // shown.
        return bus.call (call, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage;
    }
} // namespace

void QtDesktopServices::openWithDefaultApplication (const juce::File& file)
{
    QDesktopServices::openUrl (urlOf (file));
}

void QtDesktopServices::reveal (const juce::File& file)
{
    if (askFileManagerToShow (urlOf (file)))
        return;
    // A folder opens itself, a file its parent: /a/song.wav opens /a.
    QDesktopServices::openUrl (urlOf (file.isDirectory() ? file : file.getParentDirectory()));
}

void QtDesktopServices::hidePointer()
{
    ++hiddenCount;
    QGuiApplication::setOverrideCursor (QCursor (Qt::BlankCursor));
}

void QtDesktopServices::showPointer()
{
    // With no hide of its own outstanding, a restore could pop an override cursor that other code
    // pushed.
    if (hiddenCount == 0)
        return;
    --hiddenCount;
    QGuiApplication::restoreOverrideCursor();
}

MousePosition QtDesktopServices::pointerPosition()
{
    const auto position = QCursor::pos();
    return { static_cast<float> (position.x()), static_cast<float> (position.y()) };
}

void QtDesktopServices::movePointer (MousePosition position)
{
    QCursor::setPos (qRound (position.x), qRound (position.y));
}
} // namespace mixwell::host
