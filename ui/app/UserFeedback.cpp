/*
 * Packs the message and the screenshot into one feedback record and hands it to the reporter,
 * whose returned id goes back unchanged.
 */
#include "ui/app/UserFeedback.h"

#include "ui/app/services/CrashReporter.h"

namespace app
{
QString sendUserFeedback (CrashReporter& reporter, const QString& message, const QByteArray& screenshotPng)
{
    CrashReporter::Feedback feedback;
    feedback.message = message;
    feedback.contactEmail = QStringLiteral ("unknown");
    // An empty `screenshotPng` still yields an attachment, with no bytes in it.
    feedback.attachments.push_back ({ QStringLiteral ("screenshot.png"), QStringLiteral ("image/png"),
                                      QStringLiteral ("event.attachment"), false, screenshotPng });
    return reporter.captureFeedback (feedback);
}
} // namespace app
