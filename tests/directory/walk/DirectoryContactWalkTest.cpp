// The Directory's contacts in the seeded walk (see support/SeededWalk.h): the
// contact form's sheet opened in the console's shell ([ + CONTACT ], a
// contact's EDIT), every field it sends typed key by key, its save pressed
// once or twice, closed with Escape and reopened, a switch of contact, the
// module left and come back to, the window resized; the star and the book's
// reads; under a colleague editing the same contacts, every network fault on
// the writes and the reads, the session's moves.
#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/walk/DirectoryWalkScreens.h"

#include "support/SeededWalk.h"
#include "directory/LegacyContactsService.h"
#include "directory/contactform/LegacyContactDietaryModel.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "design/controls/DeskButtonChrome.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include "editorial/InstagramHandle.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

#include <array>

namespace orvo::test {
namespace {

using F = LegacyContactField;

// The stand-in's column of each form field, in the form's order.
const std::array<const char *, kLegacyContactFieldCount> kColumns = {
    "first_name",     "last_name",         "primary_email",      "secondary_email", "phone",          "organization",
    "role_title",     "city",              "country",            "notes",           "talent_type",    "pronouns",
    "artist_name",    "preferred_language", "date_of_birth",     "shoe_size",       "clothing_size",  "instagram_handle",
    "tiktok_handle",  "youtube_handle",    "website",            "address_line_1",  "address_line_2", "postal_code",
    "state_province", "formatted_address", "agent_name",         "agent_email",     "agent_phone",    "manager_name",
    "manager_email",  "manager_phone",     "publicist_name",     "publicist_email", "publicist_phone",
};

QString columnOf(int field) { return QString::fromLatin1(kColumns.at(std::size_t(field))); }

constexpr char kMember[] = "6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a41";

QString procedurePath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

QString columnText(const QJsonObject &row, const QString &column)
{
    const QJsonValue value = row.value(column);
    return value.isString() ? value.toString() : QString();
}

bool isEmailField(int field)
{
    return field == int(F::primaryEmail) || field == int(F::secondaryEmail) || field == int(F::agentEmail)
        || field == int(F::managerEmail) || field == int(F::publicistEmail);
}
bool isPhoneField(int field)
{
    return field == int(F::phone) || field == int(F::agentPhone) || field == int(F::managerPhone)
        || field == int(F::publicistPhone);
}

// A value for one field of the form, of the kind the field takes.
QString drawnValue(WalkRandom &random, int field)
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

    QString name() const override { return QStringLiteral("directory"); }

