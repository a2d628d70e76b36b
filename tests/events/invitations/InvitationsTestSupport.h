#pragma once

#include "events/views/EventsViewsTestSupport.h"

#include "cache/images/ImageCacheKeys.h"
#include "design/images/TovelImageCache.h"
#include "localbackend/storage/StorageService.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace orvo::test {

// The demo workspace with an events area of the test's own, and helpers for
// picture files and the workspace's image cache.
class InvitationsTest : public EventsStateTest
{
protected:
    void SetUp() override
    {
        EventsStateTest::SetUp();
        ASSERT_TRUE(files.isValid());
    }

    // A planning event of the workspace, as the save-the-date section shows.
    QUuid addPlanningEvent(const QString &title, const QJsonObject &extra = {})
    {
        QJsonObject fields = extra;
        fields.insert(QStringLiteral("status"), QStringLiteral("planning"));
        return addEvent(title, QStringLiteral("dinner"), fields);
    }

    // A legacy guest with an address, known to the guest list and to the
    // mail side alike.
    void addLegacyGuestWithEmail(const QUuid &eventId, const QString &name)
    {
        const QString email = name.toLower().remove(QLatin1Char(' ')) + QStringLiteral("@example.test");
        const QJsonObject contact{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                                  {QStringLiteral("tenant_id"), uuidText(events->tenant())},
                                  {QStringLiteral("display_name"), name},
                                  {QStringLiteral("primary_email"), email}};
        const QJsonObject guest =
            localbackend::events_standin_detail::addLegacyContactGuest(*events, uuidText(eventId), contact, std::nullopt);
        mail->legacyGuests.append(QJsonObject{{QStringLiteral("id"), guest.value(QStringLiteral("id"))},
                                              {QStringLiteral("event_id"), uuidText(eventId)},
                                              {QStringLiteral("legacy_contact_id"), contact.value(QStringLiteral("id"))},
                                              {QStringLiteral("recipient_name"), name},
                                              {QStringLiteral("recipient_email"), email}});
        mail->publishTables(standIn.backend());
    }

    // A member guest, known to the guest list and to the save-the-date side.
    void addMemberGuestEverywhere(const QUuid &eventId, const QString &name)
    {
        const QJsonObject guest = addGuest(eventId, name);
        mail->memberGuests.append(QJsonObject{{QStringLiteral("event_id"), uuidText(eventId)},
                                              {QStringLiteral("member_id"), guest.value(QStringLiteral("out_member_id"))},
                                              {QStringLiteral("rsvp_status"), QStringLiteral("pending")}});
    }

    // Encoded picture bytes of a format ("PNG", "JPEG", "GIF").
    static QByteArray pictureBytes(const char *format, QColor color = QColor(0x3B, 0x82, 0xF6))
    {
        QImage image(24, 30, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    // A file of the given bytes in the test's folder; answers its path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    TovelImageCache &images() { return session->imageCache(); }

    // Puts a picture into the disk cache under an identity alone, as an
    // earlier visit would have left it.
    void cachePictureUnder(const QString &identity)
    {
        QDir().mkpath(images().directory());
        const QString key = imageCacheKeys(std::nullopt, identity).first();
        QFile file(QDir(images().directory()).filePath(key));
        file.open(QIODevice::WriteOnly);
        file.write(pictureBytes("PNG"));
    }

    localbackend::StorageService &storage() { return *standIn.backend().service<localbackend::StorageService>(); }

    QTemporaryDir files;
};

} // namespace orvo::test
