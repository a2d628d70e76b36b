/*
 * Turns events, call sheets and letters into uniform picker rows, and shows such rows in a
 * fixed-width sheet with a back button. The three row builders keep no state: each takes a
 * widget's configuration and a list of records, filters or sorts pointers into that list, and
 * marks the row the widget is bound to. The sheet knows nothing of the record kinds; it lays out
 * the rows it is given and reports a press through its callbacks. The chosen mark travels from
 * builder to sheet, where it draws the tick and picks the row to scroll to on first show.
 */
#include "overview/views/OverviewPickers.h"

#include "design/kit/ElidedLabel.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/time/DocumentDates.h"
#include "events/records/EventRow.h"
#include "overview/views/widgets/OverviewPressable.h"
#include "platform/json/IsoDateTime.h"
#include "publishing/records/CallSheetRead.h"
#include "publishing/records/LetterRecords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Text of spaces alone counts as empty, and the fallback is returned as given, untrimmed.
QString trimmedOr(const QString &text, const QString &fallback)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

std::optional<QUuid> configID(const OverviewWidgetInstance &instance, const char *key)
{
    return instance.configUUID(QString::fromLatin1(key));
}

} // namespace

// The first row carries no id and stands for following the focus; it is there even when there are
// no events. Archived events are left out, so a pin to one leaves no row marked.
QList<OverviewPickerRow> eventPickerRows(const OverviewWidgetInstance &instance,
                                         const std::optional<OverviewEvent> &focus, const QList<EventRow> &events)
{
    const bool follows = instance.followsFocus();
    // A following widget has its pin ignored, so FOCUS is ticked and no event row is.
    const std::optional<QUuid> pinned = follows ? std::nullopt : instance.pinnedEventID();
    QList<OverviewPickerRow> rows;
    rows.append({std::nullopt, QStringLiteral("FOCUS"),
                 focus ? trimmedOr(focus->title.value_or(QString()), QStringLiteral("Untitled Event"))
                       : QStringLiteral("No night"),
                 follows});
    // Each start is parsed once here instead of at every comparison. The pointers refer into the
    // caller's list and don't outlive this call.
    QList<std::pair<std::optional<QDateTime>, const EventRow *>> listed;
    for (const EventRow &event : events) {
        if (!event.archivedAt)
            listed.append({parseIsoDateTime(event.startsAt), &event});
    }
    // Dated events come before undated ones. Two undated events compare as equal, so the stable
    // sort leaves them in the order they came.
    std::stable_sort(listed.begin(), listed.end(), [](const auto &a, const auto &b) {
        if (!a.first || !b.first)
            return a.first.has_value() && !b.first.has_value();
        // Latest start first.
        return *a.first > *b.first;
    });
    for (const auto &[start, event] : listed) {
        QString subtitle;
        if (start) {
            // The day is that of the event's own zone: a start at 02:00 UTC on the 2nd reads as
            // the 1st in New York. A zone id that can't be resolved falls back to the system's
            // zone.
            QTimeZone zone(event->timezone.value_or(QString()).toUtf8());
            if (!zone.isValid())
                zone = QTimeZone::systemTimeZone();
            subtitle = start->toTimeZone(zone).toString(QStringLiteral("MM.dd.yyyy"));
        }
        rows.append({event->id, trimmedOr(event->title, QStringLiteral("Untitled Event")), subtitle,
                     pinned == event->id});
    }
    return rows;
}

QList<OverviewPickerRow> callSheetPickerRows(const OverviewWidgetInstance &instance, const QList<CallSheetRead> &sheets)
{
    // Either field is enough to send a sheet to the end of the list.
    const auto cancelled = [](const CallSheetRead &sheet) {
        return sheet.status == QStringLiteral("cancelled") || sheet.publicState == QStringLiteral("cancelled");
    };
    QList<const CallSheetRead *> ordered;
    for (const CallSheetRead &sheet : sheets)
        ordered.append(&sheet);
    // Sheets that aren't cancelled come first, and within each group the latest production date
    // leads. Dates are compared as text, which is chronological only while they are written year
    // first; a missing date becomes an empty string and sorts last in its group.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const CallSheetRead *a, const CallSheetRead *b) {
        if (cancelled(*a) != cancelled(*b))
            return !cancelled(*a);
        return a->productionDate.value_or(QString()) > b->productionDate.value_or(QString());
    });
    const std::optional<QUuid> bound = configID(instance, overview_config::kCallSheetID);
    QList<OverviewPickerRow> rows;
    for (const CallSheetRead *sheet : ordered) {
        // ACTIVE stands for every public state not named below.
        QString badge = QStringLiteral("ACTIVE");
        if (sheet->publicState == QStringLiteral("draft"))
            badge = QStringLiteral("DRAFT");
        else if (sheet->publicState == QStringLiteral("cancelled"))
            badge = QStringLiteral("CANCELLED");
        else if (sheet->publicState == QStringLiteral("past"))
            badge = QStringLiteral("PAST");
        // A draft with no usable date reads "— · DRAFT".
        rows.append({sheet->id, trimmedOr(sheet->productionTitle.value_or(QString()), QStringLiteral("Untitled call sheet")),
                     shortDateFormatter(sheet->productionDate).value_or(QStringLiteral("—")) + QStringLiteral(" · ") + badge,
                     bound == sheet->id});
    }
    return rows;
}

