#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>

#include <functional>

namespace kit
{
/** A single-line text field: the hint in grey while it is empty, an optional icon (24 wide) in
    front, its own background. Each edit calls the change action with the text. The field's
    text is its controller's (`text()`, `setText`), and its focus is Qt's. GUI thread. */
class SearchField : public QLineEdit
{
public:
    static constexpr const char* searchIcon = "assets/icons/search.svg";
    static constexpr int fieldHeight = 32;
    static constexpr int iconWidth = 24;

    struct Options
    {
        QString hint;
        std::function<void (const QString&)> onChange;
        QString leadingIcon = searchIcon;   // empty: no icon
        QColor background { 0x26, 0x2B, 0x2E };
        int width = 224;
    };

    explicit SearchField (Options options, QWidget* parent = nullptr);

    const Options& options() const noexcept { return settings; }

protected:
    void paintEvent (QPaintEvent*) override;

private:
    Options settings;
};
} // namespace kit
