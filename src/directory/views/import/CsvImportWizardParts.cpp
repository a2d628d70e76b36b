/*
 * Supplies the pieces the wizard's pages are drawn with: colour pairs for the dark and light
 * themes, the texts and colour of a row class, and small widgets that paint themselves. The
 * widgets ask a DynamicColor for its current() value while painting and store no resolved colour,
 * so a repaint uses the theme then in force. The two layout helpers serve pages that are emptied
 * and refilled or that scroll.
 */
#include "directory/views/import/CsvImportWizardParts.h"

#include "design/kit/ThemedWidgets.h"

#include <QLayout>
#include <QPainter>
#include <QScrollArea>

namespace orvo::csv_wizard {

namespace colors {
// The first colour of a pair is for the dark theme, the second for the light one: sheet goes from
// near black to near white, ink the other way round.
DynamicColor sheet() { return dynamicColor(QColor(0x0F0F0F), QColor(0xF1EFEA)); }
DynamicColor card() { return dynamicColor(QColor(0x1A1A1A), QColor(0xFCFBF8)); }
DynamicColor ink() { return dynamicColor(QColor(0xF4F4F1), QColor(0x1A1A1A)); }
DynamicColor grey() { return dynamicColor(QColor(0xA0A0A0), QColor(0x6B6B6B)); }
DynamicColor tertiary() { return grey().atOpacity(0.72); }
DynamicColor rule() { return dynamicColor(QColor(0x3B3B3B), QColor(0xD6D5CB)); }
DynamicColor tag() { return dynamicColor(QColor(0x222222), QColor(0xEBE8E1)); }
DynamicColor green() { return dynamicColor(QColor(0x12B866), QColor(0x087A43)); }
DynamicColor amber() { return dynamicColor(QColor(0xFBBF24), QColor(0x895B0A)); }
DynamicColor blue() { return dynamicColor(QColor(0x3B82F6), QColor(0x3B82F6)); }
DynamicColor purple() { return dynamicColor(QColor(0xA855F7), QColor(0xA855F7)); }
DynamicColor red() { return dynamicColor(QColor(0xFF3333), QColor(0xFF3333)); }
} // namespace colors

ClassLook lookOf(ImportRowClassification classification)
{
    switch (classification.value()) {
    case ImportRowClassification::newLegacy:
        return {QStringLiteral("New"), QStringLiteral("NEW"), colors::green()};
    case ImportRowClassification::duplicateLegacy:
        return {QStringLiteral("Duplicate"), QStringLiteral("DUPLICATE"), colors::amber()};
    case ImportRowClassification::connectOpportunity:
        return {QStringLiteral("Connect"), QStringLiteral("CONNECT OPP"), colors::blue()};
    case ImportRowClassification::linkOpportunity:
        return {QStringLiteral("Link"), QStringLiteral("LINK OPP"), colors::purple()};
    case ImportRowClassification::alreadyLinked:
        return {QStringLiteral("Already Linked"), QStringLiteral("LINKED"), colors::grey()};
    case ImportRowClassification::invalid:
        return {QStringLiteral("Invalid"), QStringLiteral("INVALID"), colors::red()};
    }
    // A value outside the cases above gets empty texts.
    return {};
}

// Only 1 goes without the "s", so 0 gives "0 contacts". The noun must be one that takes a plain
// "s".
QString plural(qint64 n, const QString &noun)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(noun, n == 1 ? QString() : QStringLiteral("s"));
}

StepIndicator::StepIndicator(QWidget *parent)
    : QWidget(parent)
{
    // Four bars of 20 and three gaps of 4 make 92. paintEvent() moves on by 24 a bar, so the last
    // one runs from 72 to 92 and ends at the edge.
    setFixedSize(4 * 20 + 3 * 4, 3);
}

void StepIndicator::setStep(int step)
{
    m_step = step;
    update();
}

void StepIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        // Steps count from 0: step 1 fills the bars 0 and 1.
        painter.setBrush(i <= m_step ? colors::ink().current() : colors::rule().current());
        painter.drawRoundedRect(QRectF(i * 24, 0, 20, 3), 1.5, 1.5);
    }
}

PlateLabel::PlateLabel(const QString &text, const QFont &font, DynamicColor ink, DynamicColor plate, qreal radius,
                       QWidget *parent)
    : QLabel(text, parent)
    , m_plate(plate)
    , m_radius(radius)
{
    // Text that looks like HTML is shown as typed, not rendered.
    setTextFormat(Qt::PlainText);
    setFont(font);
    setThemedLabelColor(this, ink);
    setContentsMargins(6, 2, 6, 2);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void PlateLabel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_plate.current());
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    // QLabel opens its own painter on this widget, and two may not be active at once. The plate
    // also has to come first, or it would cover the text.
    painter.end();
    QLabel::paintEvent(event);
}

Card::Card(QWidget *parent)
    : QWidget(parent)
{
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::card().current());
    painter.drawRoundedRect(QRectF(rect()), 11, 11);
}

void clearLayout(QLayout *layout)
{
    // Widgets go with deleteLater(), so they exist until control returns to the event loop. A
    // nested layout is its own item: it is emptied first, then deleted as `item`. Spacers are just
    // deleted.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        else if (QLayout *child = item->layout())
            clearLayout(child);
        delete item;
    }
}

QScrollArea *scrollOver(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of `content`, which may therefore be created without a
    // parent.
    scroll->setWidget(content);
    setThemedBackground(scroll->viewport(), colors::sheet());
    setThemedBackground(content, colors::sheet());
    return scroll;
}

} // namespace orvo::csv_wizard
