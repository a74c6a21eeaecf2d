#pragma once

#include <QByteArray>
#include <QString>

namespace app
{
class CrashReporter;

/** Sends what the user wrote in the feedback form, with the marked screenshot, as a feedback
    record: the message, the contact e-mail ("unknown": the app signs no one in), and one
    attachment "screenshot.png" (content type "image/png", attachment type "event.attachment",
    not added to performance traces). Returns the record's id. GUI thread. */
QString sendUserFeedback (CrashReporter& reporter, const QString& message, const QByteArray& screenshotPng);
} // namespace app
