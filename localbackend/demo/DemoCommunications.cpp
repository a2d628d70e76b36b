// The demo workspace's discussions and notifications: threads on the desk's
// Stories and on a lead (one with a private reply, one conversation
// archived), and fifteen notifications of the inbox, some of them unread:
// those about a person name a Directory connection or a guest of the runway
// show, in the record they open.

#include "localbackend/LocalBackend.h"
#include "localbackend/auth/AuthService.h"
#include "localbackend/communications/CommunicationsStandIn.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/demo/DemoEvents.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSet>

namespace orvo::localbackend::demo {

namespace {

using demo_directory_detail::stableId;
using procedure_kit::lowerUuid;

// Fills a CommunicationsStandIn with the demo's people, subjects, threads, messages, read marks
// and notifications, then installs it on the backend. installCommunications drives it: it finds
// the owner's id, seeds the discussions and then the notifications, and adds a subject for the
// remaining leads and Stories, but skips all of that when a kept area exists. Ids are hashed from
// fixed texts and so stay the same between starts, while times count back from the present. This
// weak pointer is the state shared with the functions at the end; it does not keep the object
// alive, so they lock it and handle null.
std::weak_ptr<CommunicationsStandIn> g_communications;

// The prefix keeps these ids apart from those other areas derive with the same stableId. Equal
// text gives an equal id on every start, so two rows may not share a text.
QString demoId(const QString &what)
{
    return lowerUuid(stableId(QStringLiteral("communications/") + what));
}

// Computed from the key alone, without asking the desk. The prefix and key must therefore match
// the text the Story's own id is made from, or the discussion hangs on a record nobody opens.
QString storyId(const char *key)
{
    return lowerUuid(stableId(QStringLiteral("desk/story/") + QLatin1String(key)));
}

// Works as storyId does, with the lead's prefix: a changed key gives another valid id, not an
// error.
QString leadId(const char *key)
{
    return lowerUuid(stableId(QStringLiteral("relationships/lead/") + QLatin1String(key)));
}

// Reads the clock at each call, so seeded rows look recent whenever the demo starts; ago(60) is
// one hour back, in UTC with milliseconds. Two calls with the same number may differ slightly.
QString ago(int minutes)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60 * minutes).toString(Qt::ISODateWithMs);
}

// The key goes into the person's id, so changing it makes a different person; the name is only
// shown.
struct Colleague
{
    const char *key;
    const char *name;
};
// The messages below repeat these names as literals, so a name changed here must be changed there
// too.
constexpr Colleague kColleagues[] = {{"rhea", "Rhea Vance"}, {"oskar", "Oskar Berg"}, {"mina", "Mina Sato"}};

QString colleagueId(const char *key)
{
    return demoId(QStringLiteral("person/") + QLatin1String(key));
}

// Carries what the seeded rows have in common. It holds the CommunicationsStandIn by reference and
// must not outlive it. Its methods append without looking for duplicates, so seeding twice would
// double the rows.
struct Seed
{
    CommunicationsStandIn &s;
    QString tenant;
    QString owner;

    void subject(const QString &type, const QString &id, const QString &title, const QString &kind)
    {
        s.subjects.append(QJsonObject{{"tenant_id", tenant}, {"subject_type", type}, {"subject_id", id},
                                      {"title", title}, {"kind", kind}});
    }

    // Appends an internal thread and returns its id, which the caller passes to message and uses
    // in read marks. The id comes from the key only, not from the subject or number, so two
    // conversations on one subject need different keys, as ateliers-1 and ateliers-2 have.
    QString thread(const QString &key, const QString &type, const QString &subject, qint64 number,
                   const QString &archivedAt = {})
    {
        QJsonObject row{{"id", demoId(QStringLiteral("thread/") + key)},
                        {"tenant_id", tenant},
                        {"subject_type", type},
                        {"subject_id", subject},
                        {"audience", "internal"},
                        {"audience_revision", 1},
                        {"number", number},
                        {"grants", QJsonArray{}}};
        // An open thread has no archived_at at all, rather than an empty one.
        if (!archivedAt.isEmpty())
            row.insert("archived_at", archivedAt);
        s.threads.append(row);
        return row.value(QLatin1String("id")).toString();
    }