    void open() override
    {
        // The book comes in pages: a read can fail halfway.
        m_directory->pageSize = 2;
        for (const char *name : {"Ada", "Bo", "Cy"}) {
            const QString id = uuidText(QUuid::createUuid());
            m_directory->legacy.append(QJsonObject{{QStringLiteral("id"), id},
                                                   {QStringLiteral("tenant_id"), uuidText(m_directory->tenant())},
                                                   {QStringLiteral("first_name"), QString::fromLatin1(name)},
                                                   {QStringLiteral("last_name"), QStringLiteral("Walk")},
                                                   {QStringLiteral("display_name"), QString::fromLatin1(name) + QStringLiteral(" Walk")},
                                                   {QStringLiteral("organization"), QStringLiteral("Orig & Co")},
                                                   {QStringLiteral("phone"), QStringLiteral("+1 555 0100")},
                                                   {QStringLiteral("is_vip"), false}});
            m_ids.append(*parseUuidText(id));
        }
        m_knownContacts = m_directory->legacy.size();
        // A member connected to the workspace, whose star the operator sets too.
        m_directory->connections.append(QJsonObject{{"tenant_id", uuidText(m_directory->tenant())},
                                                    {"connection_id", "c-m1"},
                                                    {"member_id", kMember},
                                                    {"display_name", "Mia Member"},
                                                    {"is_vip", false},
                                                    {"relationship_status", "confirmed"},
                                                    {"connected_since", "2026-01-02T03:04:05.000Z"},
                                                    {"tenant_is_vip", false},
                                                    {"pending_active_upgrade", false}});
        m_directory->memberDetails.insert(kMember, QJsonObject{{"member_id", kMember},
                                                               {"display_name", "Mia Member"},
                                                               {"relationship_status", "confirmed"},
                                                               {"pending_active_upgrade", false},
                                                               {"tenant_is_vip", false},
                                                               {"social_consent", false}});
        await(m_store.refreshContacts(true), kStandInFinishes);
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto formOpen = [this] { return m_form != nullptr && m_form->view; };
        return {
            {QStringLiteral("open-contact"), [this](WalkRandom &r) { return openContact(r); }, {}},
            {QStringLiteral("open-new"), [this](WalkRandom &r) { return openNew(r); }, {}},
            {QStringLiteral("type"), [this](WalkRandom &r) { return typeOne(r); }, formOpen},
            {QStringLiteral("type-every-field"), [this](WalkRandom &r) { return typeAll(r); }, formOpen},
            {QStringLiteral("dietary"), [this](WalkRandom &r) { return tickDietary(r); }, formOpen},
            {QStringLiteral("save"), [this](WalkRandom &) { return press(false); }, formOpen},
            {QStringLiteral("save-twice"), [this](WalkRandom &) { return press(true); }, formOpen},
            {QStringLiteral("close"), [this](WalkRandom &) { return closeForm(); }, formOpen},
            {QStringLiteral("star"), [this](WalkRandom &r) { return star(r); }, {}},
            {QStringLiteral("star-member"), [this](WalkRandom &) { return starMember(); }, {}},
            {QStringLiteral("reload"), [this](WalkRandom &) { return untilDoneOrHeld(m_store.refreshContacts(true)); }, {}},
            {QStringLiteral("leave-and-back"), [this](WalkRandom &) -> QCoro::Task<void> {
                 m_screens.leaveAndComeBack();
                 co_return;
             }, {}},
            {QStringLiteral("resize"), [this](WalkRandom &r) -> QCoro::Task<void> {
                 m_screens.resize(r);
                 co_return;
             }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("edit-field"), [this](WalkRandom &r) { return colleagueEdits(r); }, {}},
            {QStringLiteral("star"), [this](WalkRandom &r) { return colleagueStars(r); }, {}},
            {QStringLiteral("star-member"), [this](WalkRandom &) { return colleagueStarsMember(); }, {}},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        using L = LegacyContactsService;
        return {
            {QStringLiteral("update"), StandIn::rpcMatch(QString::fromLatin1(L::kUpdateProcedure)), true, QByteArray("false")},
            {QStringLiteral("create"), StandIn::rpcMatch(QString::fromLatin1(L::kCreateProcedure)), true, QByteArray("[]")},
            {QStringLiteral("book-page"), StandIn::rpcMatch(QString::fromLatin1(DirectoryService::kPageProcedure)), false},
            {QStringLiteral("contact-read"), StandIn::rpcMatch(QString::fromLatin1(L::kGetProcedure)), false},
            {QStringLiteral("dietary-read"), StandIn::rpcMatch(QString::fromLatin1(L::kReadDietaryProcedure)), false},
            {QStringLiteral("dietary-save"), StandIn::rpcMatch(QString::fromLatin1(L::kSaveDietaryProcedure)), true},
            // The member's star answers its stored row: no "no" of its own.
            {QStringLiteral("member-star"), StandIn::rpcMatch(QString::fromLatin1(DirectoryService::kUpsertMemberMetaProcedure)), true},
            {QStringLiteral("member-read"), StandIn::rpcMatch(QString::fromLatin1(DirectoryService::kMemberDetailProcedure)), false},
        };
    }

    // The write controls on screen: the Directory's pages and the form's sheet.
    std::vector<WalkControl> controls() override { return m_screens.writeControls(); }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (const std::shared_ptr<Save> &save : m_saves) {
            if (save->judged || !save->ledgerTo)
                continue;
            save->judged = true;
            judge(*save, checks);
        }
        // The member's star: shown set (the mark stays) is held; shown back is not.
        for (const MemberStar &star : m_memberStars) {
            if (!star.write->done || colleagueChanged(QUuid(), QStringLiteral("member_vip"), star.step)
                || !m_store.memberDetail())
                continue;
            const bool shown = m_store.memberDetail()->tenantIsVip;
            const bool error = m_store.actionError().has_value();
            if (!error && shown == star.mark) {
                checks.expect(WalkRule::shownIsTrue, memberVipHeld() == star.mark,
                              QStringLiteral("the member's star shown %1, and the stand-in holds it %2")
                                  .arg(star.mark ? "set" : "off", memberVipHeld() ? "set" : "off"));
            }
        }
        m_memberStars.erase(std::remove_if(m_memberStars.begin(), m_memberStars.end(),
                                           [](const MemberStar &star) { return star.write->done; }),
                            m_memberStars.end());
        m_screens.checkSteady(checks);
        // Once: every create made at most once.
        for (const QString &name : m_createNames) {
            const int made = contactsNamed(name);
            checks.expect(WalkRule::once, made <= 1, QStringLiteral("the new contact %1 was made %2 times").arg(name).arg(made));
        }
        checks.expect(WalkRule::once, m_directory->legacy.size() <= m_knownContacts + m_createNames.size(),
                      QStringLiteral("%1 contacts for %2 creates started")
                          .arg(m_directory->legacy.size() - m_knownContacts)
                          .arg(m_createNames.size()));
    }

