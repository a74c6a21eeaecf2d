#pragma once

#include "ui/editing/EditorAction.h"

namespace editing
{
/** The action of an intent whose command the editor does not have yet: never available, so its
    keys do nothing and its menu entries show disabled. */
class UnboundAction : public EditorAction
{
public:
    UnboundAction() : EditorAction ({}, {}) {}
};
} // namespace editing