    // Appends one message and returns its id, so that a later message can name it in reply_to. The
    // caller numbers the messages itself, from 1 upward within a thread.
    QString message(const QString &thread, qint64 sequence, const QString &author, const QString &name,
                    const QString &body, int minutesAgo, const QJsonObject &extra = {})
    {
        // The id joins the thread's id and the sequence, so message 2 of two threads gets two ids,
        // but a sequence used twice in one thread would give the same id twice.
        QJsonObject row{{"id", demoId(QStringLiteral("message/") + thread + QLatin1Char('/') + QString::number(sequence))},
                        {"thread_id", thread},
                        {"sequence", sequence},
                        {"revision", 1},
                        {"actor_id", author},
                        {"actor_kind", "operator"},
                        {"actor_name", name},
                        {"body", body},
                        {"created_at", ago(minutesAgo)},
                        {"mentions", QJsonArray{}},
                        {"reactions", QJsonObject{}}};
        // Inserting an existing key replaces its value, so extra can both add a field, such as
        // reply_to, and override a default, such as the empty reactions. It could also replace the
        // id, which is why the returned id is read from the finished row.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        s.messages.append(row);
        return row.value(QLatin1String("id")).toString();
    }
};

// Statements here depend on one another: a thread comes before its messages, and a message before
// the reply that names its id. Authors are ids of the people appended first.
void seedDiscussions(Seed &seed)
{
    CommunicationsStandIn &s = seed.s;
    const QString rhea = colleagueId("rhea");
    const QString oskar = colleagueId("oskar");
    const QString mina = colleagueId("mina");
    // The owner is a person like the colleagues, under the id of the sign-in account. Without an
    // AuthService that id is an empty string.
    s.people.append(QJsonObject{{"id", seed.owner}, {"tenant_id", seed.tenant}, {"name", QString::fromLatin1(kOperatorName)},
                                {"active", true}});
    for (const Colleague &colleague : kColleagues)
        s.people.append(QJsonObject{{"id", colleagueId(colleague.key)}, {"tenant_id", seed.tenant},
                                    {"name", QString::fromLatin1(colleague.name)}, {"active", true}});

    const QString story = QStringLiteral("editorial_story");
    // These subjects come before the sweep over the desk's Stories in installCommunications, which
    // leaves a subject alone when its id and type are already present.
    seed.subject(story, storyId("coast"), QStringLiteral("The Northern Coast"), QStringLiteral("Story"));
    seed.subject(story, storyId("ateliers"), QStringLiteral("Inside the Ateliers"), QStringLiteral("Story"));
    seed.subject(story, storyId("night"), QStringLiteral("City at Night"), QStringLiteral("Story"));
    seed.subject(story, storyId("harbour"), QStringLiteral("Harbour Light"), QStringLiteral("Story"));
    seed.subject(story, storyId("studio"), QStringLiteral("Black&White Studio"), QStringLiteral("Story"));
    seed.subject(story, storyId("dunes"), QStringLiteral("Between the Dunes"), QStringLiteral("Story"));
    const QString lead = QStringLiteral("editorial_lead");
    seed.subject(lead, leadId("verrier-cover"), QStringLiteral("Spring cover partnership"), QStringLiteral("Lead"));

    // The coast: a busy thread with a reply, a reaction, and a private reply
    // of the owner to Rhea.
    const QString coast = seed.thread(QStringLiteral("coast"), story, storyId("coast"), 1);
    // Kept because the next message replies to it; ask below is kept for the private reply in the
    // same way.
    const QString first = seed.message(coast, 1, rhea, QStringLiteral("Rhea Vance"),
                                       QStringLiteral("Location scout is booked for Tuesday & Wednesday."), 600);
    seed.message(coast, 2, oskar, QStringLiteral("Oskar Berg"), QStringLiteral("Great. I'll bring the wide lenses."), 540,
                 QJsonObject{{"reply_to", first}, {"reactions", QJsonObject{{QStringLiteral("👍"), QJsonArray{rhea, seed.owner}}}}});
    const QString ask = seed.message(coast, 3, rhea, QStringLiteral("Rhea Vance"),
                                     QStringLiteral("Can someone confirm the ferry times?"), 120);
    seed.message(coast, 4, mina, QStringLiteral("Mina Sato"), QStringLiteral("Ferry leaves at 07:40, back at 18:10."), 60);
    const QString privateThread = demoId(QStringLiteral("thread/coast-private"));
    // Built by hand because Seed::thread makes internal threads with no grants. This one names its
    // parent thread, has the same subject, and lists the owner and Rhea both as members and in the
    // grants.
    s.threads.append(QJsonObject{{"id", privateThread},
                                 {"tenant_id", seed.tenant},
                                 {"subject_type", story},
                                 {"subject_id", storyId("coast")},
                                 {"audience", "private"},
                                 {"audience_revision", 1},
                                 {"number", 1},
                                 {"parent_id", coast},
                                 {"members", QJsonArray{seed.owner, rhea}},
                                 {"grants", QJsonArray{seed.owner, rhea}}});
    // At 110 minutes ago it falls between the question it answers, at 120, and the public answer,
    // at 60. Its sequence starts at 1 again, as it belongs to another thread.
    seed.message(privateThread, 1, seed.owner, QString::fromLatin1(kOperatorName),
                 QStringLiteral("I'll check the ferry budget before we confirm."), 110, QJsonObject{{"reply_to", ask}});
    // A mark's key is the thread's id, a colon and the reader's id. The coast thread has four
    // messages and is read up to sequence 2, so messages 3 and 4 are still unread.
    s.marks.insert(coast + QLatin1Char(':') + seed.owner, QJsonObject{{"read_sequence", 2}, {"following", true}});

    // The ateliers: an archived first conversation and the open second one.
    const QString oldAteliers =
        seed.thread(QStringLiteral("ateliers-1"), story, storyId("ateliers"), 1, ago(60 * 24 * 14));
    seed.message(oldAteliers, 1, oskar, QStringLiteral("Oskar Berg"), QStringLiteral("First pass of the atelier list."),
                 60 * 24 * 20);
    seed.message(oldAteliers, 2, mina, QStringLiteral("Mina Sato"), QStringLiteral("Archived: the list moved to the sheet."),
                 60 * 24 * 15);
    // The same subject with number 2, which tells it from the archived conversation with number 1.
    const QString ateliers = seed.thread(QStringLiteral("ateliers-2"), story, storyId("ateliers"), 2);
    seed.message(ateliers, 1, mina, QStringLiteral("Mina Sato"), QStringLiteral("Second round of visits starts Monday."), 300);

    // The lead.
    const QString verrier = seed.thread(QStringLiteral("verrier"), lead, leadId("verrier-cover"), 1);
    seed.message(verrier, 1, rhea, QStringLiteral("Rhea Vance"), QStringLiteral("Verrier wants the revised proposal by Friday."), 200);
    seed.message(verrier, 2, seed.owner, QString::fromLatin1(kOperatorName), QStringLiteral("On it; draft tomorrow."), 180);

    // The conversations inbox lists what the owner follows: the coast (above),
    // the open ateliers conversation (unread) and the lead (read).
    s.marks.insert(ateliers + QLatin1Char(':') + seed.owner, QJsonObject{{"read_sequence", 0}, {"following", true}});
    s.marks.insert(verrier + QLatin1Char(':') + seed.owner, QJsonObject{{"read_sequence", 2}, {"following", true}});
}

