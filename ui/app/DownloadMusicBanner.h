#pragma once

#include <QString>
#include <QWidget>

#include "ui/kit/Notifier.h"

namespace bridge
{
class UiPreferences;
}

namespace app
{
class UrlLauncher;

/** The banner for users who have no audio files: "If you don’t have audio files, check out our "
    and the link "guide to downloading music." (which opens the download-sources help page),
    and a close button that dismisses the banner for good (the preference
    `downloadMusicBannerDismissed`). Hidden while that preference is set. GUI thread. */
class DownloadMusicBanner : public QWidget
{
public:
    static constexpr const char* text = "If you don’t have audio files, check out our ";
    static constexpr const char* linkText = "guide to downloading music.";

    DownloadMusicBanner (bridge::UiPreferences& preferences, UrlLauncher& launcher, QString webBase, QWidget* parent = nullptr);

    /** Opens the link, as a click on it does. */
    void openLink();
    /** Dismisses the banner, as its close button does. */
    void dismiss();
    QRect linkRect() const;
    QRect closeRect() const;

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    void follow();

    bridge::UiPreferences& preferences;
    UrlLauncher& launcher;
    QString webBase;
    kit::Listening dismissed;
};
} // namespace app
