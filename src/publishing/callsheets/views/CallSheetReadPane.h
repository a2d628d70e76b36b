#pragma once

#include "publishing/records/CallSheetRead.h"

#include <QList>
#include <QStringList>
#include <QTime>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace orvo {

class LORFactRow;
struct CallSheetScheduleBeat;

// The time the schedule gives a crew slot: a line naming its role and slot
// in person first, else the line for the most specific beat team that holds
// it; none when no line concerns it.
std::optional<QTime> callSheetScheduledCallTime(const QString &roleKey, qint64 slot, const QString &department,
                                                const QList<CallSheetScheduleBeat> &schedule);

// The sheet as the people on it read it: the master copy, or one crew
// member's copy (their call time, place and note, and "(You)" in the crew).
// It reads what it is given and changes nothing.
class CallSheetReadPane final : public QWidget
{
    Q_OBJECT

public:
    explicit CallSheetReadPane(QWidget *parent = nullptr);

    // `crew` in crew order; `viewer` the viewed row, none for the master copy.
    void setSheet(const CallSheetRead &sheet, const QList<CallSheetRecipientRead> &crew,
              const std::optional<CallSheetRecipientRead> &viewer);

    // What the operator reads, for the checks.
    QString captionText() const { return m_caption; }
    QString callTimeText() const { return m_callTime; }
    QStringList plateTitles() const;
    // The "label: value" lines of a plate; empty when it is not shown.
    QStringList plateRows(const QString &title) const;
    // The card's lines under the call time, in order.
    QStringList cardLines() const { return m_cardLines; }
    bool showsDraftBanner() const { return m_draftBanner; }

private:
    // A fact plate as built, kept while the pane shows the same rows (a
    // change of whose copy is shown changes a few values, not the plates).
    struct KeptPlate
    {
        QString title;
        QStringList labels;
        QWidget *plate = nullptr;
        QList<LORFactRow *> rows;
    };

    QVBoxLayout *m_column;
    QList<KeptPlate> m_plates;
    QString m_caption;
    QString m_callTime;
    QStringList m_cardLines;
    bool m_draftBanner = false;
};

} // namespace orvo
