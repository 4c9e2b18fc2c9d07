#pragma once

#include <QIcon>

namespace relicsmith {

/// The windows' icon, built from the image compiled into the program.
QIcon AppIcon();

}  // namespace relicsmith
