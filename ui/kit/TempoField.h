#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace kit
{
class PointerDragRegion;

/** A clip's tempo with the unit "BPM": a 112 px box (value, "BPM", a divider, a 32 px doubling
    button). In display mode a click on the box asks to enter editing; in edit mode the value is
    a text field that takes only digits and points, at most 7 characters, and the "BPM" label
    changes the tempo by a vertical drag (8 px a BPM, 600 px with Ctrl held). The field only
    reports: its owner applies, clamps and rounds what it hands over, and text that does not read
    as a number reaches no handler. The text field is the owner's text and focus: the field
    shows it in both modes. GUI thread. */
class TempoField : public QWidget
{
public:
    struct Handlers
    {
        /** A click on the box in display mode. */
        std::function<void()> onEnterEditing;
        /** The text, read as a number, when the field lost focus without Return. */
        std::function<void (double)> onPreview;
        /** The text, read as a number, when Return was pressed. */
        std::function<void (double)> onCommit;
        /** During a drag of the label: the start value plus the change; `fine` while Ctrl is held. */
        std::function<void (double value, bool fine)> onDrag;
        std::function<void (double value, bool fine)> onDragEnd;
        std::function<void()> onToggleDouble;
    };

    static constexpr int boxWidth = 112;
    static constexpr int boxHeight = 24;
    static constexpr int buttonWidth = 32;
    static constexpr int maximumLength = 7;
    static constexpr double pixelsPerBpm = 8.0;
    static constexpr double finePixelsPerBpm = 600.0;

    explicit TempoField (Handlers handlers, QWidget* parent = nullptr);
    ~TempoField() override;

    /** The text and its focus (the owner's text controller and focus node). */
    QLineEdit& textField() const noexcept { return *text; }

    void setEditing (bool editing);
    bool isEditing() const noexcept { return editing; }
    /** Below 100 BPM the button doubles ("x2"), else it halves ("/2"). */
    void setBelow100 (bool below);
    QString doublingText() const;

    /** The "BPM" label's drag area (shown while editing). */
    PointerDragRegion& bpmLabel() const noexcept { return *label; }
    QRect valueRect() const;
    QRect labelRect() const;
    QRect buttonRect() const;

    /** A text read as a finite number ("." and "" do not read). */
    static std::optional<double> parse (const QString& text);

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void leaveEvent (QEvent* event) override;
    bool eventFilter (QObject* watched, QEvent* event) override;

private:
    struct Drag
    {
        double startValue = 0.0;
        double change = 0.0;
        double lastY = 0.0;
        bool fine = false;
    };

    void dragStarted (const QMouseEvent& event);
    void dragMoved (const QMouseEvent& event);
    void dragEnded();

    Handlers handlers;
    QPointer<QLineEdit> text;
    PointerDragRegion* label = nullptr;
    std::optional<Drag> drag;
    bool editing = false;
    bool below100 = false;
    bool valueHovered = false;
    bool buttonHovered = false;
};
} // namespace kit
