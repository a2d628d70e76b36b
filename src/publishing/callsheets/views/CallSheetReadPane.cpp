/*
 * Shows one sheet as a column of banner, personal card, fact plates and notes, and reuses its
 * widgets where it can. setSheet works out what is to be shown as plain values in a Shown; if that
 * equals the last one, it stops there. Otherwise apply empties the column and puts the pieces back
 * in order: banner and notes plate are made once and then hidden or shown, the card is rebuilt
 * when its caption or items differ, and plates are reused by title. Whatever should be seen has to
 * be part of Shown, or a change to it would go unnoticed.
 */
#include "publishing/callsheets/views/CallSheetReadPane.h"

#include "design/document/DocumentKit.h"
#include "design/kit/PutBackThenShow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "design/time/DocumentDates.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/records/CallSheetTimeLabel.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace orvo {

namespace {

const QString kDash = QStringLiteral("\u2014");

DynamicColor ink() { return palette::entry(palette::Name::textPrimary); }
DynamicColor muted() { return palette::entry(palette::Name::textSecondary); }
DynamicColor inset() { return palette::entry(palette::Name::surfaceInset); }

// Missing and blank text both come out empty, so callers need a single isEmpty check.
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
    // Plain text, so that a stored name with angle brackets is shown as typed and not read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A long selectable text, each of its sizes measured once: the layouts ask
// the same sizes many times while a pane is built, and a selectable label
// lays its whole text out again at each ask (its smallest size alone tries
// many widths). The sizes are kept by everything they depend on, so a
// sheet opened again, or seen as another recipient, measures nothing.
class MeasuredOnceLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override
    {
        Sizes &sizes = measured();
        if (const auto known = sizes.heights.constFind(width); known != sizes.heights.cend())
            return *known;
        const int height = QLabel::heightForWidth(width);
        sizes.heights.insert(width, height);
        return height;
    }
    QSize minimumSizeHint() const override
    {
        Sizes &sizes = measured();
        if (!sizes.minimum)
            sizes.minimum = QLabel::minimumSizeHint();
        return *sizes.minimum;
    }
    QSize sizeHint() const override
    {
        Sizes &sizes = measured();
        if (!sizes.hint)
            sizes.hint = QLabel::sizeHint();
        return *sizes.hint;
    }

private:
    struct Sizes
    {
        QHash<int, int> heights;
        std::optional<QSize> minimum;
        std::optional<QSize> hint;
    };

    // Finds the kept sizes for the label as it is now, in a table shared by the labels of this
    // type. The key is made afresh at each ask, so a change of text, font or margins finds other
    // sizes without being told. The reference should be used at once, since a QHash may move its
    // values at the next insert.
    Sizes &measured() const
    {
        // Few texts are long enough to come here; past a handful the oldest go.
        static QHash<QString, Sizes> kept;
        const QMargins margins = contentsMargins();
        // The text by its digests, not itself: the kept sizes outlive the pane.
        const QString shown = text();
        // The length and two hashes of different seeds stand for the text. Whatever else alters a
        // size, from the margins to the screen's resolution, belongs in the key too; a property
        // left out would hand back sizes measured for another setting. The width is not here
        // because heights are kept by width inside Sizes.
        const QString key = QStringLiteral("%1:%2:%3|").arg(shown.size()).arg(qHash(shown, 1)).arg(qHash(shown, 2))
            + font().key() + QStringLiteral("|%1,%2,%3,%4|%5|%6|%7|%8|%9")
                  .arg(margins.left())
                  .arg(margins.top())
                  .arg(margins.right())
                  .arg(margins.bottom())
                  .arg(margin())
                  .arg(indent())
                  .arg(int(alignment()))
                  .arg(wordWrap() ? 1 : 0)
                  .arg(logicalDpiY());
        if (key != m_key) {
            m_key = key;
            // A new key that finds 16 already kept empties the whole table before it goes in;
            // labels still shown then measure again at their next ask.
            if (!kept.contains(key) && kept.size() >= 16)
                kept.clear();
        }
        return kept[m_key];
    }

    mutable QString m_key;
};

