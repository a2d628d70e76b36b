#pragma once

#include "design/theme/Palette.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <utility>

class QAbstractButton;

namespace orvo {


// One line of plain text in a palette colour resolved at paint time, cut
// with an ellipsis when narrower than the text.
class DiscoveryLabel : public QWidget
{
    Q_OBJECT

public:
    DiscoveryLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(DynamicColor color);
    void setAlignment(Qt::Alignment alignment);

    // The font the text is drawn in: the label's, without its tracking when
    // the text has letters that join (Arabic), which spacing would part.
    QFont drawnFont() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    DynamicColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// A symbol on a filled circle (the open-to-requests mark).
class DiscoverySymbolMark : public QWidget
{
    Q_OBJECT

public:
    DiscoverySymbolMark(const QString &symbol, int symbolSize, qreal padding, DynamicColor ink, DynamicColor fill,
                        QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    int m_symbolSize;
    qreal m_padding;
    DynamicColor m_ink;
    DynamicColor m_fill;
};

// A talent wire value or role as a chip shows it: "_" as spaces, upper case.
QString discoveryChipText(const QString &value);
// The portrait address when it is one to load: https (any letter case) with a host.
std::optional<QUrl> usablePortraitUrl(const std::optional<QString> &avatarUrl);
// The first characters of the first two words of a name, upper-cased.
QString cardInitials(const QString &displayName);
// `font` for drawing `text`: its tracking dropped when the text has letters
// that join (Arabic), which spacing would pull apart.
QFont discoveryDrawnFont(QFont font, const QString &text);

// One text of a newest-member card's city and chips row, as drawn.
struct CardRowPart
{
    QString text;
    QFont font;
    qreal width = 0;
    bool chip = false;
};
// The card's row in `width`: the city (when there is one), then the chips,
// spaced 5; it never runs past `width`, and a text cut to fit ends in "…".
QList<CardRowPart> cardChipRow(const QString &city, QStringList chips, const QFont &cityFont, const QFont &chipFont,
                               qreal width);
// artistName when present, not empty and not exactly the display name.
std::optional<QString> shownArtistName(const std::optional<QString> &artistName, const QString &displayName);

// A flat button drawing `symbol` in `ink` (refresh, clear and back controls).
QAbstractButton *discoverySymbolButton(const QString &symbol, int size, DynamicColor ink, QWidget *parent);

// Keeps a stock widget's palette roles in palette colours across theme changes.
void followThemeColors(QWidget *widget, QList<std::pair<QPalette::ColorRole, DynamicColor>> roles);

} // namespace orvo