// One shape for three sources. A Directory connection leaves rsvp empty and checkedIn false, as
// those have meaning only for a show's guest.
struct Person
{
    QString name;
    QString id; // the member's, or the legacy guest's
    QString rsvp;
    bool checkedIn = false;
};

// The Directory's first connections, for the relationship rows.
QList<Person> connectedPeople(const std::shared_ptr<DirectoryStandIn> &directory)
{
    QList<Person> people;
    // With no Directory the list is empty, and the relationship notifications keep their system
    // source and name nobody.
    if (!directory)
        return people;
    // Takes the connections in the Directory's order. The notifications use them from the front,
    // so a steady order there means the same names on each start.
    for (const QJsonObject &row : directory->connections)
        people.append({row.value(QLatin1String("display_name")).toString(), row.value(QLatin1String("member_id")).toString(),
                       QString(), false});
    return people;
}

// The runway show (the demo's night of today) with its member and legacy
// guests, for the rows about a guest or a save-the-date.
struct Show
{
    // Empty when no fixture is a show; seedNotifications tests this before it fills an event row.
    QString id;
    QString title;
    QList<Person> members;
    QList<Person> legacy;
};

// Reads guests out of the prepared procedure answers of the event fixture, so the notifications
// and the event's own pages tell of the same people. An answer that is missing gives an empty
// array and thus no guests.
Show runwayShow()
{
    Show show;
    for (const DemoEventFixture &fixture : eventFixtures()) {
        if (fixture.kind != QLatin1String("show"))
            continue;
        show.id = fixture.event.value(QLatin1String("id")).toString();
        show.title = fixture.event.value(QLatin1String("title")).toString();
        for (const QJsonValue &guest : fixture.answers.value(QLatin1String("orvo_console_get_event_guests")).toArray()) {
            const QJsonObject row = guest.toObject();
            const QString name = row.value(QLatin1String("out_display_name")).toString();
            const QString member = row.value(QLatin1String("out_member_id")).toString();
            // A guest without a name or member id could not be named or opened, so it is passed
            // over. The check-in time counts only when it is text; null or a missing field means
            // the guest has not come.
            if (!name.isEmpty() && !member.isEmpty() && row.value(QLatin1String("out_guest_kind")).toString() == QLatin1String("member"))
                show.members.append({name, member, row.value(QLatin1String("out_rsvp_status")).toString(),
                                     row.value(QLatin1String("out_checked_in_at")).isString()});
        }
        // A legacy guest's name is the one its invitation went to.
        for (const QJsonValue &invitation :
             fixture.answers.value(QLatin1String("orvo_tovel_get_legacy_invitation_status")).toArray()) {
            const QJsonObject row = invitation.toObject();
            const QString name = row.value(QLatin1String("recipient_name")).toString();
            const QString guest = row.value(QLatin1String("legacy_guest_id")).toString();
            // Legacy guests are always taken as not checked in.
            if (!name.isEmpty() && !guest.isEmpty())
                show.legacy.append({name, guest, row.value(QLatin1String("rsvp_status")).toString(), false});
        }
        // Only the first show counts, even if it has no usable guests.
        break;
    }
    return show;
}

