/*
 * Sets up contact form tests against a local Directory that already holds one confirmed workspace
 * member. SetUp fills the directory's containers, and the helpers add a stored contact or a
 * dietary record under one shared contact id, so a form opened on that contact finds both. Seeding
 * therefore comes before the form or dietary model that is to read it. The wait helpers turn the
 * models' asynchronous work into a yes or no answer for an assertion.
 */
#pragma once

#include "directory/DirectoryServiceTestSupport.h"
#include "directory/LegacyContactsService.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/storage/StorageService.h"

#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace orvo::test {

inline const QUuid kFormContact(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
inline const QString kMemberEmail(QStringLiteral("cai@members.test"));

// The stand-in's Directory over TLS with a signed-in caller, and forms over it.
class ContactFormTest : public DirectoryServiceTest
{
protected:
    void SetUp() override
    {
        DirectoryServiceTest::SetUp();
        // A member connected to the workspace, whose address no contact may take.
        const QString memberId = QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7");
        // The same member id keys these details and appears in the connection row below, which
        // ties the email address to a confirmed member of this workspace.
        directory->memberDetails.insert(memberId, QJsonObject{{QStringLiteral("display_name"), QStringLiteral("Cai Morrow")},
                                                              {QStringLiteral("preferred_email"), kMemberEmail}});
        directory->connections.append(QJsonObject{{QStringLiteral("tenant_id"), uuidText(kDirectoryTenant)},
                                                  {QStringLiteral("connection_id"), QStringLiteral("c-1")},
                                                  {QStringLiteral("member_id"), memberId},
                                                  {QStringLiteral("display_name"), QStringLiteral("Cai Morrow")},
                                                  {QStringLiteral("is_vip"), false},
                                                  {QStringLiteral("relationship_status"), QStringLiteral("confirmed")}});
    }

    TenantContext context(bool readOnly = false) const
    {
        TenantContext tenant;
        tenant.tenantId = kDirectoryTenant;
        tenant.isReadOnly = readOnly;
        return tenant;
    }

    std::shared_ptr<LegacyContactFormModel> form(LegacyContactFormMode mode = LegacyContactFormMode::create(),
                                                 std::optional<DirectoryCreationAdapter> adapter = std::nullopt)
    {
        LegacyContactFormSetup setup;
        setup.mode = std::move(mode);
        setup.context = context();
        setup.adapter = std::move(adapter);
        setup.client = *http;
        auto model = LegacyContactFormModel::make(std::move(setup));
        // One millisecond instead of the usual pause, set before the fields are prepared so that
        // whatever the preparation starts already uses the short delay.
        model->setDuplicateCheckDelay(std::chrono::milliseconds(1));
        model->prepareFields();
        return model;
    }

    // A stored contact of the workspace, as the Directory hands it to the editor.
    LegacyContact storedContact(const QJsonObject &extra = {})
    {
        // The row is added first and then replaced by the completed one, so the directory and the
        // returned contact are built from the same JSON. Keys in extra are inserted last and win
        // over the defaults: passing last_name replaces "Lund", but display_name stays "Bea Lund"
        // unless it is passed too.
        QJsonObject row = addLegacy(uuidText(kFormContact), QStringLiteral("Bea"));
        row.insert(QStringLiteral("last_name"), QStringLiteral("Lund"));
        row.insert(QStringLiteral("display_name"), QStringLiteral("Bea Lund"));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        directory->legacy.last() = row;
        return LegacyContact::fromJson(JsonReader(row));
    }

    void setDietary(const QJsonObject &record) { directory->dietary.insert(uuidText(kFormContact), record); }

    // Builds a record in which only the contact has preferences: the member's side is "omitted"
    // with no selections. A test for a linked member inserts its own values over these keys
    // afterwards.
    static QJsonObject recordedDietary(const QStringList &codes, const QString &updatedAt)
    {
        return {{QStringLiteral("out_source"), QStringLiteral("contact")},
                {QStringLiteral("out_contact_state"), QStringLiteral("recorded")},
                {QStringLiteral("out_contact_selections"), QJsonArray::fromStringList(codes)},
                {QStringLiteral("out_contact_updated_at"), updatedAt},
                {QStringLiteral("out_member_access"), QStringLiteral("omitted")},
                {QStringLiteral("out_member_selections"), QJsonArray()}};
    }

    // A real picture file of the given format.
    QString pictureFile(const char *format = "PNG", const QString &name = QStringLiteral("photo.png"))
    {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 40));
        const QString path = files.filePath(name);
        // The format argument decides the encoding, not the file's suffix, so a test that passes
        // another format should pass a matching name as well.
        image.save(path, format);
        return path;
    }

    QString photoBucket() const { return QString::fromLatin1(LegacyContactsService::kPhotoBucket); }
    static QString procedure(const char *name) { return QString::fromLatin1(name); }
    qsizetype callCount(const char *name) const { return standIn.callsOf(procedure(name)).size(); }

    // Looks only at the saving flag. True means no save is running any more, not that the save
    // succeeded, so the outcome needs its own check.
    bool settled(const std::shared_ptr<LegacyContactFormModel> &model)
    {
        return waitUntil([&] { return !model->saving(); }, kBackendFinishes);
    }
    // Waits for the phase to leave loading, so a failed read also returns true. Tests that need
    // the record itself should wait for the ready phase.
    bool dietaryReady(LegacyContactDietaryModel *dietary)
    {
        return waitUntil([&] { return dietary->phase() != LegacyContactDietaryModel::Phase::loading; }, kBackendFinishes);
    }

    // Holds the generated pictures. The directory is deleted together with the test object, so
    // paths from pictureFile are valid only within one test.
    QTemporaryDir files;
};

} // namespace orvo::test
