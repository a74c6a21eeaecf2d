/*
 * Copies the engine's UTF-8 into QStrings; a fresh text is decoded before its release, since its
 * bytes are gone afterwards.
 */
#include "ui/bridge/EngineText.h"

#include "ui/bridge/Bound.h"

namespace bridge
{
EngineText::EngineText (const char* freshText)
{
    if (freshText == nullptr)
        return;
    decoded = QString::fromUtf8 (freshText);
    MIXWELL_ENGINE (freeUtf8Pointer) (freshText);
}

QString borrowedText (const char* engineOwnedText)
{
    return engineOwnedText != nullptr ? QString::fromUtf8 (engineOwnedText) : QString();
}
} // namespace bridge
