#pragma once

#include "ui/kit/HoverWidget.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace kit
{
class MenuHost;

/** A label over a drop-down: the label (Roboto Medium 12 px), 4 px, then the field, 24 high,
    that shows the selected choice from 8 px in, with a down chevron at its right. A click on
    the field opens the choices on the menu host below it, the selected one checked; choosing
    one calls the change action with its index (the owner sets the new selection). With no
    selection the field shows nothing. GUI thread; the host outlives the drop-down. */
class LabelledDropDown : public QWidget
{
public:
    static constexpr const char* chevronIcon = "assets/icons/chevron_down.svg";
    static constexpr int labelHeight = 16;
    static constexpr int gap = 4;
    static constexpr int fieldHeight = 24;
    static constexpr int fieldPadding = 8;

    /** The colours and text sizes of the label and the field. */
    struct Look
    {
        QColor label;
        QColor field;
        QColor text;
        double textSize = 13.0;
        QColor chevron;

        /** The settings dialogs': a light label and text on a grey field. */
        static Look settings();
        /** The editors' panels: a #85949C label, #CAD4D7 text of size 14 on #0C0D0E. */
        static Look panel();
    };

    LabelledDropDown (MenuHost& menus, QString label, QStringList choices, std::optional<int> selected,
                      std::function<void (int index)> onChange, QWidget* parent = nullptr);

    void setLook (Look look);
    const Look& look() const noexcept { return colours; }

    void setSelected (std::optional<int> index);
    void setChoices (QStringList choices, std::optional<int> selected);
    std::optional<int> selected() const noexcept { return current; }
    /** The text the field shows (the selected choice, or empty). */
    QString shownText() const;
    /** Where the field lies in the widget. */
    QRect fieldRect() const;

    /** Opens the choices, as a click on the field does. */
    void openChoices();

    QSize sizeHint() const override;

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    MenuHost& menus;
    QString label;
    QStringList choices;
    std::optional<int> current;
    std::function<void (int)> onChange;
    std::optional<int> openMenu;
    Look colours = Look::settings();
};

/** The drop-down list of the settings dialogs: the same control, its label given in capitals
    ("SAMPLE RATE"), its selection possibly none. */
using DropDownList = LabelledDropDown;
/** The editors' drop-down: the same control in `Look::panel`. */
using LabelledDropdown = LabelledDropDown;
} // namespace kit
