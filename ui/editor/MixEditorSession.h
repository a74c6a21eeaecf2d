#pragma once

#include "ui/editing/EditorActionRegistry.h"
#include "ui/kit/ShortcutMap.h"
#include "ui/kit/ViewScope.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace editor
{
struct MixEditorContext;

/** The mix editor screen from its start to its end. Starting it installs the screen's focus
    widget on the context, binds the 23 intents (`EditorActionRegistry`), the screen scope's keys
    on the focus widget and the application scope's through the context's `bindAppKeys` (on the
    focus widget too when it has none), follows the selection and the pending item, and takes
    the keyboard focus back whenever the window or the application becomes active again. Each
    selection change asks
    for the focus again and sets the context's mode (1 with a selection or a pending item).
    Ending it (`end` or the destructor) lets go of all of that in the view teardown order and
    takes the focus widget off the context only if it is still the one this session installed.
    GUI thread; the context and the widgets outlive the session. */
class MixEditorSession : public QObject
{
public:
    MixEditorSession (MixEditorContext& context, QWidget& focusNode, QWidget& window);
    ~MixEditorSession() override;

    const editing::EditorActionRegistry& actions() const { return registry; }
    void end() { scope.end(); }

protected:
    bool eventFilter (QObject* watched, QEvent* event) override;

private:
    void selectionChanged();
    void takeFocus();

    MixEditorContext& context;
    QPointer<QWidget> focusNode;
    editing::EditorActionRegistry registry;
    kit::ShortcutMap keys;
    kit::ViewScope scope;
};
} // namespace editor
