#pragma once

#include <QString>

#include <functional>

namespace toolkit
{
class PreferenceStore;
}

namespace app
{
class CrashReporter;

/** The key under which the random anonymous id is kept. */
inline constexpr const char* anonymousUserIdKey = "sentry_anon_user_id";

/** The anonymous id crash reports carry, never empty. With a machine identifier it is "anon-"
    and the lowercase SHA-256 hex digest of "mixwell:sentry-user:v1:" joined with the
    identifier, and nothing is stored. Without one it is the id kept in `store` under
    `sentry_anon_user_id`, or, when none is kept, a new random one ("anon-" and a version-4
    UUID's 36 characters from a secure source), which is kept there. GUI thread. */
QString anonymousCrashUserId (const QString& machineIdentifier, toolkit::PreferenceStore& store);

/** A new random id: "anon-" and the 8-4-4-4-12 hex groups of a version-4 UUID. */
QString newRandomCrashUserId();

/** The machine identifier from the engine (`uniqueDeviceId`): empty when the machine has none. */
QString machineIdentifier();

/** The report user of this process: its id is worked out once, with the store opened, and every
    later call sets the same one. Setting it installs the user on the client's scope and then
    the tag "anon_user_strategy" = "device_hash_v1" (each change tells the scope's observers).
    GUI thread. */
class ReportUser
{
public:
    using MachineIdentifier = std::function<QString()>;

    explicit ReportUser (MachineIdentifier identifier = machineIdentifier);

    /** Works the id out on the first call (and keeps it), then sets it on `reporter`. */
    QString set (CrashReporter& reporter, toolkit::PreferenceStore& store);
    /** The id once worked out; empty before. */
    const QString& id() const noexcept { return kept; }

private:
    MachineIdentifier identifier;
    QString kept;
};
} // namespace app
