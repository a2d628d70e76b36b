#pragma once

#include "design/document/LORFactList.h"
#include "publishing/records/CallSheetRead.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QTime>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvo {

class CallSheetCallTimeLine;
class LORFactPlate;
class LORFactList;
struct CallSheetScheduleBeat;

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
    // The share of its full size the call time is drawn at to fit.
    qreal callTimeScale() const;
    QStringList plateTitles() const;
    // The "label: value" lines of a plate; empty when it is not shown.
    QStringList plateRows(const QString &title) const;
    // The card's lines under the call time, in order.
    QStringList cardLines() const { return m_cardLines; }
    bool showsDraftBanner() const { return m_draftBanner; }

private:
    // One piece of the personal card, as built.
    struct CardItem
    {
        enum class Kind { section, line, callTime, space } kind;
        QString text;
        int style = 0;
        bool selectable = false;

        friend bool operator==(const CardItem &, const CardItem &) = default;
    };
    struct Plate
    {
        QString title;
        QList<LORFact> facts;

        friend bool operator==(const Plate &, const Plate &) = default;
    };
    // Everything the pane shows; the same again changes no widget.
    struct Shown
    {
        bool banner = false;
        QString caption;
        QList<CardItem> card;
        QList<Plate> plates;
        QString notes;

        friend bool operator==(const Shown &, const Shown &) = default;
    };

    void apply(const Shown &next);
    QWidget *buildCard(const Shown &next);

    QVBoxLayout *m_column;
    std::optional<Shown> m_shown;
    QWidget *m_banner = nullptr;
    QWidget *m_card = nullptr;
    QHash<QString, std::pair<LORFactPlate *, LORFactList *>> m_plates;
    LORFactPlate *m_notesPlate = nullptr;
    QLabel *m_notes = nullptr;
    QString m_caption;
    QString m_callTime;
    CallSheetCallTimeLine *m_callTimeLine = nullptr;
    QStringList m_cardLines;
    bool m_draftBanner = false;
};

} // namespace orvo
