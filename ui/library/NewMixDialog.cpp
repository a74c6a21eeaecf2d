/*
 * Lays out the start cards and turns a tap into a change of the tab held by reference. Both start
 * methods keep one order: create the project, check the handles, write the tab, then call
 * `tabChanged`. A failure returns before the tab is touched, so the page remains usable as it was.
 */
#include "ui/library/NewMixDialog.h"

#include "ui/bridge/MixProjectFunctions.h"
#include "ui/bridge/MixProjectLibraryBindings.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/TemplateCard.h"
#include "ui/library/MixTabs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace library
{
namespace
{
    constexpr const char* emptyIcon = "assets/icons/plus.svg";
    constexpr const char* structureIcon = "assets/icons/poll.svg";
    // The constructor's loop runs over these titles and uses the same index for `coming`, which
    // has three places; a fourth title needs the header's array to grow too.
    constexpr std::array<const char*, 3> comingTitles { "Cycling", "Tabata", "Dance Cardio" };

    void reportFailure()
    {
        std::fprintf (stderr, "Mixwell: the new mix could not be created\n");
    }
} // namespace

NewMixDialog::NewMixDialog (MixTab& editedTab, std::function<void()> changed, QWidget* parent)
    : QWidget (parent), tab (editedTab), tabChanged (std::move (changed))
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (24, 24, 24, 24);
    column->setSpacing (16);

    empty = new kit::TemplateCard (QString::fromLatin1 (emptyTitle), QString::fromLatin1 (emptyIcon), true, [this] { startEmpty(); }, this);
    empty->setBoxSize (emptyBox);
    column->addWidget (empty, 0, Qt::AlignLeft);

    auto* heading = new QLabel (QString::fromLatin1 (smartHeading), this);
    heading->setFont (kit::Fonts::flex (18.0, 350, 90));
    heading->setStyleSheet (QStringLiteral ("color: #E3E8EA;"));
    column->addWidget (heading);

    auto* row = new QHBoxLayout;
    row->setSpacing (16);
    custom = new kit::TemplateCard (QString::fromLatin1 (customTitle), QString::fromLatin1 (structureIcon), true, [this] { startCustom(); }, this);
    row->addWidget (custom);
    for (std::size_t i = 0; i < comingTitles.size(); ++i)
    {
        // Not offered yet: drawn unselected (half seen), their taps do nothing.
        coming[i] = new kit::TemplateCard (QString::fromLatin1 (comingTitles[i]), QString::fromLatin1 (structureIcon), false, {}, this);
        row->addWidget (coming[i]);
    }
    row->addStretch (1);
    column->addLayout (row);
    column->addStretch (1);
}

void NewMixDialog::startEmpty()
{
    const auto project = bridge::MixProjectLibraryBindings::shared().createProject (QString::fromLatin1 (emptyName));
    // The mix is loaded only for a real project. A null project gives a null mix, so the one check
    // below covers both failures.
    const auto mix = project.isNull() ? bridge::Handle<MixHandle>() : bridge::MixProjectFunctions::shared().loadMix (project);
    if (mix.isNull())
    {
        reportFailure();
        return;
    }
    tab.project = project;
    // The session is in place before the mode says `editing`, and the callback comes last, so
    // whoever it tells finds the tab complete.
    tab.session = std::make_unique<MixTabSession> (mix);
    tab.mode = MixTabMode::editing;
    if (tabChanged)
        tabChanged();
}

void NewMixDialog::startCustom()
{
    const auto project = bridge::MixProjectLibraryBindings::shared().createProject (QString::fromLatin1 (smartName));
    if (project.isNull())
    {
        reportFailure();
        return;
    }
    tab.project = project;
    // No session is made on this path: the tab goes on with a project only, and `session` is left
    // as it was.
    tab.mode = MixTabMode::smartGeneration;
    if (tabChanged)
        tabChanged();
}
} // namespace library
