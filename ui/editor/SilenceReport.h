#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace kit
{
class MenuHost;
}

namespace editor
{
/** The warning of a finished export whose audio held silent blocks where sound should be: a red
    icon that opens, and on a second click closes, a small menu anchored to it (at no offset)
    reading "Silence detected in blocks at seconds:" over a selectable line of the blocks' start
    positions, each with three decimals, joined by ", ". With no positions the report shows
    nothing and takes no space. GUI thread; the menu host outlives the report. */
class SilenceReport : public QWidget
{
public:
    static constexpr const char* iconAsset = "assets/icons/silence_warning.svg";
    static constexpr int iconSize = 24;

    SilenceReport (std::vector<double> positionsSeconds, kit::MenuHost& menus, QWidget* parent = nullptr);
    ~SilenceReport() override;

    /** "12.000, 95.512". */
    static QString positionsText (const std::vector<double>& positionsSeconds);

    bool isPopupOpen() const;

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    void togglePopup();

    std::vector<double> positions;
    kit::MenuHost& menus;
    int popup = -1;
    std::shared_ptr<const int> alive = std::make_shared<const int> (0);
};
} // namespace editor
