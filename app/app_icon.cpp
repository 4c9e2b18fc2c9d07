#include "app_icon.h"

#include <QPixmap>

#include "icons/relicsmith.xpm"

namespace relicsmith {

QIcon AppIcon() {
    // Decoded from the array by Qt's own reader: loading an image file
    // instead makes Qt load every image format plugin to probe it, which
    // cost a few milliseconds of every start.
    return QIcon(QPixmap(relicsmith_xpm));
}

}  // namespace relicsmith
