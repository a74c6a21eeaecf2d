/*
 * Makes the anonymous id that crash reports carry and puts it on the reporter's scope. On the
 * first call ReportUser::set asks its identifier function for the machine's id and passes the
 * answer to anonymousCrashUserId, which hashes it or, when it is empty, falls back to the id in
 * the preference store. The ReportUser keeps the result, so later calls neither hash nor touch the
 * store.
 */
#include "ui/app/services/CrashUserId.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/PreferenceStore.h"
#include "ui/app/services/CrashReporter.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>
#include <cstdint>

namespace app
{
QString newRandomCrashUserId()
{
    std::array<quint32, 4> words {};
    QRandomGenerator::system()->fillRange (words.data(), static_cast<qsizetype> (words.size()));
    std::array<std::uint8_t, 16> bytes {};
    // Takes each word's low byte first: byte 5 is bits 8 to 15 of words[1].
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t> (words[i / 4] >> (8 * (i % 4)));
    // The mask keeps the random low half: 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t> ((bytes[6] & 0x0F) | 0x40);   // version 4
    // Only the top two bits are fixed: 0xFF becomes 0xBF.
    bytes[8] = static_cast<std::uint8_t> ((bytes[8] & 0x3F) | 0x80);   // the variant's 10

    QString id = QStringLiteral ("anon-");
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        // Two hex digits a byte, so hyphens before these four give groups of 8, 4, 4, 4 and 12.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += QLatin1Char ('-');
        id += QStringLiteral ("%1").arg (bytes[i], 2, 16, QLatin1Char ('0'));
    }
    return id;
}

QString anonymousCrashUserId (const QString& machine, toolkit::PreferenceStore& store)
{
    if (! machine.isEmpty())
    {
        const auto digest = QCryptographicHash::hash ((QStringLiteral ("mixwell:sentry-user:v1:") + machine).toUtf8(),
                                                      QCryptographicHash::Sha256);
        return QStringLiteral ("anon-") + QString::fromLatin1 (digest.toHex());
    }
    // An empty stored value counts as none and is replaced below.
    if (const auto kept = store.getString (anonymousUserIdKey); kept && ! kept->empty())
        return QString::fromStdString (*kept);
    const QString made = newRandomCrashUserId();
    store.setString (anonymousUserIdKey, made.toStdString());
    return made;
}

QString machineIdentifier()
{
    static bridge::Bound<decltype (&::uniqueDeviceId)> uniqueDeviceId = MIXWELL_BINDING (uniqueDeviceId);
    return bridge::EngineText (uniqueDeviceId()).text();
}

ReportUser::ReportUser (MachineIdentifier machine) : identifier (std::move (machine)) {}

QString ReportUser::set (CrashReporter& reporter, toolkit::PreferenceStore& store)
{
    if (kept.isEmpty())
        kept = anonymousCrashUserId (identifier ? identifier() : QString(), store);
    reporter.setUser (kept);
    reporter.setTag (QStringLiteral ("anon_user_strategy"), QStringLiteral ("device_hash_v1"));
    return kept;
}
} // namespace app
