#pragma once

#include "events/views/EventsViewsTestSupport.h"
#include "support/ScreenshotGuard.h"

#include "events/views/guests/EventGuestsView.h"
#include "localbackend/functions/FunctionsService.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>

namespace orvo::test {

// Saves a widget's picture under the build folder's guest list screenshots.
inline bool saveGuestListScreenshot(QWidget &widget, const QString &name)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/events-guests"));
    QDir().mkpath(dir);
    return screenshotMayBeSaved(name) && widget.grab().toImage().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The events store over the stand-in's events area, with helpers that put
// guests on an event and open the guest list tab for it.
class GuestListTest : public EventsStateTest
{
protected:
    // A workspace contact (and a legacy guest of the event for it); answers the guest row.
    QJsonObject addLegacy(const QUuid &eventId, const QString &name, const QJsonObject &extra = {})
    {
        return localbackend::events_standin_detail::addLegacyContactGuest(*events, uuidText(eventId),
                                                                          addContact(name, extra), std::nullopt);
    }

    // A member of the network who is not yet a guest.
    QJsonObject addMember(const QString &name, bool vip = false)
    {
        const QJsonObject member{{QStringLiteral("member_id"), uuidText(QUuid::createUuid())},
                                 {QStringLiteral("display_name"), name},
                                 {QStringLiteral("email"), name.toLower().remove(QLatin1Char(' ')) + "@orvo.test"},
                                 {QStringLiteral("tenant_is_vip"), vip}};
        events->addMember(member);
        return member;
    }

    // A workspace contact who is not yet a guest.
    QJsonObject addContact(const QString &name, const QJsonObject &extra = {})
    {
        QJsonObject contact{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                            {QStringLiteral("tenant_id"), uuidText(events->tenant())},
                            {QStringLiteral("display_name"), name},
                            {QStringLiteral("primary_email"), name.toLower().remove(QLatin1Char(' ')) + "@studio.test"},
                            {QStringLiteral("organization"), QStringLiteral("Studio")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            contact.insert(it.key(), it.value());
        events->addContact(contact);
        return contact;
    }

    // Sets the member's invitation of the event.
    void setInvitation(const QUuid &eventId, const QJsonObject &guest, const QJsonObject &fields)
    {
        for (QJsonObject &invitation : events->invitations[uuidText(eventId)]) {
            if (sameId(invitation.value(QStringLiteral("member_id")).toString(),
                       guest.value(QStringLiteral("out_member_id")).toString())) {
                for (auto it = fields.begin(); it != fields.end(); ++it)
                    invitation.insert(it.key(), it.value());
            }
        }
    }

    static bool sameId(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

    // Opens the event as the detail screen does and shows its guest list tab.
    std::unique_ptr<EventGuestsView> openTab(const QUuid &eventId, QSize size = QSize(1180, 640))
    {
        openAndLoad(eventId);
        EXPECT_TRUE(store->selectedEvent.has_value());
        auto view = std::make_unique<EventGuestsView>(*store, *store->selectedEvent);
        view->resize(size);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    // The dialog shown over a host window, if any.
    static QDialog *openDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // A sheet shown on its own, as its window shows it.
    template <typename Sheet>
    std::unique_ptr<Sheet> show(std::unique_ptr<Sheet> sheet)
    {
        sheet->show();
        QCoreApplication::processEvents();
        return sheet;
    }

    // Text typed into a field, as the keyboard edits it.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        field->setText(text);
        emit field->textEdited(text);
    }
};

} // namespace orvo::test
