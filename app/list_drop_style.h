#pragma once

class QStyle;

namespace relicsmith {

/// The style of the forms' drop-down lists: the list opens below the box and
/// shows at most the box's maxVisibleItems rows, as the templates size it,
/// whatever the platform style would do. One instance serves every box; the
/// application owns it.
QStyle* ListDropStyle();

}  // namespace relicsmith
