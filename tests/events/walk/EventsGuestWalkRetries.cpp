// The guests walk's store (EventsGuestWalk.h): a companion's add retried
// with another name after its answer was lost, and the colleague's moves
// inside the operator's add (the same name added, another beside it, the
// named one removed) and past the roster's cap.
#include "events/walk/EventsGuestWalk.h"

#include "localbackend/rest/RestService.h"

namespace orvo::test {

using namespace screen_walk;

// Offers the one retry that types a new name over an add whose end was unclear or refused. The
// names tried for one companion gather in the same CompanionAdd, and held() then accepts at most
// one of them as made.
std::vector<WalkAction> EventsGuestWalkStore::changedRetries()
{
    return {{QStringLiteral("add-companion-renamed"), [this](WalkRandom &r) { return addCompanionChanged(r); },
             [this] { return companionRetryOffered(); }, false, WalkColleagueRole::change,
             QStringLiteral("add-companion"), QStringLiteral("add-companion")}};
}

// The latest add's sheet is up with its name still in the field, its end
// told on the sheet's line (unclear or refused), nothing out.
bool EventsGuestWalkStore::companionRetryOffered() const
{
    if (m_companionAdds.empty())
        return false;
    const CompanionAdd &add = m_companionAdds.back();
    LegacyGuestDetailSheet *sheet = guestSheet();
    // The sheet on screen must be the one the add was pressed in, and a closed add takes no
    // further names: its companion was found made, so another name would be another companion.
    if (add.closed || !sheet || sheet != add.sheet || m_store.rosterWrite(EventsState::RosterWrite::addCompanion).busy())
        return false;
    auto *field = shown<QLineEdit>(sheet, QStringLiteral("guestCompanionName"));
    return field && field->text().trimmed() == add.names.last()
        && !labelText(sheet, QStringLiteral("guestSheetError")).isEmpty();
}

QCoro::Task<void> EventsGuestWalkStore::addCompanionChanged(WalkRandom &random)
{
    // Asked again because the offer may have lapsed before the action runs; it also ensures that
    // back() below has an add to return.
    if (!companionRetryOffered())
        co_return;
    CompanionAdd &add = m_companionAdds.back();
    // The sheet can be destroyed while the press is awaited; the QPointer then reads as null,
    // which the wait at the end tests.
    QPointer<LegacyGuestDetailSheet> sheet = add.sheet;
    // The number keeps the operator's names apart: with two names so far, this one starts with "P3
    // ". Counting companions by name relies on that.
    const QString drawn = QStringLiteral("P%1 ").arg(m_companionNames.size() + 1) + walk_values::name(random, 60);
    QLineEdit *field = typeCompanion(sheet, drawn);
    if (!field)
        co_return;
    // Read back from the field, not taken from the draw, so that what is recorded is what the
    // sheet holds.
    const QString name = field->text().trimmed();
    m_companionNames.append(name);
    add.names.append(name);
    const QUuid guest = add.guest;
    GuestOutcome outcome = guestOutcome(QStringLiteral("companion \"") + name + QStringLiteral("\" (typed over a lost add)"),
                                        guestWalkRpcPath(EventsService::kAddLegacyCompanionProcedure),
                                        QStringLiteral("p_legacy_guest_id"), uuidText(guest), QString(), name);
    // Judges a shown failure by whether this name is on the guest. The ledger check matches only
    // procedure and guest, so an earlier name's success could pass for this one.
    outcome.holds = [this, guest, name] { return operatorsCompanionsNamed(guest, name) > 0; };
    QAbstractButton *save = shown(sheet.data(), QStringLiteral("guestCompanionSave"));
    // An index, because an add pushed during the await could reallocate the vector and leave the
    // reference dangling.
    const std::size_t chain = m_companionAdds.size() - 1;
    QCoro::Task<void> running = pressing(std::move(outcome), EventsState::RosterWrite::addCompanion,
                                         [save] { return press(save); }, [this, sheet] { return sheetWord(sheet); });
    co_await std::move(running);
    // The press settles the earlier add first; found made, the sheet says so
    // and keeps the new name unsent.
    if (waitUntil([&] { return !sheet || !sheet->model().isSavingCompanion(); }, kScreenAppears)
        && sheet && chain < m_companionAdds.size()
        && sheet->model().sheetError().value_or(QString()).contains(QLatin1String("was not sent; save it to add")))
        m_companionAdds.at(chain).closed = true;
}

// The first four actions edit a drawn guest at any time through colleagueSets. The three tied to
// "add-companion" instead take guest and name from the request they run inside, and the roster is
// filled once at most.
std::vector<WalkAction> EventsGuestWalkStore::colleagueActions()
{
    return {
        {QStringLiteral("rsvp"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("rsvp_status")); }, {}},
        {QStringLiteral("check-in"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("is_checked_in")); }, {}},
        {QStringLiteral("dietary"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("dietary_preferences")); }, {}},
        {QStringLiteral("companion"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("companions")); }, {}},
        // Inside an add whose answer is lost: the same name on the same
        // guest from another desk, an equal companion nothing proves is the
        // operator's.
        {QStringLiteral("add-same-companion"), [this](WalkRandom &) { return colleagueAddsNamed(true); }, {}, false,
         WalkColleagueRole::makesEqual, QStringLiteral("add-companion"), QStringLiteral("add-companion")},
        // ... another companion added to the guest whose list the check reads.
        {QStringLiteral("add-other-companion"), [this](WalkRandom &) { return colleagueAddsNamed(false); }, {}, false,
         WalkColleagueRole::changesChecked, QStringLiteral("add-companion"), QStringLiteral("add-companion")},
        // ... or the companion of that name removed at once by another desk.
        {QStringLiteral("remove-named-companion"), [this](WalkRandom &) { return colleagueRemovesNamed(); }, {}, false,
         WalkColleagueRole::deletes, QStringLiteral("add-companion"), QStringLiteral("add-companion")},
        {QStringLiteral("fill-roster"), [this](WalkRandom &) { return colleagueFillsRoster(); },
         [this] { return !m_rosterFilled; }, false, WalkColleagueRole::fillsPastCap},
    };
}

