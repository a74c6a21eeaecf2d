#pragma once

namespace kelvo::mix
{
/** Renders a mix to an audio file. The mix owns at most one, built by the export preparation;
    the mix itself never uses it. Only the owning side exists so far: the exporter's work comes
    with the export. */
class AudioExporter
{
public:
    virtual ~AudioExporter() = default;
};
} // namespace kelvo::mix
