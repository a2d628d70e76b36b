#pragma once

#include "../state/DirectoryStateTestSupport.h"
#include "../views/DirectoryViewsTestSupport.h"

#include "design/sheet/SheetHost.h"
#include "directory/views/legacy/LegacyContactDetailView.h"
#include "directory/views/legacy/LegacyContactPageModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include <memory>

namespace orvo::test {

// A ready workspace whose Directory holds what each test adds.
class LegacyPageTest : public DirectoryStateTest
{
protected:
    // A legacy contact of the workspace with these extra wire fields.
    QUuid addContact(const QString &name, const std::optional<QString> &email, const QJsonObject &extra = {})
    {
        // The returned row is a copy, so the extra fields have to go into the stored last row to
        // reach the Directory. The id comes from the copy: an "id" among the extras would change
        // the stored row but not the returned value.
        QJsonObject row = addLegacy(name, email);
        QJsonObject &stored = directory->legacy.last();
        for (auto it = extra.begin(); it != extra.end(); ++it)
            stored.insert(it.key(), it.value());
        return QUuid::fromString(row.value(QStringLiteral("id")).toString());
    }

    // The reference points into directory->invites, so finish with it before adding another
    // invite, which may move the elements.
    QJsonObject &addInvite(const QString &email, const QJsonObject &extra = {})
    {
        QJsonObject invite{{QStringLiteral("invite_id"), uuidText(QUuid::createUuid())},
                           {QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("created_at"), QStringLiteral("2026-03-01T10:00:00Z")},
                           {QStringLiteral("expires_at"), QStringLiteral("2099-03-07T10:00:00.000Z")},
                           {QStringLiteral("delivery_status"), QStringLiteral("pending")},
                           {QStringLiteral("is_expired"), false}};
        // An extra with the same key replaces the default, so {"is_expired": true} gives an
        // expired invite.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            invite.insert(it.key(), it.value());
        directory->invites.append(invite);
        return directory->invites.last();
    }

    // A network member with a shared address, connected with this status (none: not connected).
    QString addMember(const QString &name, const QString &email, const std::optional<QString> &status)
    {
        const QString id = uuidText(QUuid::createUuid()).toLower();
        if (status) {
            addConnection(id, name);
            directory->connections.last().insert(QStringLiteral("relationship_status"), *status);
        }
        // This is a copy too; the address counts only once the object is put back under the id.
        QJsonObject detail = addMemberDetail(id, name, status);
        detail.insert(QStringLiteral("preferred_email"), email);
        directory->memberDetails[id] = detail;
        return id;
    }

    void refreshBook() { await(store->refreshContacts(true), kStandInFinishes); }

    static QStringList labelTexts(const QWidget &root)
    {
        QStringList texts;
        for (const QLabel *label : root.findChildren<QLabel *>()) {
            if (label->isVisibleTo(&root) && !label->text().isEmpty())
                texts.append(label->text());
        }
        return texts;
    }

    template <typename T = QAbstractButton>
    static T *child(const QWidget *root, const QString &name)
    {
        return root ? root->findChild<T *>(name) : nullptr;
    }
};

// A legacy contact's page over the workspace's Directory, shown offscreen.
class LegacyContactPageTest : public LegacyPageTest
{
protected:
    void TearDown() override
    {
        // The view was built on *store, so it goes before the base fixture's own teardown.
        view.reset();
        LegacyPageTest::TearDown();
    }

    LegacyContactDetailView &open(const QUuid &id, bool badge = false)
    {
        view = std::make_unique<LegacyContactDetailView>(*store, id, badge, nullptr, false);
        view->resize(480, 1500);
        view->show();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; after a timeout the test is marked failed but goes on.
        EXPECT_TRUE(waitUntil([this] { return view->model()->loadFinished(); }, kStandInFinishes));
        return *view;
    }

    LegacyContactPageModel &model() { return *view->model(); }
    QWidget *body() { return view->body(); }
    QStringList texts() { return labelTexts(*view->body()); }
    QAbstractButton *button(const QString &name) { return child(view->body(), name); }
    // Null while the sheet is hidden; child() passes that on, so sheetButton() finds nothing in a
    // closed sheet.
    QWidget *sheetContent() { return view->confirmSheet()->isShown() ? view->confirmSheet()->content() : nullptr; }
    QAbstractButton *sheetButton(const QString &name) { return child(sheetContent(), name); }

    std::unique_ptr<LegacyContactDetailView> view;
};

} // namespace orvo::test
