#pragma once

#include "design/theme/Palette.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QFont;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace orvo {

// A widget type's still picture in the add sheet: the header (caption and
// symbol) and the items under it, built fresh for each miniature. Each face
// registration carries its own.
struct OverviewMiniaturePicture
{
    QString caption;
    QString symbol;
    std::function<QList<QWidget *>(QWidget *parent, const QDateTime &at)> items;
};

// The parts the pictures are laid out from: fixed sample content in the
// widgets' colours and type, read from no store.
namespace overview_miniature {

DynamicColor miniInk();
DynamicColor miniInkMuted();
DynamicColor miniPositive();

QLabel *miniText(const QString &content, const QFont &font, DynamicColor color, QWidget *parent);
// A symbol of the set by name, or a square's outline for one the set lacks.
QWidget *miniSymbol(const QString &name, int side, DynamicColor color, QWidget *parent);
QHBoxLayout *miniRow(int spacing);
// A person's mark beside their name and a second line.
QWidget *miniAvatarRow(const QString &name, int spacing, const QString &second, const QFont &secondFont,
                       DynamicColor secondColor, QWidget *parent);
QWidget *miniActivityRow(const QString &name, DynamicColor status, QWidget *parent);
QWidget *miniSeasonRow(QWidget *parent);
QWidget *miniHairline(QWidget *parent);
// A big number on the first text baseline with its label.
QWidget *miniCount(const QString &number, int size, DynamicColor color, const QString &label, QWidget *parent);
QWidget *miniRsvpBar(QWidget *parent);
QWidget *miniSamplesItem(const QString &title, QWidget *parent);
QWidget *miniDocumentBlock(bool letter, QWidget *parent);
QWidget *miniClockColumns(const QDateTime &at, QWidget *parent);

} // namespace overview_miniature

} // namespace orvo
