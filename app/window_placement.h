#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace relicsmith {

/// Which side of the main form a tool window prefers.
enum class Side { Right, Left };

/// Where a window of size `window` goes beside `anchor` (both in screen
/// coordinates, frames included) within the screen's free area `screen`:
/// on the preferred side when it fits there, else on the other side, else
/// nowhere (nullopt), when the window keeps the place it would have had.
/// The top edge follows the anchor's, kept on the screen.
std::optional<QPoint> PlaceBeside(const QRect& screen, const QRect& anchor, const QSize& window, Side preferred);

/// As PlaceBeside, for a window that can be made smaller down to `minimum`:
/// when it fits on neither side at its size, it takes the side with more
/// room and narrows itself to that room, so that it still covers nothing of
/// the anchor; a window taller than the screen is made as tall as the
/// screen. Nullopt only when not even `minimum` fits beside the anchor,
/// which happens when the screen is narrower than both windows together or
/// the anchor leaves too little room on either side.
std::optional<QRect> PlaceBesideResizing(const QRect& screen, const QRect& anchor, const QSize& window,
                                         const QSize& minimum, Side preferred);

/// Moves (and, where it must, narrows) `pWindow` beside `pAnchor` by the
/// rule above, on the screen that shows the anchor. The anchor never moves.
void MoveBeside(QWidget* pWindow, const QWidget* pAnchor, Side preferred);

}  // namespace relicsmith