QList<OverviewPickerRow> letterPickerRows(const OverviewWidgetInstance &instance,
                                          const QList<VerifyCredential> &letters)
{
    QList<const VerifyCredential *> kept;
    for (const VerifyCredential &letter : letters) {
        if (!letter.archivedAt)
            kept.append(&letter);
    }
    // Ordered by issue date, or by creation date where there is none, descending as text. A letter
    // with neither goes last.
    std::stable_sort(kept.begin(), kept.end(), [](const VerifyCredential *a, const VerifyCredential *b) {
        return a->issuedOn.value_or(a->createdAt.value_or(QString())) > b->issuedOn.value_or(b->createdAt.value_or(QString()));
    });
    const std::optional<QUuid> bound = configID(instance, overview_config::kCredentialID);
    QList<OverviewPickerRow> rows;
    for (const VerifyCredential *letter : kept) {
        const QString badge = letterStateWord(letter->publicState());
        // The project title stands in only for an absent bearer name; a name that is present but
        // blank gives "Untitled letter".
        rows.append({letter->id,
                     trimmedOr(letter->bearerFullName.value_or(letter->projectTitle), QStringLiteral("Untitled letter")),
                     trimmedOr(letter->projectTitle, QStringLiteral("Untitled project")) + QStringLiteral(" · ") + badge,
                     bound == letter->id});
    }
    return rows;
}

// Both callbacks must be set, since calling an empty std::function throws. The sheet doesn't close
// itself on a pick or on back; that is left to the callbacks. Its rows are fixed once built.
OverviewPickerSheet::OverviewPickerSheet(const QString &header, const QList<OverviewPickerRow> &rows,
                                         const QString &emptyLine, std::function<void(const OverviewPickerRow &)> onPick,
                                         std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pickerSheet"));
    setFixedWidth(420);
    setThemedBackground(this, kc::ground());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    column->addWidget(themedLabel(header, withTracking(monoFont(12, FontWeight::Bold), 0.2), kc::textSecondary(), this,
                                  QStringLiteral("header")));
    // However many records, the sheet keeps to the window: the rows scroll.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pickerRows"));
    // The content takes the viewport's width, so long titles are elided rather than running out
    // sideways, where no scroll bar would reach them.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(m_scroll);
    setThemedBackground(content, kc::ground());
    setThemedBackground(m_scroll->viewport(), kc::ground());
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    if (rows.isEmpty())
        list->addWidget(themedLabel(emptyLine, interFont(13), kc::textMuted(), content, QStringLiteral("emptyLine")));
    // Each button captures its own copy of the row and callback, so neither argument needs to
    // outlive the constructor.
    for (const OverviewPickerRow &row : rows) {
        // The rows fill the list: the ring runs inside each.
        auto *button = new OverviewPressable([onPick, row] { onPick(row); }, content, {6, -2});
        button->setObjectName(QStringLiteral("pickerRow"));
        auto *line = new QHBoxLayout(button);
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(16);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // A record's long title or line is cut with "…" to the sheet's width.
        texts->addWidget(new ElidedLabel(row.title, interFont(13, FontWeight::Semibold), kc::textPrimary(), Qt::ElideRight,
                                         button, QStringLiteral("rowTitle")));
        if (!row.subtitle.isEmpty())
            texts->addWidget(new ElidedLabel(row.subtitle, withTracking(monoFont(10, FontWeight::Bold), 0.3), kc::textMuted(),
                                             Qt::ElideRight, button, QStringLiteral("rowSubtitle")));
        line->addLayout(texts, 1);
        if (row.chosen) {
            line->addWidget(themedLabel(QStringLiteral("✓"), monoFont(11, FontWeight::Bold), kc::textSecondary(), button,
                                        QStringLiteral("chosen")));
            // Kept for the first show, which scrolls to it.
            m_chosen = button;
        }
        list->addWidget(button);
    }
    list->addStretch(1);
    m_scroll->setWidget(content);
    // Measured only after the rows are in, as the size hint comes from them. A short list gets
    // just its own height; a longer one stops at kRowsHeight and scrolls.
    m_scroll->setFixedHeight(std::min(kRowsHeight, content->sizeHint().height()));
    column->addWidget(m_scroll);
    auto *bar = new QHBoxLayout;
    auto *back = new OrvoSecondaryButton(QStringLiteral("[ BACK ]"), this);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QAbstractButton::clicked, this, [onBack] { onBack(); });
    bar->addWidget(back);
    bar->addStretch(1);
    column->addLayout(bar);
}

void OverviewPickerSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Scrolls once only, so showing the sheet again keeps the user's scroll position.
    if (m_revealed || !m_chosen)
        return;
    m_revealed = true;
    // The chosen record in view, once its rows are laid out.
    QPointer<OverviewPickerSheet> self(this);
    // Queued to run after this event, when the rows have their geometry; the guarded pointer
    // covers a sheet deleted in between. The 24 keeps some space above or below the row.
    QMetaObject::invokeMethod(this, [self] {
        if (self && self->m_chosen)
            self->m_scroll->ensureWidgetVisible(self->m_chosen, 0, 24);
    }, Qt::QueuedConnection);
}

} // namespace orvo
