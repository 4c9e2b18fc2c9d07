#pragma once

namespace relicsmith {

/// Gives the application its style, installed once before the first window
/// (the application owns it):
/// - the forms' drop-down lists open below their box and show at most the
///   box's maxVisibleItems rows, as the forms size them, whatever the
///   platform style would do;
/// - the style's standard icons are read when first drawn rather than when
///   asked for: reading an icon file makes Qt load every image format
///   plugin, and the menu bar's overflow button and the line edits' clear
///   buttons ask for theirs when they are made, though they seldom show.
void InstallAppStyle();

}  // namespace relicsmith
