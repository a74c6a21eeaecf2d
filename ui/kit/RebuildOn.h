#pragma once

#include "ui/kit/Notifier.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace kit
{
/** A view that keeps no state of its own and rebuilds whenever one of the models it shows
    tells a change: it listens to each from its construction to its end. GUI thread. */
class RebuildOn
{
public:
    RebuildOn (std::initializer_list<Notifier*> models, std::function<void()> rebuild);
    RebuildOn (const RebuildOn&) = delete;
    RebuildOn& operator= (const RebuildOn&) = delete;

    /** Also rebuilds on `model`'s notices (a model the view learns of later). */
    void add (Notifier& model);

private:
    std::function<void()> rebuild;
    std::vector<Listening> listenings;
};
} // namespace kit
