#pragma once

#include "ui/kit/PointerService.h"

#include <QString>
#include <QStringList>

namespace uitest
{
/** A pointer that only logs: "hide", "show" and "warp x,y" in call order. A warp moves the
    reported position. GUI thread only. */
class FakePointerService final : public kit::PointerService
{
public:
    QPointF position() const override { return where; }
    void warpTo (QPointF screen) override
    {
        where = screen;
        calls << QStringLiteral ("warp %1,%2").arg (screen.x()).arg (screen.y());
    }
    void hidePointer() override { calls << QStringLiteral ("hide"); }
    void showPointer() override { calls << QStringLiteral ("show"); }

    /** Places the pointer without logging, as the user's hand would. */
    void moveTo (QPointF screen) { where = screen; }

    QStringList calls;

private:
    QPointF where;
};
} // namespace uitest
