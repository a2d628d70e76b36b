#pragma once

#include <QString>

class QLabel;
class QLayout;
class QVBoxLayout;
class QWidget;

namespace orvo {

class OrvoConfirmation;

// The pieces the editorial forms share: a field's caption (upper case, mono
// 9, secondary grey), a note under a field (text 11, secondary grey) and a
// read-only fact (caption over a plate; "—" for an empty value).
QLabel *editorialFormCaption(const QString &text, QWidget *parent);
QLabel *editorialFormNote(const QString &text, QWidget *parent);
// Empties a layout that is built again: its widgets (nested rows too) are
// hidden at once and deleted later.
void clearEditorialLayout(QLayout *layout);
// The forms' "Discard this input?" over their content (confirm "Discard",
// cancel "Keep editing", destructive).
OrvoConfirmation *editorialDiscardConfirmation(QWidget *parent);
void addEditorialFactPlate(QVBoxLayout *column, const QString &caption, const QString &value, QWidget *parent);

} // namespace orvo
