/*
 * Shows the tab model as a row of widgets and turns clicks on them back into calls on the model.
 * The tabs are not updated in place: a change of the model discards the pieces, and `rebuild`
 * makes new ones from its count, titles and current position. Position 0 is the library and higher
 * ones are mixes, and the same number indexes `shown`. A tab passes presses and new names to the
 * bar, whose calls on the model may lead to a rebuild while the tab's own handler is still
 * running.
 */
#include "ui/app/TabBar.h"

#include "ui/bridge/MixProjectFunctions.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/HoverWidget.h"
#include "ui/kit/IconView.h"
#include "ui/kit/InlineEditableLabel.h"
#include "ui/library/MixTabs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace app
{
namespace
{
    const QColor libraryHighlight (0x3C, 0x45, 0x49);
    const QColor mixHighlight (0x1D, 0x21, 0x24);
    const QColor dividerColour (0x3C, 0x45, 0x49);
    const QColor textColour (0xFF, 0xFF, 0xFF);
    const QColor dimText (0x85, 0x94, 0x9C);
    const QColor iconColour (0xB5, 0xC0, 0xC5);

    QWidget* divider (QColor colour, QWidget* parent)
    {
        auto* line = new QWidget (parent);
        line->setFixedWidth (1);
        line->setAutoFillBackground (true);
        QPalette palette = line->palette();
        palette.setColor (QPalette::Window, colour);
        line->setPalette (palette);
        return line;
    }
} // namespace

// One tab, fixed for its lifetime to the position and current state it was built with; a new
// selection shows only because the bar builds new tabs.
class TabBar::Tab : public kit::HoverWidget
{
public:
    Tab (TabBar& owner, int position, bool current) : HoverWidget (&owner), bar (owner), k (position), selected (current)
    {
        setSizePolicy (QSizePolicy::Fixed, QSizePolicy::Preferred);
        auto* layout = new QHBoxLayout (this);
        layout->setSpacing (4);
        // The library tab ends here, so its `close` stays null, which `follow` and
        // `TabBar::closeButton` allow for.
        if (k == 0)
        {
            layout->setContentsMargins (libraryPadding, 0, libraryPadding, 0);
            layout->addWidget (new kit::IconView (QString::fromLatin1 (homeIcon), { libraryIconSize, libraryIconSize }, iconColour, this));
            setToolTip (QString::fromLatin1 (library::MixTabs::libraryTitle));
            return;
        }
        layout->setContentsMargins (mixPadding, 0, mixPadding, 0);
        const QString title = bar.tabs.titleOf (k);
        if (selected)
        {
            kit::InlineEditableLabel::Options options;
            options.display = { kit::Fonts::roboto (13, 500), textColour };
            options.editing = options.display;
            // Only the current mix tab gets an editable name, so at most one tab sets `bar.editor`
            // in a rebuild.
            bar.editor = new kit::InlineEditableLabel (title, [this] (const QString& text) { bar.rename (k, text); }, options, this);
            layout->addWidget (bar.editor);
        }
        else
        {
            auto* label = new QLabel (title, this);
            label->setFont (kit::Fonts::roboto (13, 500));
            // Lets presses on the name reach the tab, whose `mousePressEvent` does the selecting.
            label->setAttribute (Qt::WA_TransparentForMouseEvents);
            QPalette palette = label->palette();
            palette.setColor (QPalette::WindowText, dimText);
            label->setPalette (palette);
            layout->addWidget (label);
        }
        kit::AppButton::Options closing;
        closing.icon = QString::fromLatin1 (closeIcon);
        closing.style = kit::AppButton::Style::flat;
        closing.onClick = [this] (QPoint) { bar.tabs.closeTab (k); };
        closing.iconSize = 12;
        closing.size = QSize (closeWidth, closeWidth);
        close = new kit::AppButton (std::move (closing), this);
        layout->addWidget (close);
        // Sets the first state, since `hoverChanged` only reports later changes: the close button
        // starts visible on the current tab and hidden on the others.
        follow();
    }

    bool highlighted() const { return selected || hovered(); }
    kit::AppButton* closeButton() const noexcept { return close; }

protected:
    void hoverChanged() override { follow(); }

    void paintEvent (QPaintEvent*) override
    {
        if (! highlighted())
            return;
        QPainter painter (this);
        painter.fillRect (rect(), k == 0 ? libraryHighlight : mixHighlight);
    }

    void mousePressEvent (QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            bar.clicked (k);
    }

private:
    void follow()
    {
        if (close != nullptr)
            close->setVisible (highlighted());
    }

    TabBar& bar;
    const int k;
    const bool selected;
    kit::AppButton* close = nullptr;
};

TabBar::TabBar (library::MixTabs& model, Actions given, QWidget* parent) : QWidget (parent), tabs (model), actions (std::move (given))
{
    // Maximum lets the bar shrink but not grow past its size hint, so spare width goes to its
    // neighbours in the layout.
    setSizePolicy (QSizePolicy::Maximum, QSizePolicy::Preferred);
    row = new QHBoxLayout (this);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (0);
    tabsChanged = tabs.changed.listen ([this] { rebuild(); });
    rebuild();
}

TabBar::~TabBar() = default;

void TabBar::rebuild()
{
    // The old pieces may be running the click that got here: they go after it returns.
    while (auto* item = row->takeAt (0))
    {
        // The trailing stretch is an item without a widget, so only the item itself is deleted for
        // it.
        if (auto* widget = item->widget())
        {
            widget->hide();
            widget->deleteLater();
        }
        // `takeAt` hands over the layout item, and deleting that does not delete the widget it
        // held.
        delete item;
    }
    // These pointers lead to widgets now due for deletion, so they are dropped before the new tabs
    // are made.
    shown.clear();
    dividers.clear();
    editor = nullptr;

    const auto add = [this] (QWidget* widget) {
        row->addWidget (widget);
        // A child added to a parent that is already on screen stays hidden until it is shown.
        widget->show();
    };
    add (divider (dividerColour, this));
    for (int k = 0; k < tabs.count(); ++k)
    {
        auto* tab = new Tab (*this, k, k == tabs.current());
        shown.push_back (tab);
        add (tab);
        // `darker (160)` divides the colour's brightness by 1.6, so the strongest channel, 0x49
        // (73), falls to about 45.
        add (divider (k == 0 ? dividerColour : dividerColour.darker (160), this));
    }
    kit::AppButton::Options adding;
    adding.icon = QString::fromLatin1 (plusIcon);
    adding.style = kit::AppButton::Style::flat;
    adding.onClick = [this] (QPoint) {
        if (actions.newPage)
            actions.newPage();
    };
    adding.iconSize = plusIconSize;
    adding.size = QSize (plusWidth, plusWidth);
    plus = new kit::AppButton (std::move (adding), this);
    plus->setCursor (Qt::PointingHandCursor);
    add (plus);
    row->addStretch (1);
}

QWidget* TabBar::tab (int k) const
{
    return k >= 0 && k < tabCount() ? shown[static_cast<std::size_t> (k)] : nullptr;
}

bool TabBar::isHighlighted (int k) const
{
    return k >= 0 && k < tabCount() && shown[static_cast<std::size_t> (k)]->highlighted();
}

kit::AppButton* TabBar::closeButton (int k) const
{
    // Starts at 1, unlike `tab`, because position 0 has no close button.
    return k > 0 && k < tabCount() ? shown[static_cast<std::size_t> (k)]->closeButton() : nullptr;
}

// Surrounding spaces are cut first, so "  Intro " becomes "Intro", and a blank or unchanged name
// renames nothing. The rebuild runs in all cases, so a rejected text gives way to the title the
// model holds.
void TabBar::rename (int k, const QString& text)
{
    const QString name = text.trimmed();
    auto* tab = tabs.tabAt (k);
    if (tab != nullptr && ! name.isEmpty() && name != bridge::projectName (tab->project))
        bridge::MixProjectFunctions::shared().renameTo (tab->project, name.toUtf8().constData());
    rebuild();
}

// Selecting may rebuild the row and schedule the clicked tab for deletion, so the rest uses only
// the bar and the copied `k`. The focus callback also runs when the mix tab was already current.
void TabBar::clicked (int k)
{
    if (k != tabs.current())
        tabs.selectTab (k);
    if (k > 0 && actions.focusPage)
        actions.focusPage();
}
} // namespace app
