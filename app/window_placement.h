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

/// Moves `pWindow` beside `pAnchor` by the rule above, on the screen that
/// shows the anchor.
void MoveBeside(QWidget* pWindow, const QWidget* pAnchor, Side preferred);

}  // namespace relicsmith
