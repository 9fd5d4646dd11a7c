// Message labels that show all of their text.
#pragma once

class QLabel;
class QString;

namespace ance {

// Puts `text` (through displayText) into a word-wrapped message label so that none of it is
// cut: the label is made at least as wide as its longest unbreakable run (a file path), up
// to the screen's width less a margin; a longer run may break after a path separator. The
// window must then take its new size (adjustSize).
void setWholeText(QLabel* label, const QString& text);

} // namespace ance
