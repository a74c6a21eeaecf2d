#pragma once

#include "ui/kit/Notifier.h"

#include <QString>
#include <QWidget>

namespace bridge
{
class MixExportController;
}

namespace kit
{
class AppButton;
class MenuHost;
} // namespace kit

namespace editor
{
class SilenceReport;

/** What the mix editor shows while its mix exports: a centred column of the status line, the
    percentage, the progress bar and one button, "Abort" until the export has ended and "DONE"
    after, beside the written file's path and, when the engine reported silent blocks, the
    silence report. An export that ended without its file reads "Export failed" over "DONE".

    Rebuilt from the controller's state at every notice it gives. GUI thread; the controller and
    the menu host outlive the view. */
class ExportProgressView : public QWidget
{
public:
    static constexpr int barMargin = 92;
    static constexpr int barHeight = 16;
    static constexpr QSize abortSize { 154, 32 };
    static constexpr QSize doneSize { 140, 32 };

    ExportProgressView (bridge::MixExportController& exports, kit::MenuHost& menus, QWidget* parent = nullptr);
    ~ExportProgressView() override;

    /** The status line and the percentage as shown ("Exporting mix...", "42% "). */
    const QString& statusText() const noexcept { return status; }
    const QString& percentText() const noexcept { return percent; }
    /** The bar's fill as a fraction of its track: progress × 0.95 + 0.05. */
    double barFill() const noexcept { return fill; }
    /** The track's rectangle in the view. */
    QRect barRect() const;

    /** The button shown now ("Abort" or "DONE"). */
    kit::AppButton& button() const noexcept { return *shownButton; }
    /** The silence report of a finished export; null otherwise. */
    SilenceReport* silenceReport() const noexcept { return report; }
    /** The written file's path beside "DONE"; empty until finished. */
    QString outputPathShown() const;

    /** Reads the controller again. */
    void refresh();

    QSize sizeHint() const override { return { 560, 320 }; }

    /** "Preparing exporter...", "Exporting mix..."…; "Export failed" for a failed one. */
    static QString statusFor (const bridge::MixExportController& exports);
    /** progress × 100 with no decimals, then "% ". */
    static QString percentFor (double progress);

protected:
    void paintEvent (QPaintEvent*) override;
    void resizeEvent (QResizeEvent*) override;

private:
    int columnTop() const;
    void placeChildren();

    bridge::MixExportController& exports;
    kit::MenuHost& menus;
    QString status;
    QString percent;
    double fill = 0.05;
    kit::AppButton* abortButton = nullptr;
    kit::AppButton* doneButton = nullptr;
    kit::AppButton* shownButton = nullptr;
    QWidget* finishedPath = nullptr;
    SilenceReport* report = nullptr;
    kit::Listening changes;
};
} // namespace editor
