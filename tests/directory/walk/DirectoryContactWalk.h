// The Directory's contacts in the seeded walk (see support/SeededWalk.h): the
// contact form's sheet opened in the console's shell ([ + CONTACT ], a
// contact's EDIT), every field it sends typed key by key, its save pressed
// once or twice, closed with Escape and reopened, a switch of contact, the
// module left and come back to, the window resized; the star of a contact's
// record and of a member's page, and the book's reads (its retry pressed
// where a failed read shows one); under a colleague editing the same contacts, every network fault on
// the writes and the reads, the session's moves.
// The cases are DirectoryContactWalkTest.cpp.
#pragma once

#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/walk/DirectoryWalkScreens.h"

#include "support/SeededWalk.h"
#include "directory/LegacyContactsService.h"
#include "directory/contactform/LegacyContactDietaryModel.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/table/PaintedTable.h"
#include "directory/views/ContactsTableModel.h"
#include "directory/views/legacy/LegacyContactDetailView.h"
#include "directory/views/legacy/LegacyContactPageModel.h"
#include "directory/views/module/ContactsView.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/members/MemberDetailView.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include "editorial/InstagramHandle.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <array>

namespace orvo::test::directory_contact_walk {


using F = LegacyContactField;

// The stand-in's column of each form field, in the form's order: the one key
// a create sends for that input alone, so a field the form gains walks too.
inline QString columnOf(int field)
{
    static const QStringList columns = [] {
        QStringList out;
        const QJsonObject names = legacy_form::createParams(QStringList(kLegacyContactFieldCount), false).toJson();
        for (int input = 0; input < kLegacyContactFieldCount; ++input) {
            if (input == int(F::firstName) || input == int(F::lastName)) {
                out.append(input == int(F::firstName) ? QStringLiteral("first_name") : QStringLiteral("last_name"));
                continue;
            }
            QStringList typed(kLegacyContactFieldCount);
            typed[input] = QStringLiteral("walk");
            QString column;
            const QJsonObject sent = legacy_form::createParams(typed, false).toJson();
            for (auto it = sent.begin(); it != sent.end(); ++it) {
                if (!names.contains(it.key()))
                    column = it.key().mid(2);
            }
            out.append(column);
        }
        return out;
    }();
    return columns.at(field);
}

// The form field that writes the column, or the field count when none does.
inline int fieldOf(const QString &column)
{
    for (int field = 0; field < kLegacyContactFieldCount; ++field) {
        if (columnOf(field) == column)
            return field;
    }
    return kLegacyContactFieldCount;
}

inline constexpr char kMember[] = "6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a41";

inline QString procedurePath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

inline QString columnText(const QJsonObject &row, const QString &column)
{
    const QJsonValue value = row.value(column);
    return value.isString() ? value.toString() : QString();
}

inline bool isEmailField(int field)
{
    return field == int(F::primaryEmail) || field == int(F::secondaryEmail) || field == int(F::agentEmail)
        || field == int(F::managerEmail) || field == int(F::publicistEmail);
}
inline bool isPhoneField(int field)
{
    return field == int(F::phone) || field == int(F::agentPhone) || field == int(F::managerPhone)
        || field == int(F::publicistPhone);
}

// A value for one field of the form, of the kind the field takes.
inline QString drawnValue(WalkRandom &random, int field)
{
    if (field == int(F::instagramHandle)) {
        static const QStringList handles{QStringLiteral("ana.co"), QStringLiteral("@zoe_99"), QString(),
                                         QStringLiteral("https://instagram.com/cafe.noir"), QStringLiteral("not a handle!")};
        return handles.at(random.below(handles.size()));
    }
    if (isEmailField(field))
        return walk_values::email(random);
    if (isPhoneField(field))
        return walk_values::phone(random);
    if (field == int(F::dateOfBirth))
        return random.chance(70) ? walk_values::date(random).toString(Qt::ISODate) : QStringLiteral("31/12/1999");
    return walk_values::text(random);
}

class DirectoryContactWalkStore final : public WalkStore
{
public:
    DirectoryContactWalkStore(StandIn &standIn, DirectoryState &store,
                              std::shared_ptr<localbackend::DirectoryStandIn> directory, DirectoryWalkScreens &screens)
        : m_standIn(standIn)
        , m_store(store)
        , m_directory(std::move(directory))
        , m_screens(screens)
    {
    }

