#pragma once

#include "design/theme/Palette.h"

#include <QFont>
#include <QList>
#include <QString>

#include <utility>

class QLabel;
class QLayout;
class QVBoxLayout;
class QWidget;

namespace orvo {

class DeskSearchToolbar;
class OrvoFilterMenu;

// The parts the requests and loans areas are both made of.
namespace samples_area {

using FilterOptions = QList<std::pair<QString, QString>>; // key, label

// Plain text in a palette colour, wrapping.
QLabel *label(const QString &text, const QFont &font, palette::Name colour, QWidget *parent,
              const QString &name = {});
// Puts `fresh` where `old` stood in `layout` and lets the old one go: a
// pane updated in place builds anew only the part whose record changed.
void replaceIn(QLayout *layout, QWidget *old, QWidget *fresh);
// The area's title and the sentence under it, and its actions at the
// trailing end when given.
QWidget *heading(const QString &title, const QString &subtitle, QWidget *parent, QWidget *actions = nullptr);

// The list side: its caption, the search with the status filter beside it.
struct ListColumn
{
    QWidget *panel = nullptr;
    QVBoxLayout *layout = nullptr;
    OrvoFilterMenu *filter = nullptr;
    DeskSearchToolbar *search = nullptr;
};
ListColumn listColumn(const QString &caption, const QString &placeholder, const QString &filterName,
                      const QString &filterTitle, const FilterOptions &options, QWidget *parent);
// Shows the label of `key` on the filter, marked active off "all".
void showFilter(OrvoFilterMenu *filter, const FilterOptions &options, const QString &key);

// A centred title over a detail, for the states without rows.
QWidget *statusPage(QLabel *&title, QLabel *&detail, const QString &titleName, const QString &detailName,
                    QWidget *parent);
void showStatus(QLabel *title, QLabel *detail, const QString &titleText, const QString &detailText);
// Lays `title` over `detail` in the middle of `page`, each as wide as the
// page less its margins and wrapped to as many lines as it needs.
void centreStatus(QWidget *page, QLabel *title, QLabel *detail);

} // namespace samples_area
} // namespace orvo
