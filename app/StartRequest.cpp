#include "StartRequest.h"

#include <QByteArrayList>
#include <QStringBuilder>

#include <cstring>

namespace {

constexpr char StartupKey[] = "DESKTOP_STARTUP_ID=";
constexpr char TokenKey[] = "XDG_ACTIVATION_TOKEN=";

// A value on one line of the request: no line break, no NUL.
bool isValue(const QByteArray &value)
{
    return !value.contains('\n') && !value.contains('\0');
}

} // namespace

StartRequest StartRequest::fromEnvironment()
{
    return {qgetenv("DESKTOP_STARTUP_ID"), qgetenv("XDG_ACTIVATION_TOKEN")};
}

QByteArray StartRequest::encode() const
{
    QByteArray bytes;
    if (isValue(startupId))
        bytes += StartupKey + startupId + '\n';
    if (isValue(activationToken))
        bytes += TokenKey + activationToken + '\n';
    return bytes + '\n';
}

std::optional<StartRequest> StartRequest::decode(const QByteArray &bytes)
{
    if (!bytes.endsWith('\n') || bytes.contains('\0'))
        return std::nullopt;
    StartRequest request;
    // Lines up to the empty one that ends the request; unknown keys are left alone.
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    if (!lines.isEmpty() && !lines.constLast().isEmpty())
        return std::nullopt;
    for (const QByteArray &line : lines) {
        if (line.startsWith(StartupKey))
            request.startupId = line.mid(int(std::strlen(StartupKey)));
        else if (line.startsWith(TokenKey))
            request.activationToken = line.mid(int(std::strlen(TokenKey)));
    }
    return request;
}
