#pragma once

#include <QWidget>

namespace editor
{
/** The label before the master tempo readout: "MASTER\nTEMPO" on two lines, right-aligned in the
    trim label's style, 8 px of space, then the readout itself, which the label places as it is
    given (its inputs are the readout's own). GUI thread; the label owns the readout. */
class MasterTempoLabel : public QWidget
{
public:
    explicit MasterTempoLabel (QWidget* readout, QWidget* parent = nullptr);

    QWidget* readout() const noexcept { return tempoReadout; }

    static constexpr const char* caption = "MASTER\nTEMPO";

private:
    QWidget* tempoReadout;
};
} // namespace editor
