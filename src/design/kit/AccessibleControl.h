#pragma once

#include <QAccessible>
#include <QString>

#include <functional>

class QWidget;

namespace orvo {

// The name a tooltip gives a button without a caption: "Settings (Ctrl+,)"
// reads "Settings".
QString nameFromToolTip(const QString &toolTip);

// The name a field's caption gives it, read as a word rather than spelt: a
// caption in capitals ("SENDER EMAIL") reads "Sender email"; any other is
// kept.
QString nameFromCaption(const QString &caption);

// A control's name as words, not as it is drawn: framed parts lose their
// brackets ("[ IMPORT 30 CONTACTS ]" reads "Import 30 contacts"), glyphs at
// either end go ("▶  [ MORE OPTIONS ]" reads "More options"), and a caption
// in capitals before the name's own words reads as words ("EDIT CLOCKS for
// World Clocks" reads "Edit clocks for World Clocks").
QString spokenName(const QString &name);

// How the console's own widgets read to assistive technology (the readings
// below, a label that shows only a picture is a decoration nothing reads,
// and a button with a framed caption without a name of its own is read by
// its words, spokenName: "[ SIGN OUT ]" reads "Sign out"); installed with the console's
// keys, before any widget is read.
void installConsoleAccessibility();

// How assistive technology reads a widget the console paints itself or
// composes from labels (a card or row pressed as a whole, a segment of a
// group), set once when it is made, before anything asked for its reading:
// - the role given (a button, a radio button of a group);
// - its name: its accessible name, else its tooltip (without the key hint),
//   else the texts of the labels it shows, joined by ", ";
// - a checkable button's checked state (a tab's, role PageTab: selected
//   while it is checked), and the selected state a caller sets with
//   setAccessibleSelected;
// - pressed through the action interface as Space presses it (Return for a
//   widget that is no button);
// - the labels it is named by are not read again as its children, unless
//   it holds controls of its own.
void setAccessibleControl(QWidget *widget, QAccessible::Role role = QAccessible::Button);

// The selected state of a control made by setAccessibleControl (a chip of
// a filter row that is on), announced to assistive technology.
void setAccessibleSelected(QWidget *widget, bool selected);

// A group of controls read as one (a segmented control): its name, else the
// items' names; its value and description the item `current` answers now.
void setAccessibleGroup(QWidget *widget, std::function<QString()> current);

// A decoration (a symbol beside a text, a status dot) assistive technology
// does not show.
void hideFromAccessibility(QWidget *widget);

} // namespace orvo
