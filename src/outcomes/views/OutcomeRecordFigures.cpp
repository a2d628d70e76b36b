/*
 * Takes a newly read event summary into the record and draws its read-only figures: header,
 * invitations, attendance and guest composition. setSummary stores the summary first and then
 * calls buildFigures, which draws from m_summary alone, so that order must stay. The figures are
 * made as one page and swapped whole, so no figure label is updated in place. The note editor is
 * handled apart from that page, which lets typed text outlive a new summary.
 */
#include "outcomes/views/OutcomeRecordView.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/views/OutcomesChrome.h"
#include "outcomes/views/OutcomeRecordParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvo {

using namespace outcome_record;

// An equal summary returns before anything is touched: no rebuild, no second read of the jobs and
// no sync.
void OutcomeRecordView::setSummary(EventOutcomeSummary summary)
{
    if (summary == m_summary)
        return;
    // Copied before the move below overwrites it. Without the old note there would be no telling a
    // changed stored note from one that stayed the same.
    const std::optional<QString> storedNote = m_summary.event.reportNote;
    m_summary = std::move(summary);
    buildFigures();
    // The stored note shows again only while nothing was typed for this event.
    const bool typed = m_draft.read && m_draft.read().has_value();
    // The editor is left alone when text was typed or when the stored note is the same as before.
    // A note that went from some text to no value empties the editor. A draft without a read
    // function counts as nothing typed.
    if (!typed && m_summary.event.reportNote != storedNote) {
        // Filling the editor would otherwise emit its change signals, and a listener could not
        // tell that from the user typing.
        const QSignalBlocker quiet(m_note);
        m_note->setPlainText(m_summary.event.reportNote.value_or(QString()));
    }
    // The event read again reads its jobs again, as a record made for it would.
    if (m_loadsStarted)
        loadJobs();
    sync();
}