    // A wait of a press still out (held past its step) outlives the case's
    // store: it ends once the store has gone.
    ~DirectoryContactWalkStore() override { *m_alive = false; }

    QString name() const override { return QStringLiteral("directory"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A list read held while a colleague changes the records, a newer read
    // answered first: the held answer must not put the older rows back.
    bool drawsNewerReads() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        // No screen of its own for rules 6 and 7, yet the contact form's sheet
        // is typed into key by key: a first draft is drawn (firstDraft()).
        std::vector<WalkMoveLeftOut> out;
        for (WalkMoveLeftOut &move : walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keptInput})) {
            if (move.move != QLatin1String("signOut:draft") && move.move != QLatin1String("ended:draft"))
                out.push_back(std::move(move));
        }
        return out;
    }

    // A new contact's last name typed key by key while the session ends or
    // the operator signs out: back from a sign-in, the form holds it.
    std::optional<WalkAction> firstDraft() override
    {
        return WalkAction{QStringLiteral("draft"), [this](WalkRandom &r) { return typeDraft(r); }, {}};
    }

    void open() override;

    std::vector<WalkAction> operatorActions() override;

    // A new contact's save whose answer was lost, pressed again from the
    // same form with its last name changed first (another create's key):
    // the form settles its earlier create before anything goes out, so one
    // form makes one contact at most, holding what the last press says.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("save-renamed"), [this](WalkRandom &r) { return pressRenamed(r); },
                 [this] { return retryOffered(); }, false, WalkColleagueRole::change, QStringLiteral("save"),
                 QStringLiteral("create")}};
    }

    std::vector<WalkAction> colleagueActions() override;

    std::vector<WalkRequest> requests() override;

    // The write controls on screen: the Directory's pages and the form's sheet.
    std::vector<WalkControl> controls() override { return m_screens.writeControls(); }

    void held(const WalkView &view, WalkChecks &checks) override;

    QCoro::Task<void> settle() override;

    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    // The operator's open form.
    struct Form
    {
        std::shared_ptr<LegacyContactFormModel> model;
        std::optional<QUuid> contact; // none: a create
        QString createName;
        std::map<int, QString> typed;
        // The dietary options ticked on the form, once the operator ticked one.
        std::optional<QStringList> dietary;
        int openedAt = 0;
        bool dismissed = false;
        // Its last save ended with the create's outcome unclear.
        bool unclear = false;
        QPointer<LegacyContactFormView> view;
    };
    // A press of save, judged once it has ended.
    struct Save
    {
        std::shared_ptr<LegacyContactFormModel> model;
        std::shared_ptr<Form> form;
        std::optional<QUuid> contact;
        QString createName;
        std::map<int, QString> typed;
        QStringList before;
        std::optional<QStringList> dietary;
        std::size_t ledgerFrom = 0;
        int step = 0;
        int openedAt = 0;
        // Where the ledger stood when the save ended (none while it runs).
        std::optional<std::size_t> ledgerTo;
        bool judged = false;
    };

    // --- the operator ---
    QCoro::Task<void> openContact(WalkRandom &random);
    QCoro::Task<void> openNew(WalkRandom &random);
    QCoro::Task<void> typeDraft(WalkRandom &random);
    // The first draft as the field took it and the form it was typed into,
    // until judged once the shell's cover is gone.
    struct Draft
    {
        std::shared_ptr<Form> form;
        QString text;
    };
    std::optional<Draft> m_draft;
    void checkDraft(WalkChecks &checks);
    // The form's sheet on screen, or null.
    LegacyContactFormView *formView() { return m_screens.shown<LegacyContactFormView>(); }

    // The operator opens a form: [ + CONTACT ] on the Contacts page, or EDIT
    // of a contact of the book. A form still open is closed first (its
    // input discarded when it asks).
    void open(std::optional<QUuid> contact);
    // Typed key by key into the form's own field; what the field took is what counts.
    void type(int field, const QString &text);
    QString valueFor(WalkRandom &random, int field);
    // Typing runs the event loop: a save answering meanwhile may close the form.
    QCoro::Task<void> typeOne(WalkRandom &random);
    QCoro::Task<void> typeAll(WalkRandom &random);
    // A dietary option of the form's section ticked or cleared, as the
    // operator clicks its box (once the section has read what is saved).
    QCoro::Task<void> tickDietary(WalkRandom &random);

    // Escape on the form (its input discarded when it asks).
    QCoro::Task<void> closeForm();

    // The save button as the view offers it: a click does nothing while it is off.
    // `answer`: instead, the form's [ KEEP THAT CONTACT ] (1) or [ CREATE ANOTHER ] (2).
    QCoro::Task<void> press(bool twice, int answer = 0);
    // The form asks after a lost create beside an equal new contact.
    bool asksAboutFound() const
    {
        return m_form && m_form->view && m_form->view->keepFoundButton()->isVisibleTo(m_form->view)
            && m_form->view->keepFoundButton()->isEnabled();
    }
    // The answer of an operator who knows whether their own lost create was
    // made: keep the equal contact (1) when it was, else make another (2).
    int knowingAnswer() const;
    // The colleague's create of every field the operator's create sent, as it arrives.
    QCoro::Task<void> colleagueCreatesEqual();
    // The colleague deletes the newest contact the operator's creates made
    // (inside a create, once it is made: the one its check looks for).
    QCoro::Task<void> colleagueDeletesNew();
    bool colleagueDeletedNamed(const QString &first, int since) const;
    // Contacts of the first name but the colleague's equal ones the operator did not keep.
    int ownContactsNamed(const QString &first) const;
    // The open new contact's last name changed, and its save pressed again,
    // after a create whose end was unclear.
    QCoro::Task<void> pressRenamed(WalkRandom &random);
    bool retryOffered() const
    {
        return m_form && !m_form->contact && m_form->unclear && m_form->view && m_form->view->saveButton()->isEnabled();
    }

    // The first row of the Contacts page that `wanted` names, clicked
    // (its record opens in the inspector); whether the click was made.
    bool clickRow(const std::function<bool(const UnifiedContact &)> &wanted);
    // The contact's record, opened from its row, while it is on screen.
    LegacyContactDetailView *openRecord(const QUuid &contact);

    // The star of a contact's record pressed.
    QCoro::Task<void> star(WalkRandom &random);

    QCoro::Task<void> untilDoneOrHeld(QCoro::Task<void> task);

    // The book read again: the retry a failed read shows, pressed; with
    // none up, the store's own read (no screen rereads the book on demand).
    QCoro::Task<void> reload();

    // The member's page opened from its row and its star pressed, as the
    // page shows the mark.
    QCoro::Task<void> starMember();
    QCoro::Task<void> colleagueStarsMember();
    bool memberVipHeld() const;

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueEdits(WalkRandom &random);
    QCoro::Task<void> colleagueStars(WalkRandom &random);

    // --- the held check of one save ---
    bool colleagueChanged(const QUuid &id, const QString &column, int since) const;
    // The last update of the contact a handler applied since the save started.
    const WalkLedger::Answered *appliedUpdate(const Save &save) const;

    void judge(const Save &save, WalkChecks &checks);

    // A later save of the operator's own that ticked the contact's options.
    bool laterDietary(const Save &save) const;

    // A later save of the operator's own on the contact (from another form)
    // wins the fields it typed by right; it may land before this one ends.
    bool laterSaveTyped(const Save &save, int field) const;

    QStringList standInColumns(const QUuid &id) const;

    struct ColleagueChange
    {
        QUuid contact;
        QString column;
        int step = 0;
    };

    StandIn &m_standIn;
    DirectoryState &m_store;
    std::shared_ptr<localbackend::DirectoryStandIn> m_directory;
    DirectoryWalkScreens &m_screens;
    QList<QUuid> m_ids;
    qsizetype m_knownContacts = 0;
    std::shared_ptr<Form> m_form;
    QStringList m_createNames;
    std::vector<std::shared_ptr<Save>> m_saves;
    std::vector<ColleagueChange> m_colleague;
    // The colleague's contacts equal to an operator's create, until the operator keeps one.
    QSet<QUuid> m_colleagueEqual;
    // The first names of the operator's new contacts the colleague deleted, and when.
    std::vector<std::pair<QString, int>> m_colleagueDeleted;
    struct MemberStar
    {
        bool mark = false;
        int step = 0;
        std::shared_ptr<detail::AwaitState<void>> write;
    };
    std::vector<MemberStar> m_memberStars;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvo::test::directory_contact_walk
