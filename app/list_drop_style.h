#pragma once

namespace relicsmith {

/// Gives the application the style of the forms' drop-down lists: a list
/// opens below its box and shows at most the box's maxVisibleItems rows, as
/// the forms size it, whatever the platform style would do. Installed
/// once, before the first window; the application owns the style.
void InstallListDropStyle();

}  // namespace relicsmith
