#pragma once

// The composer's team editor under test: a row of a role at a slot, the
// representation lookups against the stand-in's Directory over TLS, and the
// editor's widgets offscreen over the store.

#include "publishing/callsheets/CallSheetStoreFixture.h"

#include "design/document/DocumentKit.h"
#include "design/document/KeepInDirectoryToggle.h"
#include "design/kit/ThemedWidgets.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialService.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "maps/OrvoMapsRecords.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/CallSheetAgentLookups.h"
#include "publishing/callsheets/CallSheetTeamEditing.h"
#include "publishing/callsheets/views/composer/team/CallSheetAgentChoice.h"
#include "publishing/callsheets/views/composer/team/CallSheetDietaryEditor.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamCard.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamDetails.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamNameField.h"
#include "publishing/records/CallSheetTeam.h"
#include "support/Await.h"
#include "support/ThemeScreenshots.h"
#include "design/controls/DeskButtonChrome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <QToolButton>

// One fixture for every file that includes this (named, not file-local:
// GoogleTest refuses a suite whose fixture differs between two files).
namespace orvo::test {

// The name given replaces whatever the slot's row came with, so leaving it out makes a row with no
// name.
inline CallSheetTeamRow teamRow(const QString &key, qint64 slot, const QString &name = {})
{
    CallSheetTeamRow row = callSheetTeamRowForSlot(key, slot);
    row.name = name;
    return row;
}

// --- lookups against the stand-in ---

class CallSheetTeamStandInTest : public CallSheetStoreTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the lines below use backend, which this class doesn't set itself.
        CallSheetStoreTest::SetUp();
        // The test keeps its own pointer, so it can file contacts without sending a request.
        directory = std::make_shared<localbackend::DirectoryStandIn>(tenant());
        localbackend::DirectoryStandIn::install(*backend, directory);
    }

    // A Directory contact as the create procedure files it; "Ines Duval" is
    // first and last name.
    QUuid addContact(const QString &name, const QJsonObject &extra = {})
    {
        // The first word is the first name and the rest is joined again: three words give a last
        // name of two, one word an empty last name.
        const QStringList parts = name.split(u' ');
        QJsonObject params{{"p_first_name", parts.first()}, {"p_last_name", parts.mid(1).join(u' ')}, {"p_is_vip", false}};
        // Extras are named without the prefix, and insert replaces: "is_vip" overrides the false
        // set above.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            params.insert(QStringLiteral("p_") + it.key(), it.value());
        const QJsonObject row = directory->addContact(params, uuidText(QUuid::createUuid()).toLower());
        return QUuid::fromString(row.value(QStringLiteral("id")).toString());
    }

    // The contacts of every lookup request sent, answered or not.
    QList<QStringList> lookupCalls() const
    {
        // A request without p_contacts still adds an empty list, so the outer size stays the
        // number of requests.
        QList<QStringList> calls;
        for (const localbackend::HttpRequest &request :
             standIn.requestsTo(QStringLiteral("/rest/v1/rpc/orvo_tovel_sheet_agent_choices"))) {
            QStringList ids;
            const QJsonObject params = QJsonDocument::fromJson(request.body).object();
            for (const QJsonValue &id : params.value(QStringLiteral("p_contacts")).toArray())
                ids.append(id.toString());
            calls.append(ids);
        }
        return calls;
    }

    std::unique_ptr<CallSheetAgentLookups> lookups()
    {
        return std::make_unique<CallSheetAgentLookups>(
            CallSheetAgentLookups::overClient(std::make_shared<EditorialService>(*http)));
    }

    static QList<CallSheetTeamRow> teamWith(const QList<QUuid> &contacts)
    {
        QList<CallSheetTeamRow> team;
        for (const QUuid &contact : contacts) {
            // Slots count from 1 because the size is read before the append: two contacts give
            // custom:1 and custom:2.
            CallSheetTeamRow row = teamRow("custom", team.size() + 1, "Someone");
            row.contactId = contact;
            team.append(row);
        }
        return team;
    }

    std::shared_ptr<localbackend::DirectoryStandIn> directory;
};
// --- widgets over the store ---

class CallSheetTeamWidgetTest : public CallSheetTeamStandInTest
{
protected:
    void SetUp() override
    {
        CallSheetTeamStandInTest::SetUp();
        store->beginCreate();
    }
    void TearDown() override
    {
        // The editor refers to the store, so it goes before the base takes anything down.
        editor.reset();
        CallSheetTeamStandInTest::TearDown();
    }

    // The team is put in the draft before the editor is built over it. A second call replaces the
    // editor, and a reference from the first call is then dangling.
    CallSheetTeamEditor &open(QList<CallSheetTeamRow> team)
    {
        store->draft.team = std::move(team);
        editor = std::make_unique<CallSheetTeamEditor>(*store, nullptr);
        editor->resize(640, 800);
        editor->show();
        // Qt gives keyboard focus to widgets of the active window, so focus tests need this.
        QApplication::setActiveWindow(editor.get());
        return *editor;
    }

    // A reference into the draft's list: adding or removing rows can invalidate it, so fetch it
    // again afterwards.
    CallSheetTeamRow &row(int index) { return store->draft.team[index]; }

    std::unique_ptr<CallSheetTeamEditor> editor;
};

} // namespace orvo::test