    QCoro::Task<void> settle() override
    {
        // The operator presses save once more on a form that did not close.
        if (m_form && !m_form->dismissed && m_form->view && m_form->view->saveButton()->isEnabled()) {
            QCoro::Task<void> pressing = press(false);
            co_await std::move(pressing);
        }
        QCoro::Task<void> reading = m_store.refreshContacts(true);
        co_await std::move(reading);
        QCoro::Task<void> member = m_store.loadMemberDetail(QString::fromLatin1(kMember), false);
        co_await std::move(member);
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (const std::shared_ptr<Save> &save : m_saves) {
            checks.expect(WalkRule::settles, !save->model->saving(), QStringLiteral("a save is still running"));
        }
        // A form whose input can be saved saves (one that cannot says why in its field).
        if (m_form && m_form->model->canSubmit()) {
            checks.expect(WalkRule::settles, m_form->dismissed,
                          QStringLiteral("the form does not save once every fault is off: ")
                              + m_form->model->saveError().value_or(QStringLiteral("(no word)")));
        }
        checks.expect(WalkRule::settles, m_store.memberDetail() && m_store.memberDetail()->tenantIsVip == memberVipHeld(),
                      QStringLiteral("the member's star shown is not the stand-in's"));
        // The book shows what the stand-in holds.
        checks.expect(WalkRule::settles, !m_store.connectionsLoading(), QStringLiteral("the book is still loading"));
        checks.expect(WalkRule::settles, !m_store.connectionsError(),
                      QStringLiteral("the book says: ") + m_store.connectionsError().value_or(QString()));
        const QList<LegacyContact> &book = m_store.legacyContacts();
        for (const QJsonObject &row : m_directory->legacy) {
            const QUuid id = *parseUuidText(row.value(QStringLiteral("id")).toString());
            const auto held = std::find_if(book.cbegin(), book.cend(), [&](const LegacyContact &c) { return c.id == id; });
            if (held == book.cend()) {
                checks.fail(WalkRule::settles, QStringLiteral("%1 is not in the book").arg(columnText(row, QStringLiteral("first_name"))));
                continue;
            }
            for (int field = 0; field < kLegacyContactFieldCount; ++field) {
                const QString shown = legacy_form::storedValue(*held, static_cast<F>(field));
                const QString kept = columnText(row, columnOf(field));
                checks.expect(WalkRule::settles, shown == kept,
                              QStringLiteral("the book shows %1 of %2 as \"%3\", the stand-in holds \"%4\"")
                                  .arg(columnOf(field), held->firstName, shown, kept));
            }
            checks.expect(WalkRule::settles, held->isVip == row.value(QStringLiteral("is_vip")).toBool(),
                          QStringLiteral("the book's star of %1 is not the stand-in's").arg(held->firstName));
        }
    }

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
    QCoro::Task<void> openContact(WalkRandom &random)
    {
        open(m_ids.at(random.below(int(m_ids.size()))));
        co_return;
    }
    QCoro::Task<void> openNew(WalkRandom &random)
    {
        (void)random;
        open(std::nullopt);
        co_return;
    }
    // The form's sheet on screen, or null.
    LegacyContactFormView *formView() { return m_screens.shown<LegacyContactFormView>(); }

    // The operator opens a form: [ + CONTACT ] on the Contacts page, or EDIT
    // of a contact of the book. A form still open is closed first (its
    // input discarded when it asks).
    void open(std::optional<QUuid> contact)
    {
        for (int i = 0; i < 3 && m_screens.shownSheet(); ++i)
            m_screens.escape();
        m_form.reset();
        if (m_screens.shownSheet())
            return;
        if (contact) {
            const QList<LegacyContact> &book = m_store.legacyContacts();
            const auto held = std::find_if(book.cbegin(), book.cend(), [&](const LegacyContact &c) { return c.id == *contact; });
            if (held == book.cend())
                return; // not in the book as it was read: nothing to open
            m_screens.screen().setEditingLegacyContact(*held);
        } else {
            m_screens.showPage(0);
            DirectoryModule *frame = m_screens.module();
            if (!frame || !frame->createContactButton()->isEnabled())
                return;
            frame->createContactButton()->click();
        }
        LegacyContactFormView *view = formView();
        if (!view)
            return;
        auto form = std::make_shared<Form>();
        form->contact = contact;
        form->openedAt = step();
        form->model = view->model();
        form->view = view;
        form->model->setDuplicateCheckDelay(std::chrono::milliseconds(1));
        // The sheet closes the form as soon as it says it is done.
        QObject::connect(form->model.get(), &LegacyContactFormModel::dismissRequested, form->model.get(),
                         [this, weak = std::weak_ptr<Form>(form)] {
                             // The walk may have let go of this form while its sheet stayed up.
                             const std::shared_ptr<Form> held = weak.lock();
                             if (!held)
                                 return;
                             held->dismissed = true;
                             if (m_form == held)
                                 m_form.reset();
                         });
        m_form = form;
        if (!contact) {
            form->createName = QStringLiteral("Walk%1").arg(m_createNames.size() + 1);
            type(int(F::firstName), form->createName);
        }
    }
    // Typed key by key into the form's own field; what the field took is what counts.
    void type(int field, const QString &text)
    {
        const std::shared_ptr<Form> form = m_form;
        LegacyContactFormView *view = form ? form->view : nullptr;
        if (!view)
            return;
        if (field == int(F::notes)) {
            DirectoryWalkScreens::typeIntoEditor(view->findChild<QPlainTextEdit *>(), text);
        } else {
            LabeledTextField *labeled = view->field(static_cast<F>(field));
            if (!labeled || !labeled->lineEdit())
                return;
            m_screens.type(labeled->lineEdit(), text, columnOf(field), step());
        }
        form->typed[field] = form->model->text(static_cast<F>(field));
    }
    QString valueFor(WalkRandom &random, int field)
    {
        // A new contact keeps a first name that tells it apart.
        if (field == int(F::firstName) && !m_form->contact)
            return m_form->createName;
        if (field == int(F::firstName) || field == int(F::lastName))
            return walk_values::name(random);
        return drawnValue(random, field);
    }
    // Typing runs the event loop: a save answering meanwhile may close the form.
    QCoro::Task<void> typeOne(WalkRandom &random)
    {
        const int field = random.below(kLegacyContactFieldCount);
        if (m_form)
            type(field, valueFor(random, field));
        co_return;
    }
    QCoro::Task<void> typeAll(WalkRandom &random)
    {
        for (int field = 0; field < kLegacyContactFieldCount && m_form; ++field)
            type(field, valueFor(random, field));
        co_return;
    }
    // A dietary option of the form's section ticked or cleared, as the
    // operator clicks its box (once the section has read what is saved).
    QCoro::Task<void> tickDietary(WalkRandom &random)
    {
        static const QStringList codes{QStringLiteral("vegan"), QStringLiteral("gluten_free"), QStringLiteral("halal"),
                                       QStringLiteral("nut_allergy")};
        const QString code = codes.at(random.below(int(codes.size())));
        const std::shared_ptr<Form> form = m_form;
        LegacyContactFormView *view = form ? form->view : nullptr;
        LegacyContactDietaryModel *dietary = form ? form->model->dietary() : nullptr;
        if (!view || !dietary || dietary->phase() != LegacyContactDietaryModel::Phase::ready || !dietary->showsEditor())
            co_return;
        QAbstractButton *box = nullptr;
        for (QAbstractButton *candidate : view->findChildren<QAbstractButton *>(code)) {
            if (candidate->isVisibleTo(view) && candidate->isEnabled())
                box = candidate;
        }
        if (!box)
            co_return;
        box->click();
        form->dietary = dietary->selections();
    }