// Builds a fresh page from m_summary and returns the titles of its sections in display order; the
// header has no title and adds none. Pointers to labels of the previous page are dead after this
// call.
QStringList OutcomeRecordView::buildFigures()
{
    const EventOutcomeSummary &s = m_summary;
    QStringList captions;
    auto *page = new QWidget(m_figuresPlace);
    auto *figures = new QVBoxLayout(page);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(0);
    bool first = true;
    // Starts a section and points *body at its layout. The same box variable is passed each time,
    // so whatever is added to box lands in the section started last. The divider goes before a
    // section and is skipped for the first, so none hangs at the top or the bottom.
    const auto section = [&](const QString &title, QVBoxLayout **body) {
        if (!first) {
            figures->addSpacing(26);
            figures->addWidget(themedDivider(page));
            figures->addSpacing(26);
        }
        first = false;
        QWidget *widget = column(page, 16, body);
        if (!title.isEmpty())
            captions.append(title);
        figures->addWidget(widget);
        return widget;
    };

    // Header.
    QVBoxLayout *box = nullptr;
    QWidget *header = section(QString(), &box);
    QHBoxLayout *top = row(4);
    top->addWidget(text(QStringLiteral("// EVENT_OUTCOME_RECORD"), outcomesTracked(monoFont(9), 0.3), tone(Name::textMuted),
                        header));
    top->addStretch(1);
    auto *dot = new QLabel(header);
    dot->setFixedSize(5, 5);
    // A radius of 2.5 on a 5 by 5 label makes a round dot.
    setThemedPlate(dot, {tone(Name::accent).atOpacity(0.6), std::nullopt, 2.5});
    top->addWidget(dot);
    // The age is worked out once, against the clock at build time, and stays as it is until the
    // page is built again.
    top->addWidget(text(QStringLiteral("Updated ") + outcomeLoadAgeText(s.loadedAt, QDateTime::currentDateTimeUtc()),
                        outcomesTracked(monoFont(9), 0.2), tint(OutcomeTint::quaternary), header));
    box->addLayout(top);
    QLabel *title = wrapped(s.event.title, outcomesTracked(interFont(22, FontWeight::Black), -0.5), tone(Name::textPrimary), header);
    title->setObjectName(QStringLiteral("outcomeRecordTitle"));
    box->addWidget(title);
    QHBoxLayout *facts = row(24);
    for (const OutcomeFact &fact : outcomeEventFacts(s.event))
        facts->addWidget(labelOver(fact.label, outcomesTracked(monoFont(8), 0.3), tint(OutcomeTint::quaternary), fact.value,
                                   outcomesTracked(monoFont(11, FontWeight::Bold), 0.2), tone(Name::textSecondary), 1, header));
    facts->addStretch(1);
    box->addLayout(facts);

    // The trailing stretch takes the spare width, so the tiles stay together at the left.
    const auto tiles = [](QWidget *owner, const QList<QWidget *> &items) {
        QHBoxLayout *layout = row(32);
        for (QWidget *item : items)
            layout->addWidget(item);
        layout->addStretch(1);
        Q_UNUSED(owner);
        return layout;
    };
    // The value's object name comes from its label: "RESPONSE RATE" becomes "response_rate".
    // Changing a label therefore changes the name too.
    const auto rate = [](QWidget *owner, const char *label, qint64 percent, DynamicColor color) {
        QHBoxLayout *layout = row(4);
        layout->addWidget(text(QLatin1String(label), outcomesTracked(monoFont(9), 0.3), tone(Name::textMuted), owner));
        QLabel *value = text(QString::number(percent) + QLatin1Char('%'), monoFont(11, FontWeight::Bold), color, owner);
        value->setObjectName(QString::fromLatin1(label).toLower().replace(QLatin1Char(' '), QLatin1Char('_')));
        layout->addWidget(value);
        layout->addStretch(1);
        return layout;
    };
    const DynamicColor primary = tone(Name::textPrimary);

    QWidget *invitations = section(QStringLiteral("INVITATION SUMMARY"), &box);
    box->addWidget(caption(QStringLiteral("INVITATION SUMMARY"), invitations));
    box->addLayout(tiles(invitations, {tile(QStringLiteral("TOTAL INVITED"), s.totalInvited, primary, invitations),
                                       tile(QStringLiteral("ORVO APP INVITATIONS DELIVERED"), s.orvoInvited, primary,
                                            invitations),
                                       tile(QStringLiteral("LEGACY EMAIL INVITATIONS"), s.legacyEmailInvitesSent,
                                            primary, invitations)}));
    box->addLayout(tiles(invitations,
                         {tile(QStringLiteral("RSVP ACCEPTED"), s.rsvpAccepted, tone(Name::accent), invitations),
                          tile(QStringLiteral("RSVP DECLINED"), s.rsvpDeclined, tone(Name::danger), invitations),
                          tile(QStringLiteral("RSVP PENDING"), s.rsvpPending, tone(Name::warning), invitations)}));
    // A declined guest has answered as well: 30 accepted and 10 declined of 80 invited are passed
    // on as 40 of 80. With no percentage to give, the whole row is left out.
    if (const std::optional<qint64> percent = outcomePercent(s.rsvpAccepted + s.rsvpDeclined, s.totalInvited))
        box->addLayout(rate(invitations, "RESPONSE RATE", *percent, tone(Name::textSecondary)));

    QWidget *attendance = section(QStringLiteral("VERIFIED ATTENDANCE"), &box);
    box->addWidget(caption(QStringLiteral("VERIFIED ATTENDANCE"), attendance));
    QList<QWidget *> attended{tile(QStringLiteral("TOTAL ATTENDED"), s.totalCheckedIn, tone(Name::accent), attendance),
                              tile(QStringLiteral("ORVO MEMBERS"), s.orvoCheckedIn, primary, attendance),
                              tile(QStringLiteral("LEGACY GUESTS"), s.legacyCheckedIn, primary, attendance)};
    // A zero count gets no tile here, unlike the three before it, which show 0.
    if (s.companionCount >= 1)
        attended.append(tile(QStringLiteral("COMPANIONS"), s.companionCount, primary, attendance));
    box->addLayout(tiles(attendance, attended));
    if (const std::optional<qint64> percent = outcomePercent(s.totalCheckedIn, s.totalInvited))
        box->addLayout(rate(attendance, "ATTENDANCE RATE", *percent,
                            outcomeAttendanceStrong(s.totalCheckedIn, s.totalInvited) ? tone(Name::accent)
                                                                                       : tone(Name::textSecondary)));

    QWidget *composition = section(QStringLiteral("GUEST COMPOSITION"), &box);
    box->addWidget(caption(QStringLiteral("GUEST COMPOSITION"), composition));
    // These members and contacts are counted as invited, while the tiles under attendance count
    // those checked in, so the two "ORVO MEMBERS" figures can differ.
    QList<QWidget *> guests{tile(QStringLiteral("ORVO MEMBERS"), s.orvoInvited, primary, composition),
                            tile(QStringLiteral("LEGACY CONTACTS"), s.legacyInvited, primary, composition)};
    if (s.vipCount >= 1)
        guests.append(tile(QStringLiteral("VIP"), s.vipCount, tone(Name::warning), composition));
    box->addLayout(tiles(composition, guests));
    if (s.companionCount >= 1)
        box->addWidget(text(outcomeCompanionText(s.companionCount), outcomesTracked(monoFont(10), 0.2), tone(Name::textMuted),
                            composition));

    // Deleted at once, not later, so the old page has left the layout before the new one joins it.
    // That works because the page holds no controls: a button here whose click led to setSummary
    // would be destroyed inside its own handler.
    delete m_figures;
    m_figures = page;
    m_figuresPlace->layout()->addWidget(page);
    return captions;
}

} // namespace orvo
