/*
 * Draws the export's status, percentage and bar itself, and uses child widgets for the buttons,
 * the written path and the silence report. Each notice from the controller leads to refresh(),
 * which copies its state into the text, fill and child pointers, then lays the children out and
 * asks for a repaint. Painting and layout read those members rather than the controller, and both
 * measure from columnTop(), so the painted and the widget parts stay aligned. Clicks go the other
 * way: the buttons only call the controller.
 */
#include "ui/editor/ExportProgressView.h"

#include "ui/bridge/MixExportController.h"
#include "ui/editor/SilenceReport.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Fonts.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace editor
{
namespace
{
    const QColor statusColour { 0x85, 0x94, 0x9C };
    const QColor percentColour { 0xE3, 0xE8, 0xEA };
    const QColor trackColour { 0x17, 0x1A, 0x1C };
    const QColor fillColour { 0xCA, 0xD4, 0xD7 };
    const QColor abortRed { 0xE7, 0x35, 0x50 };
    const QColor doneGreen { 0xCB, 0xEB, 0x2A };

    // The column, top to bottom: status, 20, percentage, 24, bar, 24, 20, buttons.
    constexpr int statusHeight = 32;
    // Offsets are from the column's top and build on each other: percentage at 52, bar at 104,
    // buttons at 164, whole column 196 px high. Changing one height moves everything below it.
    constexpr int percentTop = statusHeight + 20;
    constexpr int percentHeight = 28;
    constexpr int barTop = percentTop + percentHeight + 24;
    constexpr int buttonsTop = barTop + ExportProgressView::barHeight + 24 + 20;
    constexpr int columnHeight = buttonsTop + 32;
    constexpr int finishedSpacing = 24;
} // namespace

ExportProgressView::ExportProgressView (bridge::MixExportController& exportController, kit::MenuHost& menuHost, QWidget* parent)
    : QWidget (parent), exports (exportController), menus (menuHost)
{
    kit::AppButton::Options abortOptions;
    abortOptions.label = QStringLiteral ("Abort");
    abortOptions.style = kit::AppButton::Style::bordered;
    abortOptions.colours = kit::AppButton::Colours { Qt::transparent, abortRed, abortRed, abortRed, {}, {}, {}, {} };
    abortOptions.size = abortSize;
    abortOptions.font = kit::Fonts::roboto (14, 500);
    abortOptions.onClick = [this] (QPoint) { exports.abort(); };
    abortButton = new kit::AppButton (std::move (abortOptions), this);

    kit::AppButton::Options doneOptions;
    doneOptions.label = QStringLiteral ("DONE");
    doneOptions.style = kit::AppButton::Style::raised;
    auto doneColours = kit::AppButton::styleColours (kit::AppButton::Style::raised);
    doneColours.label = doneGreen;
    doneOptions.colours = doneColours;
    doneOptions.size = doneSize;
    doneOptions.font = kit::Fonts::roboto (14, 500);
    doneOptions.onClick = [this] (QPoint) { exports.dismiss(); };
    doneButton = new kit::AppButton (std::move (doneOptions), this);

    changes = exports.listen ([this] { refresh(); });
    // The first refresh runs here because it sets shownButton, which button() and placeChildren()
    // dereference without a null check. Both buttons must exist by then.
    refresh();
}

ExportProgressView::~ExportProgressView() = default;

QString ExportProgressView::statusFor (const bridge::MixExportController& exports)
{
    switch (exports.state())
    {
        case bridge::MixExportState::idle: return {};
        case bridge::MixExportState::starting: return QStringLiteral ("Preparing exporter...");
        case bridge::MixExportState::rendering: return QStringLiteral ("Exporting mix...");
        case bridge::MixExportState::aborting: return QStringLiteral ("Aborting mix export...");
        case bridge::MixExportState::finished:
            return exports.failed() ? QStringLiteral ("Export failed") : QStringLiteral ("Finished exporting");
    }
    // Reached only by a value outside the enumerators; it reads as idle does, with an empty line.
    return {};
}

QString ExportProgressView::percentFor (double progress)
{
    // The finite test comes first because clamping does not remove a NaN. 0.424 gives "42% ", 1.7
    // gives "100% " and NaN gives "0% "; 0.996 already rounds up to "100% ".
    const double shown = std::isfinite (progress) ? std::clamp (progress, 0.0, 1.0) : 0.0;
    return QString::number (static_cast<int> (std::lround (shown * 100.0))) + QStringLiteral ("% ");
}

QString ExportProgressView::outputPathShown() const
{
    const auto* label = qobject_cast<const QLabel*> (finishedPath);
    // Tests isHidden() rather than isVisible(), so the path is reported even while the view itself
    // is not on screen. The cast gives null for a null finishedPath.
    return label != nullptr && ! label->isHidden() ? label->text() : QString();
}

void ExportProgressView::refresh()
{
    status = statusFor (exports);
    // Cleaned here as well as in percentFor() because the fill is computed from it directly.
    const double progress = std::isfinite (exports.progress()) ? std::clamp (exports.progress(), 0.0, 1.0) : 0.0;
    percent = percentFor (progress);
    // Keeps a sliver of bar at the start: progress 0 fills 0.05 of the track, 0.42 fills 0.449 and
    // 1 fills it all.
    fill = progress * 0.95 + 0.05;

    const bool finished = exports.state() == bridge::MixExportState::finished;
    shownButton = finished ? doneButton : abortButton;
    abortButton->setVisible (! finished);
    doneButton->setVisible (finished);

    // The finished row is made anew for each finished export and gone otherwise.
    delete std::exchange (report, nullptr);
    // The member is nulled before the old widget is destroyed, so it never points at a deleted
    // one. The two buttons, in contrast, live as long as the view, so a refresh during their own
    // click does not delete them.
    delete std::exchange (finishedPath, nullptr);
    if (finished && ! exports.failed())
    {
        auto* path = new QLabel (exports.outputPath(), this);
        path->setFont (kit::Fonts::roboto (14));
        QPalette colours = path->palette();
        colours.setColor (QPalette::WindowText, statusColour);
        path->setPalette (colours);
        path->setTextInteractionFlags (Qt::TextSelectableByMouse);
        path->show();
        finishedPath = path;
        if (! exports.suspiciousZeroTimestamps().empty())
            report = new SilenceReport (exports.suspiciousZeroTimestamps(), menus, this);
    }
    // Comes last because it reads shownButton, finishedPath and report, all settled above.
    placeChildren();
    update();
}

int ExportProgressView::columnTop() const
{
    // A view 320 px high starts the column at 62; one shorter than 196 px starts it at 0 and loses
    // the bottom rather than the status line.
    return std::max (0, (height() - columnHeight) / 2);
}

QRect ExportProgressView::barRect() const
{
    // At 560 by 320 this is x 92, y 166, 376 by 16. The width is held at 0 once the margins use up
    // the view.
    return { barMargin, columnTop() + barTop, std::max (0, width() - 2 * barMargin), barHeight };
}

void ExportProgressView::resizeEvent (QResizeEvent*)
{
    placeChildren();
}

void ExportProgressView::placeChildren()
{
    const int top = columnTop() + buttonsTop;
    auto* button = shownButton;
    int rowWidth = button->width();
    int pathWidth = 0;
    if (finishedPath != nullptr)
    {
        // The path gives way first when the row is wider than the view.
        pathWidth = std::min (finishedPath->sizeHint().width(), std::max (0, width() - 2 * finishedSpacing - button->width() - 48));
        rowWidth += pathWidth + finishedSpacing;
    }
    if (report != nullptr)
        rowWidth += report->width() + finishedSpacing;

    // Centres the row as a whole, then places path, report and button from left to right, each
    // step skipping a child that is absent.
    int x = (width() - rowWidth) / 2;
    if (finishedPath != nullptr)
    {
        finishedPath->setGeometry (x, top, pathWidth, 32);
        x += pathWidth + finishedSpacing;
    }
    if (report != nullptr)
    {
        report->move (x, top + (32 - report->height()) / 2);
        x += report->width() + finishedSpacing;
    }
    button->move (x, top);
}

void ExportProgressView::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const int top = columnTop();

    painter.setFont (kit::Fonts::roboto (24));
    painter.setPen (statusColour);
    painter.drawText (QRect (0, top, width(), statusHeight), Qt::AlignCenter, status);

    painter.setFont (kit::Fonts::mono (20));
    painter.setPen (percentColour);
    painter.drawText (QRect (0, top + percentTop, width(), percentHeight), Qt::AlignCenter, percent);

    const QRect track = barRect();
    painter.fillRect (track, trackColour);
    // The floating-point rectangle lets the fill end between pixels, so small steps of progress
    // still move it.
    painter.fillRect (QRectF (track.left(), track.top(), track.width() * fill, track.height()), fillColour);
}
} // namespace editor
