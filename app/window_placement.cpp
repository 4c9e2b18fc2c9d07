/*
 * Works out where a tool window goes beside an anchor window and puts it there. PlaceBeside tries
 * the preferred side, then the other, at the window's own size. PlaceBesideResizing caps the
 * height to the screen and, when neither side fits, narrows the window to the roomier side.
 * MoveBeside derives frame-inclusive sizes from the widgets, runs that on the anchor screen's
 * available area, then resizes and moves.
 */
#include "window_placement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace relicsmith {

namespace {

/// Pixels between the form and a window beside it.
constexpr int kGap = 4;

}  // namespace

std::optional<QPoint> PlaceBeside(const QRect& screen, const QRect& anchor, const QSize& window, Side preferred) {
    // The top follows the anchor, raised so the bottom stays on screen and never above the screen
    // top; with screen rows 0..1079, anchor top 900 and height 400, min(900, 1080-400) gives 680.
    const int nTop = std::max(screen.top(), std::min(anchor.top(), screen.bottom() + 1 - window.height()));
    const int nRight = anchor.right() + 1 + kGap;
    const int nLeft = anchor.left() - kGap - window.width();
    // QRect's right() is one pixel inside its edge, hence the +1.
    const bool bRightFits = nRight + window.width() <= screen.right() + 1;
    const bool bLeftFits = nLeft >= screen.left();
    const Side sides[] = {preferred, preferred == Side::Right ? Side::Left : Side::Right};
    for (const Side side : sides) {
        if (side == Side::Right && bRightFits) return QPoint(nRight, nTop);
        if (side == Side::Left && bLeftFits) return QPoint(nLeft, nTop);
    }
    return std::nullopt;
}

std::optional<QRect> PlaceBesideResizing(const QRect& screen, const QRect& anchor, const QSize& window,
                                         const QSize& minimum, Side preferred) {
    // Never taller than the screen, never smaller than the window can be.
    QSize size(window.width(), std::max(minimum.height(), std::min(window.height(), screen.height())));
    if (const std::optional<QPoint> place = PlaceBeside(screen, anchor, size, preferred)) {
        return QRect(*place, size);
    }
    const int nRoomRight = screen.right() + 1 - (anchor.right() + 1 + kGap);
    const int nRoomLeft = anchor.left() - kGap - screen.left();
    // Equal room goes to the preferred side.
    const bool bRight = nRoomRight > nRoomLeft || (nRoomRight == nRoomLeft && preferred == Side::Right);
    const int nRoom = bRight ? nRoomRight : nRoomLeft;
    if (nRoom < minimum.width()) return std::nullopt;
    // The width then equals the room exactly, so the PlaceBeside call below fits on that side.
    size.setWidth(nRoom);
    const std::optional<QPoint> place = PlaceBeside(screen, anchor, size, bRight ? Side::Right : Side::Left);
    if (!place) return std::nullopt;
    return QRect(*place, size);
}

void MoveBeside(QWidget* pWindow, const QWidget* pAnchor, Side preferred) {
    const QScreen* pScreen = pAnchor->screen();
    if (!pScreen) return;
    // The window's frame is known only once it has been shown; until then
    // its frame is taken to be as wide as the anchor's.
    const QRect anchor = pAnchor->frameGeometry();
    // Margins between the anchor's frame and client area, lent to the window.
    const QMargins frame(pAnchor->geometry().left() - anchor.left(), pAnchor->geometry().top() - anchor.top(),
                         anchor.right() - pAnchor->geometry().right(), anchor.bottom() - pAnchor->geometry().bottom());
    const QSize window = pWindow->isVisible() ? pWindow->frameGeometry().size() : pWindow->size().grownBy(frame);
    const QSize minimum = pWindow->minimumSizeHint().expandedTo(pWindow->minimumSize()).grownBy(frame);
    const std::optional<QRect> place =
        PlaceBesideResizing(pScreen->availableGeometry(), anchor, window, minimum.boundedTo(window), preferred);
    if (!place) return;
    // resize() takes a client size, so the frame comes off again.
    if (place->size() != window) pWindow->resize(place->size().shrunkBy(frame));
    pWindow->move(place->topLeft());
}

}  // namespace relicsmith
