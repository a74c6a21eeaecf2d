/*
 * Puts one LoadingScreen in a layout without margins, so the screen covers the whole shell at any
 * size.
 */
#include "ui/app/InitialisingApp.h"

#include "ui/app/LoadingScreen.h"

#include <QVBoxLayout>

namespace app
{
InitialisingApp::InitialisingApp (QWidget* parent)
    : QWidget (parent),
      loading (new LoadingScreen (message, this))
{
    auto* layout = new QVBoxLayout (this);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->addWidget (loading);
}
} // namespace app
