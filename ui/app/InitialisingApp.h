#pragma once

#include <QWidget>

namespace app
{
class LoadingScreen;

/** The shell while the preference store opens: an empty title and one screen, "Initialising".
    GUI thread. */
class InitialisingApp : public QWidget
{
public:
    explicit InitialisingApp (QWidget* parent = nullptr);

    static constexpr const char* message = "Initialising";

    LoadingScreen& screen() const noexcept { return *loading; }

private:
    LoadingScreen* loading;
};
} // namespace app
