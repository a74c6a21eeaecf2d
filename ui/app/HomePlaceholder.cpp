/*
 * Fills its whole rectangle with the palette background, looked up at each paint, which is what
 * lets the widget declare itself opaque to Qt.
 */
#include "ui/app/HomePlaceholder.h"

#include "ui/kit/AppPalette.h"

#include <QPainter>

namespace app
{
HomePlaceholder::HomePlaceholder (bridge::AudioEngineBridge* engineBridge, bridge::UiPreferences& preferences, QWidget* parent)
    : QWidget (parent),
      bridge (engineBridge),
      uiPreferences (preferences)
{
    setAttribute (Qt::WA_OpaquePaintEvent);
}

void HomePlaceholder::paintEvent (QPaintEvent*)
{
    QPainter (this).fillRect (rect(), kit::AppPalette::current().background);
}
} // namespace app