    // Escape on the form (its input discarded when it asks).
    QCoro::Task<void> closeForm()
    {
        if (formView())
            m_screens.escape();
        if (!formView())
            m_form.reset();
        co_return;
    }

    // The save button as the view offers it: a click does nothing while it is off.
    QCoro::Task<void> press(bool twice)
    {
        std::shared_ptr<Form> form = m_form;
        if (!form || !form->view || !form->view->saveButton()->isEnabled())
            co_return;
        if (!form->contact && !m_createNames.contains(form->createName))
            m_createNames.append(form->createName);
        auto save = std::make_shared<Save>(Save{form->model, form, form->contact, form->createName, form->typed, {},
                                                form->dietary, ledger().answered.size(), step(), form->openedAt,
                                                std::nullopt, false});
        if (form->contact)
            save->before = standInColumns(*form->contact);
        m_saves.push_back(save);
        QPointer<OrvoPrimaryButton> button(form->view->saveButton());
        button->click();
        if (twice && button)
            button->click();
        // The form says nothing when its save ends but that it changed.
        while (form->model->saving()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
        save->ledgerTo = ledger().answered.size();
        // The view closes a form that says it is done.
        if (form->dismissed && m_form == form)
            m_form.reset();
    }

    QCoro::Task<void> star(WalkRandom &random)
    {
        const QUuid id = m_ids.at(random.below(int(m_ids.size())));
        const QList<LegacyContact> &book = m_store.legacyContacts();
        const auto held = std::find_if(book.cbegin(), book.cend(), [&](const LegacyContact &c) { return c.id == id; });
        if (held == book.cend())
            co_return;
        QCoro::Task<void> starring = untilDoneOrHeld(m_store.setLegacyContactVIP(id, held->isVip));
        co_await std::move(starring);
    }

    QCoro::Task<void> untilDoneOrHeld(QCoro::Task<void> task)
    {
        return orvo::test::untilDoneOrHeld(m_standIn, std::move(task));
    }

    // The member's star as the detail shows it: read, then clicked.
    QCoro::Task<void> starMember()
    {
        QCoro::Task<void> reading = untilDoneOrHeld(m_store.loadMemberDetail(QString::fromLatin1(kMember), false));
        co_await std::move(reading);
        if (!m_store.memberDetail() || m_store.memberDetail()->memberId != QLatin1String(kMember))
            co_return;
        const bool shownMark = m_store.memberDetail()->tenantIsVip;
        const int started = step();
        // The mark shows at once; what it holds is judged once its write has
        // ended (it may wait behind an answer held back).
        auto state = std::make_shared<detail::AwaitState<void>>();
        m_memberStars.push_back({!shownMark, started, state});
        detail::drive<void>(m_store.setMemberVIP(QString::fromLatin1(kMember), shownMark), state);
        while (!state->done && m_standIn.suspendedRequests().isEmpty()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
    }
    QCoro::Task<void> colleagueStarsMember()
    {
        for (QJsonObject &row : m_directory->connections) {
            if (row.value("member_id").toString() == QLatin1String(kMember)) {
                const bool vip = !row.value("tenant_is_vip").toBool();
                row.insert("tenant_is_vip", vip);
                m_directory->memberDetails[QString::fromLatin1(kMember)].insert("tenant_is_vip", vip);
            }
        }
        ++m_directory->version;
        m_colleague.push_back({QUuid(), QStringLiteral("member_vip"), step()});
        co_return;
    }
    bool memberVipHeld() const
    {
        for (const QJsonObject &row : m_directory->connections) {
            if (row.value("member_id").toString() == QLatin1String(kMember))
                return row.value("tenant_is_vip").toBool();
        }
        return false;
    }

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueEdits(WalkRandom &random)
    {
        const QUuid id = m_ids.at(random.below(int(m_ids.size())));
        // Their console trims names and checks handles: any other field, as sent.
        int field = random.below(kLegacyContactFieldCount);
        if (field == int(F::firstName) || field == int(F::lastName) || field == int(F::instagramHandle))
            field = int(F::notes);
        QString value = walk_values::text(random).trimmed();
        if (value.isEmpty())
            value = QStringLiteral("Colleague's");
        if (QJsonObject *row = m_directory->legacyContact(uuidText(id))) {
            row->insert(columnOf(field), value);
            ++m_directory->version;
            m_colleague.push_back({id, columnOf(field), step()});
        }
        co_return;
    }
    QCoro::Task<void> colleagueStars(WalkRandom &random)
    {
        const QUuid id = m_ids.at(random.below(int(m_ids.size())));
        if (QJsonObject *row = m_directory->legacyContact(uuidText(id))) {
            row->insert(QStringLiteral("is_vip"), !row->value(QStringLiteral("is_vip")).toBool());
            ++m_directory->version;
            m_colleague.push_back({id, QStringLiteral("is_vip"), step()});
        }
        co_return;
    }

    // --- the held check of one save ---
    bool colleagueChanged(const QUuid &id, const QString &column, int since) const
    {
        return std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueChange &c) {
            return c.contact == id && c.column == column && c.step >= since;
        });
    }
    // The last update of the contact a handler applied since the save started.
    const WalkLedger::Answered *appliedUpdate(const Save &save) const
    {
        const WalkLedger::Answered *found = nullptr;
        for (std::size_t i = save.ledgerFrom; i < save.ledgerTo.value_or(ledger().answered.size()); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.status >= 200 && a.status < 300 && a.path == procedurePath(LegacyContactsService::kUpdateProcedure)
                && parseUuidText(a.body.value(QStringLiteral("p_contact_id")).toString()) == save.contact)
                found = &a;
        }
        return found;
    }

