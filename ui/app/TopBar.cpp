/*
 * Lays out the library page's header and keeps its wording in step with the navigation model. One
 * action button and one search field serve both kinds of page: `follow` changes their texts when
 * the model reports a change, and the click handler asks the model again to choose its callback.
 * The logo passes its clicks straight to the callbacks in `parts`.
 */
#include "ui/app/TopBar.h"

#include "ui/bridge/LibrarySelection.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/Icons.h"
#include "ui/kit/SearchField.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace app
{
/** The logo: the app's mark, handing its clicks on. */
class TopBar::Logo : public QWidget
{
public:
    explicit Logo (TopBar& bar) : QWidget (&bar), bar (bar) { setFixedSize (32, 32); }

protected:
    void paintEvent (QPaintEvent*) override
    {
        QPainter painter (this);
        painter.setRenderHint (QPainter::Antialiasing);
        kit::Icons::paint (painter, QRectF (rect()), logoIcon, kit::controlColours::lightGrey);
    }
    void mouseReleaseEvent (QMouseEvent* event) override
    {
        // The click counts on release, so pressing the logo and letting go outside it does
        // nothing.
        if (! rect().contains (event->position().toPoint()))
            return;
        const QPoint at = event->globalPosition().toPoint();
        // All three choices are existing objects, so the reference binds to one of them without a
        // copy. Another button, such as the middle one, picks the empty handler and is dropped by
        // the test below.
        const auto& handler = event->button() == Qt::RightButton ? bar.parts.logoSecondaryClicked
                            : event->button() == Qt::LeftButton  ? bar.parts.logoClicked
                                                                  : noHandler;
        if (handler)
            handler (at);
    }
    // A plain widget ignores presses, which would then go to the parent together with the release;
    // accepting the press keeps the release coming here.
    void mousePressEvent (QMouseEvent* event) override { event->accept(); }

private:
    TopBar& bar;
    const std::function<void (QPoint)> noHandler;
};

TopBar::TopBar (bridge::LibrarySelection& model, Slots barParts, QWidget* parent)
    : QWidget (parent), navigation (model), parts (std::move (barParts)), logoView (new Logo (*this))
{
    setFixedHeight (barHeight);
    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (12, 8, 12, 8);
    row->setSpacing (12);
    row->addWidget (logoView);
    if (parts.pageSwitcher != nullptr)
        row->addWidget (parts.pageSwitcher);
    row->addStretch();

    kit::AppButton::Options button;
    button.icon = plusIcon;
    button.style = kit::AppButton::Style::raised;
    button.onClick = [this] (QPoint at) {
        // Chosen at the time of the click, so the handler needs no replacing when the page
        // changes.
        const auto& open = navigation.showsSongs() ? parts.importAudio : parts.newMix;
        if (open)
            open (at);
    };
    action = new kit::AppButton (button, this);
    row->addWidget (action);
    if (parts.libraryToggle != nullptr)
        row->addWidget (parts.libraryToggle);

    kit::SearchField::Options field;
    field.onChange = [this] (const QString& query) {
        if (parts.searchChanged)
            parts.searchChanged (query);
    };
    search = new kit::SearchField (field, this);
    row->addWidget (search);

    // Comes after the button and the search field are made, because `follow` uses both; the direct
    // call sets the first texts without waiting for a change.
    following = navigation.listen ([this] { follow(); });
    follow();
}

TopBar::~TopBar() = default;

QWidget& TopBar::logo() const noexcept
{
    return *logoView;
}

QString TopBar::mainActionLabel() const
{
    return navigation.showsSongs() ? QStringLiteral ("Import audio") : QStringLiteral ("New Mix");
}

QString TopBar::searchHint() const
{
    return navigation.showsSongs() ? QStringLiteral ("Search music") : QStringLiteral ("Search mixes");
}

void TopBar::follow()
{
    auto options = action->options();
    options.label = mainActionLabel();
    // The options are a copy of the button's current ones; clearing the size keeps a width set for
    // "New Mix" from being imposed on the longer "Import audio".
    options.size.reset();
    action->setOptions (std::move (options));
    search->setPlaceholderText (searchHint());
    // The page's extra toggle belongs to the songs' pages, and only there when it is given.
    if (parts.libraryToggle != nullptr)
        parts.libraryToggle->setVisible (navigation.showsSongs());
    update();
}
} // namespace app
