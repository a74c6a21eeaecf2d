#pragma once

#include "ui/editor/CanvasLayers.h"

namespace editor
{
/** The mix editor canvas's layer builders: every layer this editor draws itself, in its place.
    The slots of the transitions and interval boxes stay empty until their views exist. */
CanvasLayerSlots mixEditorCanvasLayers();
} // namespace editor
