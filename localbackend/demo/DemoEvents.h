#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace orvo::localbackend {
class EventsStandIn;
class LocalBackend;
}

namespace orvo::localbackend::demo {

// The demo workspace's events as the hosted backend answers them: one event
// of each kind with its roster (member and legacy guests, companions,
// invitations), save-the-date, guest-list shares and, for the seated kinds,
// its seating plan. Kept as JSON under demo/fixtures/events/ and compiled in,
// so the stand-in and the events record tests read the same answers.
struct DemoEventFixture
{
    QString kind;              // the event type, also the file's name
    QJsonObject event;         // a row of the events table
    QJsonObject checkinSummary; // its row of the check-in summary
    QJsonObject answers;       // procedure name -> answer for this event's id
};

// In the order of the event types.
QList<DemoEventFixture> eventFixtures();

// Widens the demo dinner's seating plan (event keyed by its upper-case id)
// to a room: a stage, more round tables, a long table and a few rows, with
// some of its guests seated.
void extendDemoDinnerSeating(EventsStandIn &store, const QString &eventKey);
// The tables the seating editor reads a guest's extras from: every member
// guest's dietary flags (orvo_event_guests) and the members' portraits
// (orvo_members), from the events stand-in's rosters.
void publishDemoGuestExtras(LocalBackend &backend, const EventsStandIn &store);
// Moves the arrivals of an event (keyed as above) that lie after `now` back,
// all by the same time, so the last is a minute before `now`: tonight's door
// list seeded earlier in the day shows no arrival still to come.
void keepCheckInsPast(EventsStandIn &store, const QString &eventKey, const QDateTime &now);

} // namespace orvo::localbackend::demo
