#pragma once

#include "design/theme/Palette.h"

#include <QString>
#include <QToolButton>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace orvo {

// The small pieces the relationship page's areas share: captions, plates,
// padded dividers and the outlined icon buttons.

// A caption in capitals, 10-point mono with a little tracking, in the caption colour.
QLabel *relationshipPageCaption(const QString &text, QWidget *parent, const QString &objectName = {});
// A line of plain text that wraps.
QLabel *relationshipPageText(const QString &text, qreal size, QWidget *parent, DynamicColor color,
                             const QString &objectName = {});
// A plate: the editorial panel around a column. `column` receives the
// column's layout.
QWidget *relationshipPagePlate(QWidget *parent, QVBoxLayout **column, int spacing);
// A divider with `padding` above and below.
QWidget *relationshipPageDivider(QWidget *parent, int padding);

// Takes a widget out of the page at once and deletes it on the next turn, so
// a button may retire the row it sits in from its own click.
void retireRelationshipPageWidget(QWidget *widget);

// An icon-only button: the symbol centred in a side × side frame whose whole
// rectangle clicks; with `outlined`, a rounded one-point outline in the
// close-button border colour around it.
class RelationshipPageIconButton final : public QToolButton
{
    Q_OBJECT

public:
    RelationshipPageIconButton(const QString &symbol, int side, const QString &label, bool outlined,
                               QWidget *parent = nullptr);

    const QString &symbol() const noexcept { return m_symbol; }
    void setSymbol(const QString &symbol);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    bool m_outlined;
};

} // namespace orvo