    void judge(const Save &save, WalkChecks &checks)
    {
        const LegacyContactFormModel &model = *save.model;
        const std::optional<QString> &error = model.saveError();
        const bool unclear = error
            && (error->contains(QStringLiteral("may have been")) || error->contains(QStringLiteral("did not arrive"))
                || *error == QLatin1String(WriteOutcome::kUnclearText) || *error == QString::fromUtf8(WriteOutcome::kCheckingText));
        const bool saved = save.form->dismissed && !error;
        const QString what = save.contact ? QStringLiteral("the edit of %1").arg(m_ids.indexOf(*save.contact))
                                          : QStringLiteral("the new contact ") + save.createName;
        if (save.contact) {
            const QJsonObject *row = m_directory->legacyContact(uuidText(*save.contact));
            if (!row) {
                checks.fail(WalkRule::nothingLost, what + QStringLiteral(": the contact is gone"));
                return;
            }
            const WalkLedger::Answered *update = appliedUpdate(save);
            if (saved && update) {
                // Shown is true: every field as the save sent it.
                for (auto it = update->body.begin(); it != update->body.end(); ++it) {
                    const QString column = it.key().mid(2);
                    const int field = int(std::find(kColumns.cbegin(), kColumns.cend(), column.toStdString()) - kColumns.cbegin());
                    if (!it->isString() || it.key() == QLatin1String("p_contact_id")
                        || colleagueChanged(*save.contact, column, save.step)
                        || (field < kLegacyContactFieldCount && laterSaveTyped(save, field)))
                        continue;
                    checks.expect(WalkRule::shownIsTrue, columnText(*row, column) == it->toString(),
                                  QStringLiteral("%1 shown saved, the stand-in's %2 is \"%3\", the save sent \"%4\"")
                                      .arg(what, column, columnText(*row, column), it->toString()));
                }
            }
            if (saved) {
                // Nothing lost: what the operator did not type stays as it was.
                const QStringList after = standInColumns(*save.contact);
                for (int field = 0; field < kLegacyContactFieldCount; ++field) {
                    // The form sends its fields as they read when the write goes: what
                    // was typed into it while the press was out is typed too.
                    if (save.typed.count(field) || save.form->typed.count(field) || laterSaveTyped(save, field)
                        || colleagueChanged(*save.contact, columnOf(field), save.step))
                        continue;
                    checks.expect(WalkRule::nothingLost, after.at(field) == save.before.at(field),
                                  QStringLiteral("%1 shown saved changed %2 from \"%3\" to \"%4\", which it did not type")
                                      .arg(what, columnOf(field), save.before.at(field), after.at(field)));
                }
            }
            if (error && !unclear) {
                checks.expect(WalkRule::shownIsTrue, update == nullptr,
                              what + QStringLiteral(" was applied, and shown not saved: ") + *error);
            }
            // Shown is true: the options ticked are the ones recorded.
            if (saved && save.dietary && !laterDietary(save)) {
                const QJsonObject record = m_directory->dietary.value(uuidText(*save.contact).toUpper());
                QStringList held;
                for (const QJsonValue &code : record.value(QStringLiteral("out_contact_selections")).toArray())
                    held.append(code.toString());
                QStringList ticked = *save.dietary;
                held.sort();
                ticked.sort();
                checks.expect(WalkRule::shownIsTrue, held == ticked,
                              QStringLiteral("%1 shown saved, the stand-in's dietary options are \"%2\", ticked \"%3\"")
                                  .arg(what, held.join(u','), ticked.join(u',')));
            }
        } else {
            const int made = contactsNamed(save.createName);
            if (saved) {
                checks.expect(WalkRule::shownIsTrue, made == 1, what + QStringLiteral(" shown made, and is not on the stand-in"));
            }
            if (error && !unclear) {
                checks.expect(WalkRule::shownIsTrue, made == 0, what + QStringLiteral(" was made, and shown not made: ") + *error);
            }
        }
        // Input kept: a form that did not close still reads what was typed
        // (last: typed again while the save was out, the field reads that).
        if (!save.form->dismissed) {
            for (const auto &[field, pressed] : save.typed) {
                const auto again = save.form->typed.find(field);
                const QString text = again != save.form->typed.end() ? again->second : pressed;
                checks.expect(WalkRule::inputKept, model.text(static_cast<F>(field)) == text,
                              QStringLiteral("%1 not saved, and its %2 no longer reads \"%3\"").arg(what, columnOf(field), text));
            }
        }
    }

