#pragma once

#include <QString>

namespace bridge
{
/** A text that the engine built for one call (`malloc`ed UTF-8): decoded at once, then handed
    back to `freeUtf8Pointer` exactly once; the pointer is not used again. A null pointer reads
    as the empty text and frees nothing. GUI thread (the release is a bound engine call). */
class EngineText
{
public:
    explicit EngineText (const char* freshText);

    const QString& text() const noexcept { return decoded; }
    operator const QString&() const noexcept { return decoded; }

private:
    QString decoded;
};

/** A text that lives in an engine object's own storage: decoded at once and never freed. */
QString borrowedText (const char* engineOwnedText);
} // namespace bridge
