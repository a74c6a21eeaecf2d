#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

namespace kelvo::testing
{
/** Writes into a real file but fails every write from a given byte on, as a full disk does. */
class FullDiskStream final : public juce::OutputStream
{
public:
    FullDiskStream (const juce::File& file, juce::int64 capacity) : out (file), bytesLeft (capacity) {}

    bool write (const void* data, size_t numBytes) override
    {
        const auto accepted = std::min<juce::int64> (bytesLeft, static_cast<juce::int64> (numBytes));
        out.write (data, static_cast<size_t> (accepted));
        bytesLeft -= accepted;
        return accepted == static_cast<juce::int64> (numBytes);
    }

    void flush() override { out.flush(); }
    juce::int64 getPosition() override { return out.getPosition(); }
    bool setPosition (juce::int64 position) override { return out.setPosition (position); }

private:
    juce::FileOutputStream out;
    juce::int64 bytesLeft;
};
} // namespace kelvo::testing
