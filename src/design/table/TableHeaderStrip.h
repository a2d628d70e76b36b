#pragma once

class QWidget;

namespace orvo {

// The strip a list table's header row sits on: the content padded 12 points
// on the leading and trailing edges, centred in a strip 34 points high
// whatever its font, on the bar background (which fills the strip to its
// edges, so a strip that touches the window's edges reaches them).
// `content` becomes the strip's child.
QWidget *tableHeaderStrip(QWidget *content, QWidget *parent = nullptr);

} // namespace orvo