// The looks of the card's lines.
enum class CardStyle { placeName, placeAddress, placeNotes, note, contact };

std::pair<QFont, DynamicColor> cardLook(CardStyle style)
{
    switch (style) {
    case CardStyle::placeName:
        return {interFont(15, FontWeight::Semibold), ink()};
    case CardStyle::placeAddress:
        return {interFont(13), muted()};
    case CardStyle::placeNotes:
        return {interFont(13, FontWeight::Medium), ink()};
    case CardStyle::note:
        return {interFont(13), ink()};
    case CardStyle::contact:
        break;
    }
    return {interFont(14, FontWeight::Medium), ink()};
}

struct Fact
{
    QString label;
    std::optional<QString> value;
};

} // namespace

// The big call time: one line, its face made smaller to fit the width, down
// to 70 %; what still does not fit is cut with an ellipsis.
class CallSheetCallTimeLine final : public QWidget
{
public:
    CallSheetCallTimeLine(const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_font(withTracking(interFont(44, FontWeight::Black), -1.4))
    {
        // The width is whatever the layout gives, so a long text cannot widen the card; the height
        // stays that of the full size even when the face shrinks.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        repaintOnThemeChange(this);
    }

    // The share of the full size the text is drawn at.
    qreal scale() const
    {
        // A text 200 wide in a width of 160 is drawn at 0.8. In a width of 100 it would need 0.5,
        // is held at 0.7, takes about 140 and so loses its end to the ellipsis. An empty text
        // gives 1.0 instead of a division by zero.
        const qreal full = QFontMetricsF(m_font).horizontalAdvance(m_text);
        return full <= width() || full <= 0 ? 1.0 : std::max(kSmallest, width() / full);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(m_font);
        return {metrics.horizontalAdvance(m_text), metrics.height()};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const qreal factor = scale();
        QFont font = m_font;
        if (factor < 1.0) {
            font.setPointSizeF(m_font.pointSizeF() * factor);
            // The spacing is set as an absolute amount, so it does not shrink with the point size
            // and is scaled by hand.
            font.setLetterSpacing(QFont::AbsoluteSpacing, m_font.letterSpacing() * factor);
        }
        painter.setFont(font);
        painter.setPen(ink().current());
        const QString shown = QFontMetrics(font).elidedText(m_text, Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignHCenter | (factor < 1.0 ? Qt::AlignVCenter : Qt::AlignTop), shown);
    }

private:
    static constexpr qreal kSmallest = 0.7;
    QString m_text;
    QFont m_font;
};

CallSheetReadPane::CallSheetReadPane(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("CallSheetReadPane"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
}

// Builds the whole description first and touches no widget until apply. Plates are shown in the
// order they are appended here, and a list the sheet does not have is read as an empty one.
void CallSheetReadPane::setSheet(const CallSheetRead &sheet, const QList<CallSheetRecipientRead> &crew,
                             const std::optional<CallSheetRecipientRead> &viewer)
{
    Shown next;
    const CallSheetReadLists lists = callSheetReadLists(sheet);
    const QList<CallSheetScheduleBeat> schedule = lists.schedule.value_or(QList<CallSheetScheduleBeat>());
    const auto plate = [&next](const QString &title, const QList<Fact> &facts) {
        Plate made{title, {}};
        for (const Fact &fact : facts)
            made.facts.append(LORFact{fact.label, fact.value, std::nullopt});
        next.plates.append(made);
    };
    next.banner = sheet.status == QLatin1String("draft");

    // The personal card: whose copy, the call time, the place, the note, the day's two contacts.
    next.caption = viewer ? QStringLiteral("For \u00b7 ") + viewer->fullName.value_or(QString()) : QStringLiteral("Master copy");
    // Card items are plain values so that two cards can be compared. For a space the number is its
    // height, held in the same field that gives a line its CardStyle; buildCard tells them apart
    // by kind.
    const auto section = [&](const QString &text) { next.card.append({CardItem::Kind::section, text}); };
    const auto space = [&](int points) { next.card.append({CardItem::Kind::space, {}, points}); };
    const auto line = [&](const QString &text, CardStyle style, bool selectable = false) {
        next.card.append({CardItem::Kind::line, text, int(style), selectable});
    };

    std::optional<QString> callText = sheet.generalCall;
    if (viewer) {
        // The composer's own rule: the sheet's schedule as an empty draft's.
        CallSheetTeamRow row = callSheetTeamRowForSlot(viewer->roleKey, viewer->slotIndex);
        row.department = viewer->department.value_or(QString());
        const QString scheduled = callSheetHourMinute(callSheetScheduleCallTime(schedule, row));
        // The schedule wins, then the effective call time, then the viewer's plain one. If none is
        // there the viewer sees a dash and not the general call, which stands on the plate of the
        // day.
        callText = !scheduled.isEmpty() ? std::optional<QString>(scheduled)
                   : viewer->effectiveCallTime ? viewer->effectiveCallTime
                                               : viewer->callTime;
    }
    section(viewer ? QStringLiteral("Your call time") : QStringLiteral("General call"));
    next.card.append({CardItem::Kind::callTime, callSheetTimeLabel(callText, sheet.timezone).value_or(kDash)});
    space(12);

    const QString sheetName = trimmed(sheet.locationName);
    const QString sheetAddress = trimmed(sheet.locationAddress);
    QString cardName = viewer ? trimmed(viewer->callLocationName) : QString();
    QString cardAddress = viewer ? trimmed(viewer->callLocationAddress) : QString();
    // Name and address fall back one by one: a viewer with an own place name but no address is
    // shown the sheet's address under it.
    if (cardName.isEmpty())
        cardName = sheetName;
    if (cardAddress.isEmpty())
        cardAddress = sheetAddress;
    // True when the viewer goes somewhere other than the sheet's main place. With the sheet at
    // "Studio A" and equal addresses, a viewer's "studio a" is the same place and "Stage 4" is
    // not. A viewer without own details has just taken the sheet's and does not differ, and a
    // sheet that names no place gives false.
    const bool differs = viewer && !(sheetName.isEmpty() && sheetAddress.isEmpty()) &&
                         (sheetName.compare(cardName, Qt::CaseInsensitive) != 0 ||
                          sheetAddress.compare(cardAddress, Qt::CaseInsensitive) != 0);
    const QString locationNotes = trimmed(sheet.locationNotes);
    if (!cardName.isEmpty() || !cardAddress.isEmpty()) {
        section(viewer ? QStringLiteral("Your location") : QStringLiteral("Location"));
        if (!cardName.isEmpty())
            line(cardName, CardStyle::placeName);
        if (!cardAddress.isEmpty())
            line(cardAddress, CardStyle::placeAddress);
    }
    // The notes describe the sheet's main place. For a viewer sent elsewhere they move to the
    // plate of places along with it.
    if (!differs && !locationNotes.isEmpty()) {
        if (!cardName.isEmpty() || !cardAddress.isEmpty())
            space(8);
        section(QStringLiteral("Location notes"));
        line(locationNotes, CardStyle::placeNotes, true);
    }
    if (viewer && !trimmed(viewer->personalNote).isEmpty()) {
        space(12);
        section(QStringLiteral("Your note"));
        line(trimmed(viewer->personalNote), CardStyle::note);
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
        space(8);
        section(caption);
        line(*text, CardStyle::contact, true);
    }

    // The day.
    QList<Fact> day{{QStringLiteral("Date"), shortDateFormatter(sheet.productionDate)}};
    // The master copy has the general call as the big time on its card already.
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
    // extra numbers the listed locations; placeCount also counts the main place when it is shown
    // here. Notes are a fact but no place, so they do not turn the title into "Locations".
    int extra = 0;
    int placeCount = differs ? 1 : 0;
    for (const CallSheetNamedLocation &named : lists.locations.value_or(QList<CallSheetNamedLocation>())) {
        if (named.label.isEmpty() && named.address.isEmpty())
            continue;
        ++extra;
        ++placeCount;
        // Named entries count as well: after one with a label, an entry without one is called
        // "Location 2". A label of blanks passes the check above and is numbered too.
        const QString label = named.label.trimmed();
        places.append({label.isEmpty() ? QStringLiteral("Location %1").arg(extra) : label, named.address});
    }
    if (placeCount > 0)
        plate(placeCount == 1 ? QStringLiteral("Location") : QStringLiteral("Locations"), places);

    if (!contacts.extras.isEmpty()) {
        QList<Fact> rows;
        for (const CallSheetContact &contact : contacts.extras) {
            QStringList parts;
            // Blank parts are dropped before joining, so a contact without a phone leaves no
            // doubled separator.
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
            // An unreadable time skips the formatter and falls to the stored text; a blank one
            // shows a dash.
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
            // Not known counts as on set, so the remark needs a stored false.
            if (!member.onSet.value_or(true))
                label += QStringLiteral(" \u00b7 Not on set");
            QString value = member.fullName.value_or(QString());
            if (viewer && viewer->id == member.id)
                value += QStringLiteral("  (You)");
            // The first that is not blank is shown: phone, then the override, then the email.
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

    // One known detail is enough for the plate, and then all three facts go in, whether or not
    // they have a value.
    if (!trimmed(sheet.hospitalName).isEmpty() || !trimmed(sheet.hospitalAddress).isEmpty() ||
        !trimmed(sheet.hospitalPhone).isEmpty())
        plate(QStringLiteral("Hospital"), {{QStringLiteral("Name"), sheet.hospitalName},
                                           {QStringLiteral("Address"), sheet.hospitalAddress},
                                           {QStringLiteral("Phone"), sheet.hospitalPhone}});

    next.notes = trimmed(sheet.generalNotes);
    // Equal content ends here, so a refresh that changes nothing visible leaves the widgets as
    // they are.
    if (m_shown && *m_shown == next)
        return;
    apply(next);
}

void CallSheetReadPane::apply(const Shown &next)
{
    // Compared before m_shown is overwritten in the next step. Banner, plates and notes take no
    // part, so a change there leaves the card standing.
    const bool cardChanged = !m_shown || m_shown->caption != next.caption || m_shown->card != next.card;
    m_shown = next;
    // takeAt hands over the layout item, which is deleted; the widget in it remains a child of the
    // pane and can be put back.
    while (QLayoutItem *item = m_column->takeAt(0))
        delete item;
    // Every piece shows once all are back, so the detail is never measured
    // short and its scroll kept.
    PutBackThenShow back(*m_column);

    m_draftBanner = next.banner;
    if (next.banner && !m_banner) {
        QLabel *banner = themedLabel(QStringLiteral("This is a draft. Nobody has been sent it yet \u2014 this is how "
                                                    "it will read when they are."),
                                     interFont(12), muted(), this);
        banner->setTextFormat(Qt::PlainText);
        banner->setWordWrap(true);
        banner->setContentsMargins(10, 10, 10, 10);
        setThemedPlate(banner, ThemedPlate{inset(), std::nullopt, 6});
        m_banner = banner;
    }
    if (m_banner) {
        if (next.banner) {
            back.putBack(m_banner);
        } else {
            // Out of the column but still a child of the pane, it would otherwise stay visible at
            // its old place.
            m_banner->hide();
        }
    }

    if (cardChanged) {
        if (m_card) {
            // The old card goes once the event that rebuilt it has ended.
            m_card->hide();
            m_card->deleteLater();
        }
        // setSheet puts a call time in each card, so buildCard also replaces m_callTimeLine, which
        // then no longer points into the old card.
        m_card = buildCard(next);
    }
    back.putBack(m_card);

    // Plates are kept by title; their facts change in place.
    QHash<QString, std::pair<LORFactPlate *, LORFactList *>> kept = std::exchange(m_plates, {});
    for (const Plate &plate : next.plates) {
        // take() removes the plate from kept, so what is left after the loop is what the sheet no
        // longer has. An unknown title gives two null pointers, and a new plate is made. Titles
        // have to differ within one sheet. Going from one place to two changes "Location" to
        // "Locations" and so swaps the plate.
        std::pair<LORFactPlate *, LORFactList *> made = kept.take(plate.title);
        if (!made.first) {
            made.second = new LORFactList;
            made.first = new LORFactPlate(plate.title, false, made.second, this);
            made.first->setObjectName(plate.title);
        }
        made.second->setFacts(plate.facts);
        back.putBack(made.first);
        m_plates.insert(plate.title, made);
    }
    // Hidden at once because deleteLater waits for the event loop.
    for (const auto &gone : std::as_const(kept)) {
        gone.first->hide();
        gone.first->deleteLater();
    }

    // Made with the first notes that are not empty and kept from then on, hidden while a sheet has
    // none.
    if (!next.notes.isEmpty() && !m_notesPlate) {
        auto *holder = new QWidget;
        auto *holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(20, 0, 20, 20);
        m_notes = new MeasuredOnceLabel(holder);
        m_notes->setFont(interFont(14));
        setThemedLabelColor(m_notes, ink());
        m_notes->setTextFormat(Qt::PlainText);
        m_notes->setWordWrap(true);
        m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
        holderColumn->addWidget(m_notes);
        m_notesPlate = new LORFactPlate(QStringLiteral("Notes"), false, holder, this);
        m_notesPlate->setObjectName(QStringLiteral("Notes"));
    }
    if (m_notesPlate) {
        // Setting a text makes the label lay itself out again, so unchanged notes are not set
        // twice.
        if (m_notes->text() != next.notes)
            m_notes->setText(next.notes);
        if (next.notes.isEmpty()) {
            m_notesPlate->hide();
        } else {
            back.putBack(m_notesPlate);
        }
    }
    back.show();
}

QWidget *CallSheetReadPane::buildCard(const Shown &next)
{
    m_cardLines.clear();
    auto *card = new QWidget(this);
    tactilePlate(card, false, false, std::nullopt, 10);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 16, 20, 20);
    cardColumn->setSpacing(14);
    m_caption = next.caption;
    cardColumn->addWidget(new LORSectionLabel(m_caption, card));
    auto *centre = new QWidget(card);
    setThemedPlate(centre, ThemedPlate{inset(), std::nullopt, 6});
    auto *blocks = new QVBoxLayout(centre);
    blocks->setContentsMargins(12, 20, 12, 20);
    blocks->setSpacing(4);
    for (const CardItem &item : next.card) {
        switch (item.kind) {
        case CardItem::Kind::section: {
            auto *label = new LORSectionLabel(item.text, centre);
            label->setAlignment(Qt::AlignHCenter);
            blocks->addWidget(label);
            break;
        }
        case CardItem::Kind::callTime:
            m_callTime = item.text;
            m_callTimeLine = new CallSheetCallTimeLine(item.text, centre);
            blocks->addWidget(m_callTimeLine);
            break;
        case CardItem::Kind::space:
            blocks->addSpacing(item.style);
            break;
        case CardItem::Kind::line: {
            const auto [font, color] = cardLook(CardStyle(item.style));
            blocks->addWidget(centredLine(item.text, font, color, centre, item.selectable));
            m_cardLines.append(item.text);
            break;
        }
        }
    }
    cardColumn->addWidget(centre);
    return card;
}

QStringList CallSheetReadPane::plateTitles() const
{
    QStringList titles;
    // Read from the column because m_plates is a hash without order. The banner and the card fail
    // the cast, and a hidden notes plate is not in the column, so it is left out.
    for (int i = 0; i < m_column->count(); ++i) {
        if (auto *plate = qobject_cast<LORFactPlate *>(m_column->itemAt(i)->widget()))
            titles.append(plate->objectName());
    }
    return titles;
}

qreal CallSheetReadPane::callTimeScale() const
{
    // Before the first sheet there is no line, which counts as full size.
    return m_callTimeLine ? m_callTimeLine->scale() : 1.0;
}

QStringList CallSheetReadPane::plateRows(const QString &title) const
{
    // The notes plate is not kept in m_plates, so "Notes" gives an empty list, as an unknown title
    // does.
    const auto found = m_plates.constFind(title);
    return found == m_plates.cend() ? QStringList() : found->second->shownRows();
}

} // namespace orvo