    // A later save of the operator's own that ticked the contact's options.
    bool laterDietary(const Save &save) const
    {
        return std::any_of(m_saves.cbegin(), m_saves.cend(), [&](const std::shared_ptr<Save> &later) {
            return later->step > save.step && later->contact == save.contact && later->dietary;
        });
    }

    // A later save of the operator's own on the contact (from another form)
    // wins the fields it typed by right; it may land before this one ends.
    bool laterSaveTyped(const Save &save, int field) const
    {
        return std::any_of(m_saves.cbegin(), m_saves.cend(), [&](const std::shared_ptr<Save> &later) {
            return later->step > save.step && later->contact == save.contact && later->form != save.form
                && (later->typed.count(field) || later->form->typed.count(field));
        });
    }

    QStringList standInColumns(const QUuid &id) const
    {
        QStringList values;
        const QJsonObject *row = m_directory->legacyContact(uuidText(id));
        for (int field = 0; field < kLegacyContactFieldCount; ++field)
            values.append(row ? columnText(*row, columnOf(field)) : QString());
        return values;
    }
    int contactsNamed(const QString &first) const
    {
        return int(std::count_if(m_directory->legacy.cbegin(), m_directory->legacy.cend(), [&](const QJsonObject &row) {
            return row.value(QStringLiteral("first_name")).toString() == first;
        }));
    }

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
    struct MemberStar
    {
        bool mark = false;
        int step = 0;
        std::shared_ptr<detail::AwaitState<void>> write;
    };
    std::vector<MemberStar> m_memberStars;
};

class DirectoryWalkFixture : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.directory";
        DirectoryStateTest::SetUp();
        screens = std::make_unique<DirectoryWalkScreens>(*session);
        // The form's photo is part of its draft, sent by its save.
        screens->setDraftEdits([](const QAbstractButton &button) {
            const QString caption = button.text();
            for (const QWidget *at = &button; at; at = at->parentWidget()) {
                if (qobject_cast<const LegacyContactFormView *>(at))
                    return caption.contains(QStringLiteral("PHOTO")) || caption == QLatin1String("[ REMOVE ]");
            }
            return false;
        });
    }
    void TearDown() override
    {
        screens.reset();
        DirectoryStateTest::TearDown();
    }

    std::unique_ptr<DirectoryWalkScreens> screens;

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
};

class DirectoryContactWalkTest : public DirectoryWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(DirectoryContactWalkTest, HoldsTheSixRules)
{
    DirectoryContactWalkStore walked(standIn, *store, directory, *screens);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Directory, DirectoryContactWalkTest, ::testing::ValuesIn(walkSeeds(24)));

// Faults the walk found, each replayed from its trace.
struct FoundTrace
{
    const char *name;
    const char *trace;
};

class DirectoryContactWalkTraceTest : public DirectoryWalkFixture, public ::testing::WithParamInterface<FoundTrace>
{
};

