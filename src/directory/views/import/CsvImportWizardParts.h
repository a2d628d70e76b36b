#pragma once

// What the import wizard's steps share: its colours, the looks of the row
// classes, the step indicator, the plates behind badges and tags, the
// summary's card and a few layout helpers.

#include "design/theme/Palette.h"
#include "directory/records/ImportRecords.h"

#include <QLabel>
#include <QString>
#include <QWidget>

class QLayout;
class QScrollArea;

namespace orvo::csv_wizard {

namespace colors {
DynamicColor sheet();
DynamicColor card();
DynamicColor ink();
DynamicColor grey();
DynamicColor tertiary();
DynamicColor rule();
DynamicColor tag();
DynamicColor green();
DynamicColor amber();
DynamicColor blue();
DynamicColor purple();
DynamicColor red();
} // namespace colors

// A class's label in the counts bar, its badge and its colour.
struct ClassLook
{
    QString count;
    QString badge;
    DynamicColor color;
};
ClassLook lookOf(ImportRowClassification classification);

// "1 contact", "12 contacts".
QString plural(qint64 n, const QString &noun);

// Four bars, filled up to the current step.
class StepIndicator final : public QWidget
{
public:
    explicit StepIndicator(QWidget *parent);
    void setStep(int step);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_step = 0;
};

// A small rounded plate behind a label: badges and talent tags.
class PlateLabel final : public QLabel
{
public:
    PlateLabel(const QString &text, const QFont &font, DynamicColor ink, DynamicColor plate, qreal radius, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_plate;
    qreal m_radius;
};

// The summary's card surface.
class Card final : public QWidget
{
public:
    explicit Card(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
};

void clearLayout(QLayout *layout);
QScrollArea *scrollOver(QWidget *content, QWidget *parent);

} // namespace orvo::csv_wizard