// Appends a companion to the guest named in the surrounding request's body. With sameName it
// copies the trimmed p_name, so " Ana " gives "Ana"; otherwise it uses a fixed name, which is why
// an empty p_name stops only the first case.
QCoro::Task<void> EventsGuestWalkStore::colleagueAddsNamed(bool sameName)
{
    const localbackend::HttpRequest *inside = insideOf();
    const QJsonObject body = inside ? inside->jsonBody().toObject() : QJsonObject();
    const QString guest = body.value(QStringLiteral("p_legacy_guest_id")).toString();
    const QString name = body.value(QStringLiteral("p_name")).toString().trimmed();
    localbackend::EventsStandIn::LegacyGuestAt at = m_events->legacyGuest(guest);
    if (!at.row || (sameName && name.isEmpty()))
        co_return;
    QJsonArray companions = at.row->value(QStringLiteral("companions")).toArray();
    const QString id = uuidText(QUuid::createUuid()).toLower();
    companions.append(QJsonObject{{QStringLiteral("id"), id},
                                  {QStringLiteral("name"), sameName ? name : QStringLiteral("Colleague's Plus")}});
    // toArray() gave a copy, so the longer list has to be put back into the row.
    at.row->insert(QStringLiteral("companions"), companions);
    // The id is the only thing that tells this companion from an equal one of the operator's. It
    // is kept in lower case, as operatorsCompanionsNamed lowers ids before looking them up.
    m_colleagueCompanions.insert(id);
    m_colleague.push_back({guest.toUpper(), QStringLiteral("companions"), step()});
}

// Takes the name out of the surrounding request and drops every companion bearing it, whoever
// added it. The comparison is exact: removing "Ana" leaves "ana".
QCoro::Task<void> EventsGuestWalkStore::colleagueRemovesNamed()
{
    const localbackend::HttpRequest *inside = insideOf();
    const QJsonObject body = inside ? inside->jsonBody().toObject() : QJsonObject();
    const QString guest = body.value(QStringLiteral("p_legacy_guest_id")).toString();
    const QString name = body.value(QStringLiteral("p_name")).toString().trimmed();
    localbackend::EventsStandIn::LegacyGuestAt at = m_events->legacyGuest(guest);
    if (!at.row || name.isEmpty())
        co_return;
    QJsonArray kept;
    for (const QJsonValue &c : at.row->value(QStringLiteral("companions")).toArray()) {
        if (c.toObject().value(QStringLiteral("name")).toString() != name)
            kept.append(c);
    }
    // Written and noted even when no companion matched, so the step counts as a change of the list
    // either way.
    at.row->insert(QStringLiteral("companions"), kept);
    m_colleague.push_back({guest.toUpper(), QStringLiteral("companions"), step()});
}

QCoro::Task<void> EventsGuestWalkStore::colleagueFillsRoster()
{
    // Set before the guests are added; the action's offer reads it and lapses from here on.
    m_rosterFilled = true;
    const QString key = localbackend::EventsStandIn::key(uuidText(m_roster.eventId));
    // Runs up to and including the cap, to end one guest past it. With a cap of 10 and 4 guests, n
    // goes from 4 to 10 and adds seven, making 11; a roster already past the cap gets none.
    for (qsizetype n = m_events->legacyGuests.value(key).size(); n <= localbackend::kRpcAnswerRowCap; ++n)
        m_t.addLegacyGuest(m_roster.eventId, QStringLiteral("Late Arrival %1").arg(n));
    co_return;
}

int EventsGuestWalkStore::operatorsCompanionsNamed(const QUuid &legacyGuest, const QString &name) const
{
    int count = 0;
    for (const QJsonValue &c : standInRow(legacyGuest).value(QStringLiteral("companions")).toArray()) {
        const QJsonObject companion = c.toObject();
        if (companion.value(QStringLiteral("name")).toString() == name.trimmed()
            && !m_colleagueCompanions.contains(companion.value(QStringLiteral("id")).toString().toLower()))
            ++count;
    }
    return count;
}

} // namespace orvo::test
