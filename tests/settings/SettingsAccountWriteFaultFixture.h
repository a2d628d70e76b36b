#pragma once

// The account settings' writes in the fault matrix (see support/WriteFaultMatrix.h):
// the operator's portrait; from the organisation page a mark's upload, a
// wordmark's removal and its ink, each said in its card; and from the
// sending page the contact e-mail with a typed address, the sending-domain
// form with a typed domain and the domain's removal from its question. What the operator sees of a page's
// write is read from the page.
//
// The fixture the table's rows are made with: each write as the operator
// starts it, and what they see of it.
#include "settings/OperatorPortraitTestSupport.h"
#include "settings/SettingsColleagueChanges.h"

#include "support/WriteFaultMatrix.h"
#include "appstate/AppState.h"
#include "backend/SupabaseManager.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/sheet/SheetHost.h"
#include "localbackend/HttpRequest.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "settings/SettingsState.h"
#include "settings/views/ContactEmailEditor.h"
#include "settings/views/OrganisationPage.h"
#include "settings/views/ProfileView.h"
#include "settings/views/SendingDomainForm.h"
#include "settings/views/SendingDomainSection.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace orvo::test {

inline const QString kTypedContact = QStringLiteral("press@orvo-tovel.test");
inline const QString kTypedDomain = QStringLiteral("news.orvo-tovel.test");
inline const QByteArray kAccountRowSaysNo = R"([{"success":false,"message":"Refused for the test."}])";

class SettingsAccountWriteFaultTest : public OperatorPortraitStoreTest,
                                      public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<SettingsAccountWriteFaultTest>> &rows();

