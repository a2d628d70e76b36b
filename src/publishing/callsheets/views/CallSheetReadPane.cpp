#include "publishing/callsheets/views/CallSheetReadPane.h"

#include "design/document/DocumentKit.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/theme/Fonts.h"
#include "design/time/DocumentDates.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/records/CallSheetTimeLabel.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo {

namespace {

const QString kDash = QStringLiteral("\u2014");

DynamicColor ink() { return palette::entry(palette::Name::textPrimary); }
DynamicColor muted() { return palette::entry(palette::Name::textSecondary); }
DynamicColor inset() { return palette::entry(palette::Name::surfaceInset); }

QString trimmed(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

std::optional<QString> present(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QLabel *centredLine(const QString &text, const QFont &font, DynamicColor color, QWidget *parent, bool selectable = false)
{
    QLabel *label = themedLabel(text, font, std::move(color), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

struct Fact
{
    QString label;
    std::optional<QString> value;
};

} // namespace

std::optional<QTime> callSheetScheduledCallTime(const QString &roleKey, qint64 slot, const QString &department,
                                                const QList<CallSheetScheduleBeat> &schedule)
{
    // A line that names the slot in person decides.
    for (const CallSheetScheduleBeat &beat : schedule) {
        bool named = beat.roleKey && beat.roleKey->trimmed() == roleKey && beat.slot && *beat.slot == slot;
        for (const CallSheetBeatPerson &person : beat.people)
            named = named || (person.roleKey.trimmed() == roleKey && person.slot == slot);
        if (named) {
            if (const std::optional<QTime> time = callSheetParseTime(beat.time))
                return time;
        }
    }
    CallSheetTeamRow row = callSheetTeamRowForSlot(roleKey, slot);
    row.department = department;
    row.name.clear();
    std::optional<QTime> best;
    int bestSpecificity = -1;
    for (const CallSheetScheduleBeat &beat : schedule) {
        QStringList targets;
        if (beat.department)
            targets.append(*beat.department);
        targets.append(beat.departments);
        for (const QString &target : targets) {
            const QString key = target.trimmed();
            if (key.isEmpty() || !callSheetBeatTeamIncludes(key, row))
                continue;
            const int specificity = callSheetBeatTeamSpecificity(key);
            const std::optional<QTime> time = callSheetParseTime(beat.time);
            if (time && specificity > bestSpecificity) {
                best = time;
                bestSpecificity = specificity;
            }
        }
    }
    return best;
}

CallSheetReadPane::CallSheetReadPane(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("CallSheetReadPane"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
}

void CallSheetReadPane::setSheet(const CallSheetRead &sheet, const QList<CallSheetRecipientRead> &crew,
                             const std::optional<CallSheetRecipientRead> &viewer)
{
    // The plates come back where their rows are the same; everything else is built again.
    QList<KeptPlate> previous = std::exchange(m_plates, {});
    while (QLayoutItem *item = m_column->takeAt(0)) {
        QWidget *widget = item->widget();
        delete item;
        if (!widget)
            continue;
        widget->hide();
        const bool kept = std::any_of(previous.cbegin(), previous.cend(),
                                      [widget](const KeptPlate &plate) { return plate.plate == widget; });
        if (!kept)
            widget->deleteLater();
    }
    m_cardLines.clear();
    const CallSheetReadLists lists = callSheetReadLists(sheet);
    const QList<CallSheetScheduleBeat> schedule = lists.schedule.value_or(QList<CallSheetScheduleBeat>());
    const auto plate = [this, &previous](const QString &title, const QList<Fact> &facts) {
        QStringList labels;
        for (const Fact &fact : facts)
            labels.append(fact.label);
        for (qsizetype i = 0; i < previous.size(); ++i) {
            if (previous.at(i).title != title || previous.at(i).labels != labels)
                continue;
            KeptPlate kept = previous.takeAt(i);
            for (qsizetype row = 0; row < facts.size(); ++row)
                kept.rows.at(row)->setValue(facts.at(row).value);
            m_column->addWidget(kept.plate);
            kept.plate->show();
            m_plates.append(kept);
            return;
        }
        auto *rows = new QWidget;
        auto *column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        KeptPlate made{title, labels, nullptr, {}};
        for (const Fact &fact : facts) {
            auto *row = new LORFactRow(fact.label, fact.value, std::nullopt, rows);
            row->setObjectName(fact.label);
            column->addWidget(row);
            made.rows.append(row);
        }
        made.plate = new LORFactPlate(title, false, rows, this);
        made.plate->setObjectName(title);
        m_column->addWidget(made.plate);
        m_plates.append(made);
    };

    m_draftBanner = sheet.status == QLatin1String("draft");
    if (m_draftBanner) {
        QLabel *banner = themedLabel(QStringLiteral("This is a draft. Nobody has been sent it yet \u2014 this is how "
                                                    "it will read when they are."),
                                     interFont(12), muted(), this);
        banner->setTextFormat(Qt::PlainText);
        banner->setWordWrap(true);
        banner->setContentsMargins(10, 10, 10, 10);
        setThemedPlate(banner, ThemedPlate{inset(), std::nullopt, 6});
        m_column->addWidget(banner);
    }

    // The personal card: whose copy, the call time, the place, the note, the day's two contacts.
    auto *card = new QWidget(this);
    tactilePlate(card, false, false, std::nullopt, 10);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 16, 20, 20);
    cardColumn->setSpacing(14);
    m_caption = viewer ? QStringLiteral("For \u00b7 ") + viewer->fullName.value_or(QString()) : QStringLiteral("Master copy");
    cardColumn->addWidget(new LORSectionLabel(m_caption, card));
    auto *centre = new QWidget(card);
    setThemedPlate(centre, ThemedPlate{inset(), std::nullopt, 6});
    auto *blocks = new QVBoxLayout(centre);
    blocks->setContentsMargins(12, 20, 12, 20);
    blocks->setSpacing(4);
    const auto section = [&](const QString &text) {
        auto *label = new LORSectionLabel(text, centre);
        label->setAlignment(Qt::AlignHCenter);
        blocks->addWidget(label);
    };
    const auto line = [&](const QString &text, const QFont &font, DynamicColor color, bool selectable = false) {
        blocks->addWidget(centredLine(text, font, std::move(color), centre, selectable));
        m_cardLines.append(text);
    };

    std::optional<QString> callText = sheet.generalCall;
    if (viewer) {
        const QString scheduled = callSheetHourMinute(callSheetScheduledCallTime(
            viewer->roleKey, viewer->slotIndex, viewer->department.value_or(QString()), schedule));
        callText = !scheduled.isEmpty() ? std::optional<QString>(scheduled)
                   : viewer->effectiveCallTime ? viewer->effectiveCallTime
                                               : viewer->callTime;
    }
    section(viewer ? QStringLiteral("Your call time") : QStringLiteral("General call"));
    m_callTime = callSheetTimeLabel(callText, sheet.timezone).value_or(kDash);
    blocks->addWidget(centredLine(m_callTime, withTracking(interFont(44, FontWeight::Black), -1.4), ink(), centre));
    blocks->addSpacing(12);

    const QString sheetName = trimmed(sheet.locationName);
    const QString sheetAddress = trimmed(sheet.locationAddress);
    QString cardName = viewer ? trimmed(viewer->callLocationName) : QString();
    QString cardAddress = viewer ? trimmed(viewer->callLocationAddress) : QString();
    if (cardName.isEmpty())
        cardName = sheetName;
    if (cardAddress.isEmpty())
        cardAddress = sheetAddress;
    const bool differs = viewer && !(sheetName.isEmpty() && sheetAddress.isEmpty()) &&
                         (sheetName.compare(cardName, Qt::CaseInsensitive) != 0 ||
                          sheetAddress.compare(cardAddress, Qt::CaseInsensitive) != 0);
    const QString locationNotes = trimmed(sheet.locationNotes);
    if (!cardName.isEmpty() || !cardAddress.isEmpty()) {
        section(viewer ? QStringLiteral("Your location") : QStringLiteral("Location"));
        if (!cardName.isEmpty())
            line(cardName, interFont(15, FontWeight::Semibold), ink());
        if (!cardAddress.isEmpty())
            line(cardAddress, interFont(13), muted());
    }
    if (!differs && !locationNotes.isEmpty()) {
        if (!cardName.isEmpty() || !cardAddress.isEmpty())
            blocks->addSpacing(8);
        section(QStringLiteral("Location notes"));
        line(locationNotes, interFont(13, FontWeight::Medium), ink(), true);
    }
    if (viewer && !trimmed(viewer->personalNote).isEmpty()) {
        blocks->addSpacing(12);
        section(QStringLiteral("Your note"));
        line(trimmed(viewer->personalNote), interFont(13), ink());
    }
    const CallSheetDedicatedContactsSplit contacts =
        callSheetSplitContacts(lists.contacts.value_or(QList<CallSheetContact>()));
    const std::optional<QString> production =
        callSheetContactLine(contacts.productionName, contacts.productionPhone, QStringLiteral("Production"));
    const std::optional<QString> location =
        callSheetContactLine(contacts.locationName, contacts.locationPhone, QStringLiteral("Location"));
    for (const auto &[caption, text] : {std::pair{QStringLiteral("Production contact"), production},
                                        std::pair{QStringLiteral("Location contact"), location}}) {
        if (!text)
            continue;
        blocks->addSpacing(8);
        section(caption);
        line(*text, interFont(14, FontWeight::Medium), ink(), true);
    }
    cardColumn->addWidget(centre);
    m_column->addWidget(card);

    // The day.
    QList<Fact> day{{QStringLiteral("Date"), shortDateFormatter(sheet.productionDate)}};
    if (viewer)
        day.append({QStringLiteral("General call"), callSheetTimeLabel(sheet.generalCall, sheet.timezone)});
    day.append({QStringLiteral("Estimated wrap"), callSheetTimeLabel(sheet.estimatedWrap, sheet.timezone)});
    day.append({QStringLiteral("Timezone"), sheet.timezone});
    day.append({QStringLiteral("Weather note"), sheet.weatherNote});
    plate(QStringLiteral("The day"), day);

    // Where, beyond the card's place.
    QList<Fact> places;
    if (differs) {
        places.append({sheetName.isEmpty() ? QStringLiteral("Primary") : sheetName, sheet.locationAddress});
        places.append({QStringLiteral("Location notes"), sheet.locationNotes});
    }
    int extra = 0;
    int placeCount = differs ? 1 : 0;
    for (const CallSheetNamedLocation &named : lists.locations.value_or(QList<CallSheetNamedLocation>())) {
        if (named.label.isEmpty() && named.address.isEmpty())
            continue;
        ++extra;
        ++placeCount;
        const QString label = named.label.trimmed();
        places.append({label.isEmpty() ? QStringLiteral("Location %1").arg(extra) : label, named.address});
    }
    if (placeCount > 0)
        plate(placeCount == 1 ? QStringLiteral("Location") : QStringLiteral("Locations"), places);

    if (!contacts.extras.isEmpty()) {
        QList<Fact> rows;
        for (const CallSheetContact &contact : contacts.extras) {
            QStringList parts;
            for (const QString &part : {contact.name, trimmed(contact.phone), trimmed(contact.email)}) {
                if (!part.isEmpty())
                    parts.append(part);
            }
            const QString role = trimmed(contact.role);
            rows.append({role.isEmpty() ? contact.name : role, present(parts.join(QStringLiteral(" \u00b7 ")))});
        }
        plate(QStringLiteral("Day contacts"), rows);
    }

    if (!schedule.isEmpty()) {
        QList<Fact> rows;
        for (const CallSheetScheduleRow &row : callSheetScheduleRows(schedule)) {
            // A line whose time cannot be read keeps its row, its time as stored.
            const QString stored = row.time.trimmed().isEmpty() ? kDash : row.time;
            const std::optional<QString> label =
                row.timeUnreadable ? std::nullopt : callSheetTimeLabel(row.time, sheet.timezone);
            rows.append({label.value_or(stored), row.text});
        }
        plate(QStringLiteral("Schedule"), rows);
    }

    if (!crew.isEmpty()) {
        QList<Fact> rows;
        for (const CallSheetRecipientRead &member : crew) {
            QString label = callSheetRoleLabel(member.roleKey, member.slotIndex, member.roleLabel);
            if (!member.onSet.value_or(true))
                label += QStringLiteral(" \u00b7 Not on set");
            QString value = member.fullName.value_or(QString());
            if (viewer && viewer->id == member.id)
                value += QStringLiteral("  (You)");
            QString reach = trimmed(member.phone);
            if (reach.isEmpty())
                reach = trimmed(member.phoneOverride);
            if (reach.isEmpty())
                reach = trimmed(member.email);
            if (!reach.isEmpty())
                value += QStringLiteral(" \u00b7 ") + reach;
            rows.append({label, value});
        }
        plate(QStringLiteral("Crew"), rows);
    }

    if (!trimmed(sheet.hospitalName).isEmpty() || !trimmed(sheet.hospitalAddress).isEmpty() ||
        !trimmed(sheet.hospitalPhone).isEmpty())
        plate(QStringLiteral("Hospital"), {{QStringLiteral("Name"), sheet.hospitalName},
                                           {QStringLiteral("Address"), sheet.hospitalAddress},
                                           {QStringLiteral("Phone"), sheet.hospitalPhone}});

    const QString notes = trimmed(sheet.generalNotes);
    if (!notes.isEmpty()) {
        auto *holder = new QWidget;
        auto *holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(20, 0, 20, 20);
        QLabel *paragraph = themedLabel(notes, interFont(14), ink(), holder);
        paragraph->setTextFormat(Qt::PlainText);
        paragraph->setWordWrap(true);
        paragraph->setTextInteractionFlags(Qt::TextSelectableByMouse);
        holderColumn->addWidget(paragraph);
        auto *made = new LORFactPlate(QStringLiteral("Notes"), false, holder, this);
        made->setObjectName(QStringLiteral("Notes"));
        m_column->addWidget(made);
    }
    for (const KeptPlate &gone : previous)
        gone.plate->deleteLater();
}

QStringList CallSheetReadPane::plateTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_column->count(); ++i) {
        if (auto *plate = qobject_cast<LORFactPlate *>(m_column->itemAt(i)->widget()))
            titles.append(plate->objectName());
    }
    return titles;
}

QStringList CallSheetReadPane::plateRows(const QString &title) const
{
    QStringList rows;
    for (int i = 0; i < m_column->count(); ++i) {
        auto *plate = qobject_cast<LORFactPlate *>(m_column->itemAt(i)->widget());
        if (!plate || plate->objectName() != title)
            continue;
        for (LORFactRow *row : plate->findChildren<LORFactRow *>()) {
            if (const std::optional<QString> shown = row->shownText())
                rows.append(row->objectName() + QStringLiteral(": ") + *shown);
        }
    }
    return rows;
}

} // namespace orvo
