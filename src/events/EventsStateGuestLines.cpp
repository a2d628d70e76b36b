// The guest list's two action lines, shared by the writes of every guest.
//
// Each guest keeps the word of its own latest press: a refusal of one guest
// stays told while another guest is pressed and answered, and once another
// press took the line it says whose it is ("Ana Sol: …"). The latest press's
// own word needs no name: the operator just pressed it.
#include "events/EventsState.h"

#include <QStringList>

#include <algorithm>

namespace orvo {

// Builds the text of both guest lines from a list of words, each tied to a line, a record and a
// press number. A press first enters a word without text, its answer later fills that word in, and
// the whole line is then composed again from the words left. The composing compares each word with
// the line's latest press, so the line's press number has to be taken before the word is entered.
bool EventsState::isGuestLine(std::optional<QString> EventsState::*line)
{
    return line == &EventsState::guestActionError || line == &EventsState::legacyGuestActionError;
}

QString EventsState::guestLineName(const QUuid &record) const
{
    if (record.isNull())
        return {};
    for (const EventGuest &guest : guests) {
        if (guest.outId == record || guest.outMemberId == record)
            return guest.displayName();
    }
    // The record may be a row's own id or the member or contact behind it. Search hits and groups
    // come after both rosters, since someone being added may not be listed there yet.
    for (const LegacyEventGuest &guest : legacyGuests) {
        if (guest.id == record || guest.legacyContactId == record)
            return guest.fullName();
    }
    for (const DirectorySearchResult &hit : addGuestSearchResults) {
        if (hit.memberId == record)
            return hit.displayName.value_or(QString());
    }
    for (const LegacyContactSearchResult &hit : addLegacySearchResults) {
        if (hit.id == record)
            return hit.displayName.value_or(QString());
    }
    for (const EventContactResult &hit : eventContactResults) {
        if (hit.memberId == record || hit.contactId == record)
            return hit.displayName.value_or(QString());
    }
    for (const GroupSummary &group : availableGroups) {
        if (group.id == record)
            return group.name;
    }
    return {};
}

void EventsState::beginGuestLinePress(std::optional<QString> EventsState::*line, const QUuid &record, quint64 press)
{
    // The record's previous word goes, and so does a note held under the null id; refusals of
    // other records stay.
    std::erase_if(m_guestLineWords, [&](const GuestLineWord &word) {
        return word.line == line && (word.record == record || word.record.isNull());
    });
    // The name is looked up now and kept, so the word can still be named after its row has left
    // the lists.
    m_guestLineWords.push_back({line, record, guestLineName(record).trimmed(), press, std::nullopt});
    composeGuestLine(line);
}

void EventsState::sayOnGuestLine(std::optional<QString> EventsState::*line, const QUuid &record, quint64 press,
                                 std::optional<QString> text)
{
    const auto word = std::find_if(m_guestLineWords.begin(), m_guestLineWords.end(), [&](const GuestLineWord &held) {
        return held.line == line && held.record == record;
    });
    // If a guest is pressed as 4 and again as 5, the answer to 4 finds a word holding 5 and is
    // dropped. After a clear there is no word, so a late answer is dropped too.
    if (word == m_guestLineWords.end() || word->press != press)
        return;
    word->text = std::move(text);
    composeGuestLine(line);
}

void EventsState::rewordOnGuestLine(std::optional<QString> EventsState::*line, const QUuid &record, const QString &text)
{
    for (GuestLineWord &word : m_guestLineWords) {
        // A word without text stays so: rewording never brings back a message that is pending or
        // withdrawn.
        if (word.line == line && word.record == record && word.text)
            word.text = text;
    }
    composeGuestLine(line);
}

void EventsState::noteOnGuestLine(std::optional<QString> EventsState::*line, const QString &text)
{
    const quint64 press = beginLinePress(line);
    beginGuestLinePress(line, QUuid(), press);
    sayOnGuestLine(line, QUuid(), press, text);
}

void EventsState::clearGuestLine(std::optional<QString> EventsState::*line)
{
    std::erase_if(m_guestLineWords, [line](const GuestLineWord &word) { return word.line == line; });
    this->*line = std::nullopt;
}

void EventsState::dismissGuestActionError()
{
    clearGuestLine(&EventsState::guestActionError);
    emit changed();
}

std::optional<QString> EventsState::guestLineWord(std::optional<QString> EventsState::*line, const QUuid &record) const
{
    for (const GuestLineWord &word : m_guestLineWords) {
        if (word.line == line && !record.isNull() && word.record == record)
            return word.text;
    }
    return std::nullopt;
}

void EventsState::composeGuestLine(std::optional<QString> EventsState::*line)
{
    const quint64 latest = linePress(line);
    QStringList said;
    for (const GuestLineWord &word : m_guestLineWords) {
        if (word.line != line || !word.text)
            continue;
        // With Ana's refusal from press 4 and Ben's from press 5, Ana's gets her name in front and
        // Ben's stands bare on the next line.
        said.append(word.press == latest || word.name.isEmpty() ? *word.text : word.name + QStringLiteral(": ") + *word.text);
    }
    this->*line = said.isEmpty() ? std::nullopt : std::optional<QString>(said.join(u'\n'));
}

} // namespace orvo