TEST_P(DirectoryContactWalkTraceTest, Holds)
{
    DirectoryContactWalkStore walked(standIn, *store, directory, *screens);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const FoundTrace kFoundTraces[] = {
    // A colleague changed fields of a contact the operator then edited from
    // the book as read before: the save wrote every field back over theirs.
    {"ColleaguesFieldsKept",
     "seed 5: op:open-new; op:save; session:signInRequired; colleague:edit-field; keychain:ok; op:open-contact; "
     "session:back; op:reload; op:star; op:reload; colleague:star; net:ReadFails@book-page; colleague:edit-field; "
     "op:open-new; op:reload; op:open-contact; net:Late@contact-read; colleague:edit-field; keychain:ok; net:release; "
     "op:save-twice"},
    // Not a fault of the store: a save held while a read was late sent the
    // field typed into the form meanwhile; the walk took it for one not typed.
    {"TypedWhileTheSaveWasOut",
     "seed 167: op:star-member; op:reload; net:SaysNo@update; net:AppliedThen504@member-star; op:reload; "
     "session:signInRequired; inside:star-member@contact-read; op:star-member; keychain:failsOnce; op:star-member; "
     "op:open-contact; session:back; session:signInRequired; session:back; op:reload; net:Late@dietary-read; "
     "op:open-contact; inside:edit-field@member-star; op:type; keychain:refusing; net:release; op:save; op:type; "
     "session:recovering"},
    // The form's save off as the workspace turned read-only, its reason only in the line beside it.
    {"TheFormsSaveSaysWhyItIsOff",
     "seed 8: op:open-contact; net:release; op:save-twice; net:Late@member-read; inside:star-member@member-star; "
     "session:recovering; op:open-contact; op:open-new; session:back; net:release; op:reload; op:reload; op:reload; "
     "keychain:failsOnce; keychain:ok; inside:star-member@update; colleague:edit-field; session:readOnly"},
    {"TheNewContactsCreateSaysWhyItIsOff",
     "seed 12: op:open-new; op:type; session:paused; net:release; op:resize; net:RefusedWithCode@create; session:back; "
     "op:resize; net:ServerErrorNotApplied@member-star; inside:star@member-star; op:type-every-field; op:reload; "
     "inside:edit-field@update; op:close; op:type; op:star; inside:edit-field@member-star; op:star-member; session:readOnly"},
    // The session paused with a form open: its save stayed on, without a reason.
    {"SaveOffWhilePaused", "seed 12: op:open-contact; op:open-new; session:paused"},
    // A form opened while the workspace was read-only kept that flag: once
    // the workspace could be written again, what was typed could not be saved.
    {"AFormOpenedReadOnlySavesOnceWritable", "seed 1: session:readOnly; op:open-new; session:back"},
    // A book read that ended while the session was paused stayed the book's
    // running load for good: every later reload answered at once, reading nothing.
    {"BookReadsAgainAfterAPause",
     "seed 26: op:open-new; colleague:star; op:star; net:Late@contact-read; op:type-every-field; op:open-new; "
     "op:save-twice; op:open-new; net:AppliedThenDropped@create; op:open-contact; net:ReadFails@contact-read; "
     "session:paused; net:SaysNo@create; net:ReadFails@book-page; net:Late@dietary-read; op:save; op:reload; op:save; "
     "net:ReadFails@book-page; colleague:star; op:type-every-field; keychain:refusing; op:open-new; op:save"},
    // Not a fault of the store: the member's star pressed as a late read was
    // let go, while another read was held; the walk judged the mark shown at
    // once before its write had ended.
    {"AMemberStarIsJudgedOnceItsWriteEnded",
     "seed 171: op:open-new; op:star-member; op:type-every-field; op:type-every-field; op:star-member; "
     "op:save-twice; op:star; colleague:star; net:ReadFails@book-page; op:star-member; net:ReadFails@book-page; "
     "colleague:star-member; net:Late@member-read; op:open-new; colleague:star-member; op:type; op:star; op:star; "
     "net:release; colleague:star; net:AppliedThenDropped@member-star; op:star; op:type; op:close; op:star-member; "
     "op:star; keychain:refusing; op:star; net:Late@book-page; net:ServerErrorNotApplied@member-star; keychain:ok; "
     "op:reload; net:release"},
    // Not a fault of the store: a save held until after the operator typed
    // the same fields again; the walk asked the form for what the save sent.
    {"TypedAgainWhileTheSaveWasOut",
     "seed 167: op:star-member; op:reload; net:SaysNo@update; net:AppliedThen504@member-star; op:reload; "
     "session:signInRequired; inside:star-member@contact-read; op:star-member; keychain:failsOnce; op:star-member; "
     "op:open-contact; session:back; session:signInRequired; session:back; op:reload; net:Late@dietary-read; "
     "op:open-contact; inside:edit-field@member-star; op:type; keychain:refusing; net:release; op:save; op:type; "
     "session:recovering; keychain:ok; op:type; op:type; inside:star-member@dietary-read; op:type; op:save; "
     "op:type; op:type-every-field; keychain:refusing; op:reload; session:back"},
    // A new contact's create applied with its answer lost and its check
    // failing: the book read after it held the contact, and the next press
    // took that book for the one before the create, found nothing new and
    // made the contact a second time.
    {"ALostCreateIsCheckedAgainstTheBookBeforeItsFirstPress",
     "seed 367: net:release; op:open-new; net:release; keychain:ok; net:ServerErrorNotApplied@member-star; "
     "op:type-every-field; keychain:refusing; net:LostThenCheckFails@update; op:save-twice; "
     "net:AppliedThenCheckFails@update; net:Late@member-read; op:close; op:open-new; op:save; op:star; op:reload; "
     "net:release; net:AppliedThenCheckFails@create; op:star; op:reload; colleague:star; op:star-member; "
     "net:release; op:open-contact; net:release; op:open-contact; op:save; session:back; op:reload; "
     "colleague:edit-field; op:save-twice; op:star; op:star-member; op:reload; net:release; op:star-member; "
     "op:open-new; op:save-twice; net:release; op:star-member; colleague:star; keychain:failsOnce; session:back; "
     "net:Late@contact-read; net:AppliedThenCheckFails@member-star; op:reload; colleague:star-member; op:type"},
    {"ALostCreateIsCheckedAgainstTheBookBeforeItsFirstPressAfterASignIn",
     "seed 507: colleague:star-member; net:RefusedWithCode@create; session:readOnly; op:reload; session:back; "
     "net:RefusedWithCode@update; op:open-new; keychain:ok; colleague:star; op:star-member; op:save-twice; "
     "op:type-every-field; op:open-contact; op:close; keychain:refusing; net:RefusedWithCode@member-star; "
     "net:ServerErrorNotApplied@member-star; net:release; net:LostThenCheckFails@create; "
     "net:AppliedThenCheckFails@update; inside:star@update; colleague:star-member; net:ReadFails@book-page; "
     "net:AppliedThenCheckFails@create; op:star-member; op:star-member; colleague:star; op:open-new; "
     "keychain:failsOnce; session:recovering; net:release; keychain:refusing; op:reload; keychain:refusing; "
     "op:type; session:back; op:star; op:type-every-field; net:release; session:back; op:save-twice; session:back; "
     "inside:star-member@book-page; op:type; net:LostThenCheckFails@create; op:star; net:ReadFails@member-read; "
     "net:AppliedThen504@member-star"},
    // Not a fault of the store: a save held while the session recovered
    // ended after a later form's save on the same contact had sent a field
    // typed there; the walk took that field for one this save changed.
    {"ALaterFormsFieldIsNotThisSavesLoss",
     "seed 601: op:star; op:open-new; op:reload; op:type; net:ErrorWithoutSuccess@update; "
     "net:AppliedThen504@member-star; op:open-contact; op:open-contact; net:AppliedThen504@create; op:star-member; "
     "inside:star-member@update; session:signInRequired; session:back; op:type; net:Late@dietary-read; op:save; "
     "net:ReadFails@book-page; op:reload; colleague:edit-field; net:RefusedWithCode@member-star; op:close; "
     "op:open-contact; op:type; op:open-contact; net:ServerErrorNotApplied@member-star; keychain:ok; keychain:ok; "
     "op:close; keychain:failsOnce; net:GateRecovering@member-star; net:Late@member-read; op:open-contact; "
     "op:close; op:reload; op:reload; op:open-contact; op:save-twice; colleague:star; net:GateRecovering@update; "
     "op:reload; op:open-contact; op:type; keychain:ok; op:save; colleague:star; net:release"},
    // A new contact's create lost with its check's read failing; the last
    // name retyped and pressed again: the press counted as another create,
    // sent unchecked, and the contact was made twice.
    {"ALostCreateIsSettledBeforeARetypedDraftGoes",
     "seed 3326: net:GateRecovering@update; op:open-new; session:readOnly; op:open-contact; op:type-every-field; "
     "keychain:ok; op:type; op:star; net:ServerErrorNotApplied@create; op:star-member; net:Late@dietary-read; op:save; "
     "op:type; session:back; net:AppliedThenCheckFails@create; session:readOnly; inside:star@member-star; "
     "net:GateRecovering@member-star; net:AppliedThenDropped@update; colleague:edit-field; op:type; "
     "net:ServerErrorNotApplied@member-star; colleague:star; net:release; op:reload; session:back; op:open-contact; "
     "op:open-contact; net:Late@dietary-read; op:type-every-field; op:type-every-field; inside:edit-field@create; "
     "op:save; keychain:ok; net:GateRecovering@member-star; op:star; op:open-new; op:save-twice; op:star; "
     "op:type-every-field; net:LostThenCheckFails@update; net:AppliedThenTimedOut@member-star; "
     "net:ReadFails@member-read; op:star; session:back; session:readOnly; op:star; net:AppliedThenTimedOut@update"},
};

INSTANTIATE_TEST_SUITE_P(Directory, DirectoryContactWalkTraceTest, ::testing::ValuesIn(kFoundTraces),
                         [](const ::testing::TestParamInfo<FoundTrace> &traced) { return std::string(traced.param.name); });

} // namespace
} // namespace orvo::test
