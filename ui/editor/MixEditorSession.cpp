/*
 * Ties the editor screen's keys and keyboard focus to one scope that undoes its connections when
 * it ends. The constructor fills the key map first, then describes each connection as a setup
 * function that returns its own teardown, and hands the list to the scope. Selection and pending
 * item changes meet in one handler that updates the context's mode, while window and application
 * activation only ask for the focus again.
 */
#include "ui/editor/MixEditorSession.h"

#include "ui/editing/MixEditorState.h"
#include "ui/editor/MixEditorContext.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace editor
{
MixEditorSession::MixEditorSession (MixEditorContext& context, QWidget& focusNode, QWidget& window)
    : context (context), focusNode (&focusNode), registry (context.editor, context.clipboard, context.project, context.songList)
{
    registry.bindScreenShortcuts (keys, { context.viewport, context.transients });
    if (! context.bindAppKeys)
        registry.bindAppShortcuts (keys);
    using Stage = kit::ViewScope::Stage;
    auto* installed = &focusNode;
    kit::ViewScope::Config config;
    config.push_back (kit::ViewScope::listening ("selection", context.editor.selectionChanged, [this] { selectionChanged(); }));
    config.push_back (kit::ViewScope::listening ("pending item", context.pendingItem, [this] { selectionChanged(); }));
    config.push_back ({ "window", Stage::listeners, &window, [this, &window] {
                           window.installEventFilter (this);
                           QPointer<QWidget> watched (&window);
                           return [this, watched] {
                               if (watched)
                                   watched->removeEventFilter (this);
                           };
                       } });
    // Disconnected by hand because `end()` can come well before the destructor, and Qt would cut
    // the connection only when this object dies.
    config.push_back ({ "application focus", Stage::listeners, nullptr, [this] {
                           const auto connection = QObject::connect (qApp, &QGuiApplication::applicationStateChanged, this,
                                                                     [this] (Qt::ApplicationState state) {
                                                                         if (state == Qt::ApplicationActive)
                                                                             takeFocus();
                                                                     });
                           return [connection] { QObject::disconnect (connection); };
                       } });
    // The hook is called again at teardown with null, so it must stay set on the context until the
    // session ends; calling an empty std::function throws.
    if (context.bindAppKeys)
        config.push_back ({ "application keys", Stage::backReferences, nullptr, [this] {
                               this->context.bindAppKeys (&registry);
                               return [this] { this->context.bindAppKeys (nullptr); };
                           } });
    // The raw pointer is kept for the identity test: if another session has put its own widget on
    // the context meanwhile, the comparison fails and that widget stays. The QPointer member tells
    // whether the widget still exists before its filter is removed.
    config.push_back ({ "focus node", Stage::backReferences, installed, [this, installed] {
                           this->context.focusNode = installed;
                           keys.attachTo (*installed);
                           return [this, installed] {
                               if (this->context.focusNode == installed)
                                   this->context.focusNode = nullptr;
                               if (this->focusNode)
                                   this->focusNode->removeEventFilter (&keys);
                           };
                       } });
    scope.reconfigure (std::move (config));
    takeFocus();
}

MixEditorSession::~MixEditorSession()
{
    // The teardown functions use `registry` and `keys`, so they run while both members still
    // exist.
    scope.end();
}

bool MixEditorSession::eventFilter (QObject*, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        takeFocus();
    // False lets the window handle the event as usual.
    return false;
}

void MixEditorSession::selectionChanged()
{
    takeFocus();
    const bool holdsSomething = ! context.editor.selection().empty() || context.pendingItem.get();
    context.mode.set (holdsSomething ? 1 : 0);
}

void MixEditorSession::takeFocus()
{
    if (focusNode)
        focusNode->setFocus (Qt::OtherFocusReason);
}
} // namespace editor