protected:
    void TearDown() override
    {
        page.reset();
        organisation.reset();
        OperatorPortraitStoreTest::TearDown();
    }
    SettingsState &store() { return session->settingsState(); }
    QJsonObject tenantRow()
    {
        const QJsonArray rows = standIn.rest().tableRows(QStringLiteral("orvo_tenants"));
        return rows.isEmpty() ? QJsonObject() : rows.first().toObject();
    }
    // The sending page on screen, its profile and records read.
    void openPage()
    {
        if (page)
            return;
        store().adoptContext(session->context());
        ProfileInputs inputs;
        inputs.state = &store();
        inputs.appState = &session->appState();
        inputs.context = [this] { return session->context(); };
        page = std::make_unique<ProfileView>(std::move(inputs));
        page->resize(1100, 900);
        page->show();
        // A profile restored from the cache shows at once: its read and what
        // follows it still run.
        EXPECT_TRUE(waitUntil([&] { return store().profile() && !store().profileLoading() && !store().profileReading(); },
                              kStandInFinishes))
            << "the sending page settled";
    }
    template <typename W>
    W *part(const char *name)
    {
        if (!page)
            return nullptr;
        const QList<W *> found = page->findChildren<W *>(QLatin1String(name));
        for (W *widget : found)
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
    // A write's end and the reads its receipt starts on its own: a profile
    // read over a held profile sets no loading flag, and one still out when
    // the matrix moves on (a guard switched on) would end in a failure the
    // write never had.
    QCoro::Task<void> settled()
    {
        while (store().emailSenderSaving() || store().sendingDomainSaving() || store().domainActionInProgress()
               || store().profileLoading() || store().profileReading()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(1), CancelToken());
            co_await std::move(turn);
        }
        QCoro::Task<void> drawn = sleepFor(std::chrono::milliseconds(5), CancelToken());
        co_await std::move(drawn);
    }
    QCoro::Task<void> pressed(QAbstractButton *button)
    {
        if (button)
            button->click();
        return settled();
    }
    static ShownOutcome labelShown(QLabel *label)
    {
        return shownFromErrorText(label && label->isVisible() && !label->text().isEmpty()
                                      ? std::optional(label->text())
                                      : std::nullopt);
    }
    ContactEmailEditor *contactEditor() { return part<ContactEmailEditor>("contactEmailEditor"); }
    // The contact e-mail's form open with the typed address (kept open after a failure).
    void openContactForm()
    {
        openPage();
        ContactEmailEditor *editor = contactEditor();
        if (editor && !editor->isEditing()) {
            editor->editButton()->click();
            editor->field()->selectAll();
            QTest::keyClicks(editor->field(), kTypedContact);
        }
    }
    SendingDomainForm *domainForm() { return part<SendingDomainForm>("sendingDomainForm"); }
    void openDomainForm()
    {
        openPage();
        if (domainForm())
            return;
        if (auto *edit = part<QAbstractButton>("sendingEdit"))
            edit->click();
        QTest::qWait(5);
        SendingDomainForm *form = domainForm();
        if (!form)
            return;
        form->domainField()->selectAll();
        QTest::keyClicks(form->domainField(), kTypedDomain);
        form->senderField()->selectAll();
        QTest::keyClicks(form->senderField(), QStringLiteral("events@") + kTypedDomain);
    }
    QCoro::Task<void> removeDomain()
    {
        openPage();
        // The domain's row is built once its status has been read.
        waitUntil([&] { return part<QAbstractButton>("sendingRemove") != nullptr; }, kStandInFinishes);
        if (auto *remove = part<QAbstractButton>("sendingRemove"))
            remove->click();
        SendingDomainSection *section = part<SendingDomainSection>("sendingDomainSection");
        // A press the guard refuses asks nothing: the page says why.
        auto *question = section && section->removalSheet()->isShown()
                             ? qobject_cast<OrvoRemovalSheet *>(section->removalSheet()->content())
                             : nullptr;
        return pressed(question ? question->removeButton() : nullptr);
    }
    // One action of the domain function only: the page's own status and
    // DMARC reads go to the same function and must not take the fault.
    static localbackend::RequestMatch domainAction(const char *action)
    {
        localbackend::RequestMatch match =
            localbackend::RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/functions/v1/orvo-resend-domain"));
        match.where = [action](const localbackend::HttpRequest &request) {
            return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("action")).toString() ==
                   QLatin1String(action);
        };
        return match;
    }
    static localbackend::RequestMatch domainRemoval() { return domainAction("remove"); }
    // The workspace's domain saved but not registered with the mail service.
    void unregisterDomain()
    {
        changeTenant({{QStringLiteral("resend_domain_id"), QJsonValue(QJsonValue::Null)},
                      {QStringLiteral("domain_status"), QJsonValue(QJsonValue::Null)}});
    }
    void changeTenant(const QJsonObject &columns)
    {
        QJsonArray all = standIn.rest().tableRows(QStringLiteral("orvo_tenants"));
        QJsonObject row = all.first().toObject();
        for (auto it = columns.begin(); it != columns.end(); ++it)
            row.insert(it.key(), it.value());
        all.replace(0, row);
        standIn.rest().setTable(QStringLiteral("orvo_tenants"), all,
                                localbackend::RestService::TableSpec{{{QStringLiteral("id"), localbackend::ColumnType::Uuid}},
                                                                     QStringLiteral("id")});
    }
    // Another operator declares the ink of another brand image ("logo" the
    // mark, "logo_wordmark" the wordmark): the same organisation row, another column.
    void colleagueDeclaresInk(const char *image)
    {
        const QString column = QLatin1String(image) + QStringLiteral("_ink");
        changeTenant({{column, QStringLiteral("dark")}, {column + QStringLiteral("_source"), QStringLiteral("declared")}});
    }
    WriteFaultMatrixContext context()
    {
        return {standIn, session->appState(), runs.manager().client().network(), &runs.keychain};
    }
    ShownOutcome portraitShown() { return shownFromOutcome(portraits().saveSlot().outcome()); }
    QCoro::Task<void> savePortrait(std::optional<QByteArray> photo)
    {
        QCoro::Task<WriteOutcome> saving = portraits().save(std::move(photo), tenant(), actor());
        co_await std::move(saving);
    }
    // A row of the operator's own photo: the request guard lets it through a
    // read-only workspace (the welcome step sets it before full access).
    WriteFaultRow portraitRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QLatin1String(OperatorPortraitStore::kWriteProcedure));
        row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_operator_portrait"));
        row.shown = [this] { return portraitShown(); };
        row.passesReadOnlyGuard = true;
        return row;
    }

    // The organisation page on screen, its profile read; a picked file is a
    // 300-point square PNG mark.
    OrganisationPage *openOrganisation()
    {
        if (!organisation) {
            store().adoptContext(session->context());
            artwork = folder.filePath(QStringLiteral("mark.png"));
            QFile file(artwork);
            if (file.open(QIODevice::WriteOnly))
                file.write(pngBytes(QSize(300, 300)));
            ProfileInputs inputs;
            inputs.state = &store();
            inputs.appState = &session->appState();
            inputs.context = [this] { return session->context(); };
            inputs.slice = SettingsProfileSlice::organisation;
            inputs.chooseArtworkFile = [this](QWidget *, const QString &) { return artwork; };
            ProfileInputs base = inputs;
            inputs.organisationPage = [base](QWidget *parent) -> QWidget * { return new OrganisationPage(base, parent); };
            organisation = std::make_unique<ProfileView>(std::move(inputs));
            organisation->resize(1100, 1200);
            organisation->show();
            // The stored pictures signed too: a guard switched on later must not meet their signing.
            const auto signedFor = [](const std::optional<QString> &path, const std::optional<QString> &address) {
                return !path || path->isEmpty() || address.has_value();
            };
            // A profile restored from the cache shows at once while its read and
            // signing still run: each stored wordmark is signed after the last
            // read of the profile.
            const auto signedSinceRead = [this](const std::optional<QString> &path) {
                if (!path || path->isEmpty())
                    return true;
                bool seen = false;
                for (const localbackend::HttpRequest &request : standIn.requests()) {
                    // (The shell's own read of the mark alone is no profile read.)
                    if (request.method == QLatin1String("GET") && request.path == QLatin1String("/rest/v1/orvo_tenants")
                        && request.queryItem(QStringLiteral("select")) != QLatin1String("logo_url"))
                        seen = false;
                    else if (request.path.startsWith(QLatin1String("/storage/v1/object/sign/")) && request.path.endsWith(*path))
                        seen = true;
                }
                return seen;
            };
            const bool settledPage = waitUntil(
                [&] {
                    const std::optional<TenantProfile> &p = store().profile();
                    return p && !store().profileLoading() && !store().profileReading()
                           && signedFor(p->logoUrl, store().logoSignedUrl())
                           && signedFor(p->logoWordmarkUrl, store().wordmarkSignedUrl())
                           && signedFor(p->logoWordmarkDarkUrl, store().wordmarkDarkSignedUrl())
                           && signedSinceRead(p->logoWordmarkUrl) && signedSinceRead(p->logoWordmarkDarkUrl);
                },
                kStandInFinishes);
            EXPECT_TRUE(settledPage) << "the organisation page settled";
            // The cards of that profile come on screen as the event loop turns.
            QTest::qWait(5);
        }
        return organisation->findChild<OrganisationPage *>(QStringLiteral("organisationPage"));
    }
    template <typename W>
    W *organisationPart(const QString &name)
    {
        if (!organisation)
            return nullptr;
        W *found = nullptr;
        // Cards built again by a store change are on screen once the event loop turns.
        waitUntil([&] {
            for (W *widget : organisation->findChildren<W *>(name))
                if (widget->isVisible())
                    found = widget;
            return found != nullptr;
        }, kStandInFinishes);
        return found;
    }
    QCoro::Task<void> artworkSettled()
    {
        using K = SettingsState::WriteKind;
        while (store().isUploading(BrandSlot::mark) || store().isUploading(BrandSlot::wordmark)
               || store().isUploading(BrandSlot::wordmarkDark) || store().profileLoading() || store().profileReading()
               || store().slot(K::ink).busy()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(1), CancelToken());
            co_await std::move(turn);
        }
        QCoro::Task<void> drawn = sleepFor(std::chrono::milliseconds(5), CancelToken());
        co_await std::move(drawn);
    }
    QCoro::Task<void> uploadMark()
    {
        OrganisationPage *org = openOrganisation();
        if (org) {
            QCoro::Task<void> uploading = org->pickAndUpload(BrandSlot::mark);
            co_await std::move(uploading);
        }
        QCoro::Task<void> settling = artworkSettled();
        co_await std::move(settling);
    }
    // What a brand card says of its slot's last change.
    // A visible part of the organisation page now, without waiting for it.
    template <typename W>
    W *organisationPartNow(const QString &name)
    {
        QCoreApplication::processEvents();
        if (organisation)
            for (W *widget : organisation->findChildren<W *>(name))
                if (widget->isVisible())
                    return widget;
        return nullptr;
    }
    WriteFaultRow artworkRow(const QString &procedure, BrandSlot slot)
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(procedure);
        row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
        row.shown = [this, slot] {
            QCoreApplication::processEvents();
            QLabel *error = nullptr;
            if (organisation)
                for (QLabel *label : organisation->findChildren<QLabel *>(QStringLiteral("artworkError-") + brandSlotWireValue(slot)))
                    if (label->isVisible())
                        error = label;
            return labelShown(error);
        };
        row.saysNoBody = kAccountRowSaysNo;
        return row;
    }

    std::unique_ptr<ProfileView> page;
    std::unique_ptr<ProfileView> organisation;
    QTemporaryDir folder;
    QString artwork;
};

} // namespace orvo::test
