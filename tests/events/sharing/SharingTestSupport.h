#pragma once

#include "events/views/EventsViewsTestSupport.h"

#include "design/sheet/SheetHost.h"
#include "events/views/module/EventDetailView.h"
#include "events/views/sharing/CollabLinks.h"
#include "events/views/sharing/CollabLinksList.h"
#include "events/views/sharing/EventSendBlock.h"
#include "events/views/sharing/GuestListCollabSheet.h"
#include "localbackend/functions/FunctionsService.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QtGlobal>

#include <memory>

namespace orvo::test {

// An event's detail on screen over the stand-in's events area, with the
// collaborator links' base address set for the test.
class SharingViewTest : public EventsStateTest
{
protected:
    static constexpr char kLinkBase[] = "https://rsvp.orvo-tovel.test";

    void SetUp() override
    {
        EventsStateTest::SetUp();
        m_previousBase = qgetenv(collab_links::kBaseSettingKey);
        m_hadBase = qEnvironmentVariableIsSet(collab_links::kBaseSettingKey);
        setLinkBase(QString::fromLatin1(kLinkBase));
    }

    void TearDown() override
    {
        detail.reset();
        if (m_hadBase)
            qputenv(collab_links::kBaseSettingKey, m_previousBase);
        else
            qunsetenv(collab_links::kBaseSettingKey);
        EventsStateTest::TearDown();
    }

    void setLinkBase(const std::optional<QString> &base)
    {
        if (base)
            qputenv(collab_links::kBaseSettingKey, base->toUtf8());
        else
            qunsetenv(collab_links::kBaseSettingKey);
    }

    // `count` legacy guests of the event with an address, known to both the
    // guest list and the mail functions; `withoutMailbox` of them have no
    // address the mail function can reach.
    void addMailableGuests(const QUuid &eventId, int count, int withoutMailbox = 0)
    {
        for (int i = 0; i < count; ++i) {
            const QString email = QStringLiteral("legacy%1.%2@example.test").arg(m_guestSerial++).arg(i);
            const QJsonObject contact{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                                      {QStringLiteral("tenant_id"), uuidText(events->tenant())},
                                      {QStringLiteral("display_name"), QStringLiteral("Legacy Guest %1").arg(i)},
                                      {QStringLiteral("primary_email"), email},
                                      {QStringLiteral("is_vip"), false},
                                      {QStringLiteral("directory_status"), QStringLiteral("active")}};
            events->addContact(contact);
            const QJsonObject guest = localbackend::events_standin_detail::addLegacyContactGuest(
                *events, uuidText(eventId), contact, std::nullopt);
            mail->legacyGuests.append(
                QJsonObject{{QStringLiteral("id"), guest.value(QStringLiteral("id")).toString().toUpper()},
                            {QStringLiteral("event_id"), uuidText(eventId)},
                            {QStringLiteral("legacy_contact_id"), contact.value(QStringLiteral("id"))},
                            {QStringLiteral("recipient_name"), QStringLiteral("Legacy Guest %1").arg(i)},
                            {QStringLiteral("recipient_email"), i < withoutMailbox ? QString() : email}});
        }
        mail->publishTables(standIn.backend());
    }

    // The event's detail, on screen, with its roster loaded.
    EventDetailView &showDetail(const QUuid &eventId, std::optional<TenantContext> context = TenantContext{})
    {
        openAndLoad(eventId);
        detail = std::make_unique<EventDetailView>(*store, std::move(context));
        detail->resize(1180, 820);
        detail->show();
        waitUntil([&] { return !store->isLoadingLegacyGuests && !store->isLoadingLegacyInvitations; }, kStandInFinishes);
        // The sends sit in the status panel: open it.
        if (!detail->statusPanelExpanded())
            detail->statusPanel()->header()->click();
        return *detail;
    }

    // Asks for the sharing sheet as the guest list does and waits for its links.
    GuestListCollabSheet *openShareSheet(const QUuid &eventId)
    {
        requestGuestListShareSheet(*store, eventId);
        const bool shown = waitUntil(
            [&] { return detail->shareSheetHost()->content() && !store->isLoadingShares; }, kStandInFinishes);
        return shown ? detail->shareSheetHost()->content() : nullptr;
    }

    QList<QJsonObject> bodiesOf(const char *function) const
    {
        QList<QJsonObject> bodies;
        for (const localbackend::FunctionCall &call : standIn.functions().calls(QString::fromLatin1(function)))
            bodies.append(call.request.jsonBody().toObject());
        return bodies;
    }

    std::unique_ptr<EventDetailView> detail;

private:
    QByteArray m_previousBase;
    bool m_hadBase = false;
    int m_guestSerial = 0;
};

// The texts a sheet's content shows, by object name.
inline QString sharingTextIn(QWidget *content, const QString &objectName)
{
    if (!content)
        return {};
    if (auto *label = content->findChild<QLabel *>(objectName))
        return label->text();
    if (auto *button = content->findChild<QAbstractButton *>(objectName))
        return button->text();
    return {};
}

// Clicks a link row's painted action where the pointer would; whether the
// list took it (an action off or not offered does nothing).
inline bool pressLinkAction(CollabLinksList &list, int row, CollabLinkAction action)
{
    const QRect at = list.actionRect(row, action);
    if (at.isEmpty())
        return false;
    bool taken = false;
    const QMetaObject::Connection watch = QObject::connect(
        &list, &CollabLinksList::actionRequested, &list,
        [&](CollabLinkAction requested, const GuestListShare &) { taken = taken || requested == action; });
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    QObject::disconnect(watch);
    return taken;
}

} // namespace orvo::test