// The rows carry what the hosted inbox stores: a type, its record and its
// payload; the console words them. Every row about a person names one the
// demo holds, in the record it opens: a Directory connection, or a member or
// legacy guest of the runway show (whose title its event rows carry).
void seedNotifications(CommunicationsStandIn &s, const QString &tenant, const std::shared_ptr<DirectoryStandIn> &directory)
{
    // An empty value means the text is to be found among the connections or guests. The key is
    // where that text goes in the payload, and for event rows it also picks the guest list:
    // recipient_name means legacy guests, member_name means members.
    struct Row
    {
        const char *type;
        const char *key;
        const char *value;
        bool read;
    };
    // The order sets the age, from 5 minutes for the first row to 5 + 14 * 47 = 663 minutes for
    // the last, so the unread rows at the top are the newest.
    const Row rows[] = {
        {"connection_accepted", "member_name", "", false},
        {"rsvp_confirmed", "member_name", "", false},
        {"rsvp_declined", "recipient_name", "", false},
        {"event_checkin", "member_name", "", false},
        {"request_accepted", "member_name", "Noor Haddad", false},
        {"std_saved", "member_name", "", true},
        {"dispatch_acknowledged", "dispatch_title", "Call sheet: Summer Linen Story", true},
        {"relationship_upgraded", "member_name", "", true},
        {"request_declined", "member_name", "Luca Ferri", true},
        {"std_dismissed", "recipient_name", "", true},
        {"batch_completed", "message", "Your import of 42 contacts is complete.", true},
        {"request_expired", "message", "A request expired without an answer.", true},
        {"rsvp_confirmed", "member_name", "", true},
        {"event_checkin", "member_name", "", true},
        {"system_alert", "message", "Scheduled maintenance on Sunday & Monday night.", true},
    };
    const QSet<QString> relationshipTypes{"connection_accepted", "relationship_upgraded", "member_invite_claimed",
                                          "member_approved"};
    const QSet<QString> showTypes{"rsvp_confirmed", "rsvp_declined", "event_checkin", "std_saved", "std_dismissed"};
    const QList<Person> connected = connectedPeople(directory);
    const Show show = runwayShow();
    // Each row names a guest whose state it tells: a check-in one who came, a
    // confirmation one who accepted, a declined invitation one who declined.
    const auto fits = [](const QString &type, const Person &guest) {
        if (type == QLatin1String("event_checkin"))
            return guest.checkedIn;
        if (type == QLatin1String("rsvp_confirmed"))
            return guest.rsvp == QLatin1String("accepted");
        if (type == QLatin1String("rsvp_declined"))
            return guest.rsvp == QLatin1String("declined");
        // Types without a test of their own, such as std_saved, take any guest of their list.
        return true;
    };
    // Counts the rows already filled for a type; an unseen type starts at 0.
    QHash<QString, qsizetype> next;
    qsizetype nextConnected = 0;
    // Serves both as the row's age and as the text its ids are made from, so it must differ from
    // row to row.
    int minutes = 5;
    int index = 0;
    for (const Row &row : rows) {
        ++index;
        const QString type = QString::fromLatin1(row.type);
        const QString key = QString::fromLatin1(row.key);
        QJsonObject payload;
        // A row without a text gets no key here. If no person is found later, the key stays
        // missing instead of being blank.
        if (*row.value)
            payload.insert(key, QString::fromUtf8(row.value));
        // The live call sheet's stylist, who has it.
        if (type == QLatin1String("dispatch_acknowledged"))
            payload.insert("member_name", QStringLiteral("Camille Moreau"));
        QString sourceType = QStringLiteral("system");
        // The source for rows about no record. The rows about a person or an event replace it
        // below.
        QString source = demoId(QStringLiteral("notification-source/%1").arg(minutes));
        // Each such row takes the next connection, so the first two name different people. Once
        // the connections run out, the row stays a system one.
        if (relationshipTypes.contains(type) && nextConnected < connected.size()) {
            const Person &person = connected.at(nextConnected++);
            sourceType = QStringLiteral("member");
            source = person.id;
            payload.insert(key, person.name);
            payload.insert("member_id", person.id);
        }
        if (showTypes.contains(type) && !show.id.isEmpty()) {
            sourceType = QStringLiteral("event");
            // Parsing and writing the id again gives it the same form as the other ids here.
            source = lowerUuid(QUuid::fromString(show.id));
            payload.insert("event_title", show.title);
            const bool legacy = key == QLatin1String("recipient_name");
            QList<Person> guests;
            for (const Person &guest : legacy ? show.legacy : show.members)
                if (fits(type, guest))
                    guests.append(guest);
            // When no guest has the state the row tells of, the row keeps the event and its title
            // but names nobody.
            if (!guests.isEmpty()) {
                // Started at the row's place, so the rows name different guests.
                const Person &person = guests.at((index + next[type]++) % guests.size());
                payload.insert(key, person.name);
                // The id goes under the key that fits its kind, and track says the same, so a
                // reader need not guess which table the id belongs to.
                payload.insert(legacy ? QStringLiteral("legacy_guest_id") : QStringLiteral("member_id"), person.id);
                payload.insert("track", legacy ? QStringLiteral("legacy") : QStringLiteral("member"));
            }
        }
        // The id follows from the row's place: 5 for the first, 52 for the second. A row put in
        // the middle therefore shifts the ids of those after it.
        QJsonObject notification{{"notification_id", demoId(QStringLiteral("notification/%1").arg(minutes))},
                                 {"tenant_id", tenant},
                                 {"source_type", sourceType},
                                 {"source_id", source},
                                 {"notification_type", type},
                                 {"payload", payload},
                                 {"is_read", row.read},
                                 {"created_at", ago(minutes)}};
        // Read one minute after it was made; an unread row has no read_at.
        if (row.read)
            notification.insert("read_at", ago(minutes - 1));
        s.notifications.append(notification);
        minutes += 47;
    }
}

