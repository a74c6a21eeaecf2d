#pragma once

#include "toolkit/ToolkitExport.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

namespace toolkit
{
/** One call on a method channel: the method's name and its arguments. */
struct MethodCall
{
    QString method;
    QVariant arguments;
};

/** The answer to a call. Exactly one of the three may be given; later ones are ignored. */
class TOOLKIT_API MethodResult
{
public:
    enum class Kind { none, success, error, notImplemented };

    void success (const QVariant& value = {});
    void error (const QString& code, const QString& message = {});
    void notImplemented();

    Kind kind() const { return answer; }
    const QVariant& value() const { return payload; }
    const QString& errorCode() const { return code; }
    /** How many times an answer was given (1 for a well-behaved handler). */
    int answerCount() const { return answers; }

private:
    bool take (Kind);

    Kind answer = Kind::none;
    QVariant payload;
    QString code;
    int answers = 0;
};

using MethodCallHandler = std::function<void (const MethodCall&, MethodResult&)>;

/** Routes method calls by channel name to the handler set on that channel. Main thread. */
class TOOLKIT_API BinaryMessenger
{
public:
    void setHandler (const QString& channel, MethodCallHandler handler);

    /** Calls the channel's handler; a channel without one answers not-implemented. */
    MethodResult invoke (const QString& channel, const MethodCall& call);

    bool hasHandler (const QString& channel) const;

private:
    std::map<QString, MethodCallHandler> handlers;
};

/** A named channel on a messenger (the standard method codec: names and QVariant values). */
class TOOLKIT_API MethodChannel
{
public:
    MethodChannel (QString name, BinaryMessenger& messenger);

    const QString& name() const { return channelName; }
    void setMethodCallHandler (MethodCallHandler handler);

private:
    QString channelName;
    BinaryMessenger& messenger;
};
} // namespace toolkit
