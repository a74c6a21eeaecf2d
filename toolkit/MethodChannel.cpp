/*
 * Handlers live in the messenger's map under their channel name; a channel only forwards its name
 * and handler there. Invoking looks the name up and lets the handler fill in a result, which is
 * returned by value once the handler returns.
 */
#include "toolkit/MethodChannel.h"

namespace toolkit
{
bool MethodResult::take (Kind kind)
{
    // Counted before the check, so refused answers show too: success followed by error leaves kind
    // success, its payload and a count of 2.
    ++answers;
    if (answer != Kind::none)
        return false;
    answer = kind;
    return true;
}

void MethodResult::success (const QVariant& value)
{
    if (take (Kind::success))
        payload = value;
}

void MethodResult::error (const QString& errorCode, const QString& message)
{
    if (take (Kind::error))
    {
        code = errorCode;
        payload = message;
    }
}

void MethodResult::notImplemented()
{
    take (Kind::notImplemented);
}

void BinaryMessenger::setHandler (const QString& channel, MethodCallHandler handler)
{
    if (handler)
        handlers[channel] = std::move (handler);
    else
        handlers.erase (channel);
}

bool BinaryMessenger::hasHandler (const QString& channel) const
{
    return handlers.count (channel) != 0;
}

MethodResult BinaryMessenger::invoke (const QString& channel, const MethodCall& call)
{
    MethodResult result;
    if (auto it = handlers.find (channel); it != handlers.end())
        it->second (call, result);
    else
        result.notImplemented();
    return result;
}

MethodChannel::MethodChannel (QString name, BinaryMessenger& m) : channelName (std::move (name)), messenger (m)
{
}

void MethodChannel::setMethodCallHandler (MethodCallHandler handler)
{
    messenger.setHandler (channelName, std::move (handler));
}
} // namespace toolkit