// A record with a discussion of its kind; one already known stays as it is.
void addDemoSubject(CommunicationsStandIn &s, const QString &type, const QJsonObject &row, const QString &kind)
{
    const QString id = row.value(QStringLiteral("id")).toString().toLower();
    for (const QJsonObject &subject : s.subjects) {
        if (procedure_kit::sameId(subject.value(QStringLiteral("subject_id")).toString(), id)
            && subject.value(QStringLiteral("subject_type")).toString() == type)
            return;
    }
    s.subjects.append(QJsonObject{{"tenant_id", lowerUuid(tenantId())}, {"subject_type", type}, {"subject_id", id},
                                  {"title", row.value(QStringLiteral("title")).toString()}, {"kind", kind}});
}

void addDemoStoryDiscussion(CommunicationsStandIn &s, const QJsonObject &story)
{
    addDemoSubject(s, QStringLiteral("editorial_story"), story, QStringLiteral("Story"));
}

} // namespace

// Seeds from the Directory, the leads and the desk, so those areas must be installed before this
// one; a null pointer from one of them just leaves out its rows. RestService must be there, as it
// is used without a test.
void installCommunications(LocalBackend &backend, const std::shared_ptr<DirectoryStandIn> &directory)
{
    auto s = std::make_shared<CommunicationsStandIn>();
    g_communications = s;
    // The owner has the id their sign-in will find, so their own messages
    // and the private reply are theirs.
    auto *auth = backend.service<AuthService>();
    const QString owner = auth ? lowerUuid(auth->createUser(QString::fromLatin1(kEmail))) : QString();
    const bool kept = procedure_kit::hasKeptArea(*backend.service<RestService>(), QString::fromLatin1(CommunicationsStandIn::kKeptAreaName));
    // A kept area holds what clients left, so nothing is seeded over it. The storyCreated hook and
    // the install below are still needed and run in both cases.
    if (!kept) {
        Seed seed{*s, lowerUuid(tenantId()), owner};
        seedDiscussions(seed);
        seedNotifications(*s, seed.tenant, directory);
        // Every lead of the demo has its discussion, an empty one for most.
        if (const std::shared_ptr<RelationshipsStandIn> relationships = demoRelationshipsStandIn())
            for (const QJsonObject &lead : relationships->opportunities)
                addDemoLeadDiscussion(*s, lead);
        // So has every Story of the desk.
        if (const std::shared_ptr<EditorialDeskStandIn> desk = demoEditorialDeskStandIn())
            for (const QJsonObject &story : desk->stories)
                addDemoStoryDiscussion(*s, story);
    }
    // A Story made later has its discussion from the start, as the hosted
    // service gives it one.
    if (const std::shared_ptr<EditorialDeskStandIn> desk = demoEditorialDeskStandIn())
        desk->storyCreated = [conversations = std::weak_ptr<CommunicationsStandIn>(s)](const QJsonObject &story) {
            // The desk holds this callback, which has only a weak pointer, so the desk does not
            // keep the conversations alive. Once they are gone, a new Story simply gets no
            // subject.
            if (const std::shared_ptr<CommunicationsStandIn> held = conversations.lock())
                addDemoStoryDiscussion(*held, story);
        };
    // Comes after the seeding, so the backend is given a filled object.
    CommunicationsStandIn::install(backend, s);
}

void addDemoLeadDiscussion(CommunicationsStandIn &s, const QJsonObject &lead)
{
    addDemoSubject(s, QStringLiteral("editorial_lead"), lead, QStringLiteral("Lead"));
}

// Returns null before installCommunications has run and after the object's last owner has let it
// go.
std::shared_ptr<CommunicationsStandIn> demoCommunicationsStandIn()
{
    return g_communications.lock();
}

// Accepts a row that names itself by id or by notification_id and passes it on in the inbox's
// form. Returns 0 when there is no CommunicationsStandIn to take it, otherwise what
// addNotification returns.
int addInboxNotification(const QJsonObject &row, bool push)
{
    const std::shared_ptr<CommunicationsStandIn> s = g_communications.lock();
    if (!s)
        return 0;
    QJsonObject inbox = row;
    // An existing notification_id wins. A row with only id "a" ends up with notification_id "a"
    // and no id; with neither, the inserted value is undefined, which Qt treats as no key.
    if (!inbox.contains(QLatin1String("notification_id")))
        inbox.insert("notification_id", row.value(QLatin1String("id")));
    inbox.remove(QStringLiteral("id"));
    return s->addNotification(inbox, push);
}

} // namespace orvo::localbackend::demo
