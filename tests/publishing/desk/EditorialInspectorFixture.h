#pragma once

// The contributor inspector over EditorialDeskTest's desk, offscreen: the
// fixture of the inspector's tests.
#include "publishing/EditorialDeskFixture.h"

#include "localbackend/demo/DemoAreas.h"
#include "publishing/contacts/views/EditorialContactCard.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/screens/desk/EditorialContributorInspector.h"

#include <QLabel>
#include <QScrollArea>

#include <functional>
#include <memory>

namespace orvo::test {

inline const QString kInspectorReference = QStringLiteral("7f000000-0000-4000-8000-000000000001");
inline const QString kInspectorContact = QStringLiteral("7d000000-0000-4000-8000-000000000001");
inline const QString kInspectorMember = QStringLiteral("7b000000-0000-4000-8000-000000000009");

// The desk of EditorialDeskTest, with Ada's entry pointing at the Story
// candidate's reference, and a desk view whose opener records what it opened.
class InspectorTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        EditorialDeskTest::SetUp();
        data->entries[0].insert(QStringLiteral("reference_id"), kInspectorReference);
        EditorialDeskInputs inputs;
        inputs.context.tenantId = localbackend::demo::tenantId();
        inputs.openIdentity = [this](const EditorialIdentity &identity) { opened.append(identity.name); };
        // permit is read on each call, so a test can change it at any point before the inspector
        // asks.
        inputs.permitsIdentityDestination = [this](const EditorialIdentity &) { return permit; };
        inputs.makeDiscussionEntry = [this](EditorialDeskState &, EditorialDeskViewState &,
                                            const EditorialDiscussionEntryRequest &request, QWidget *parent) -> QWidget * {
            // Calling an empty std::function throws, so an unset makeDiscussion gives nullptr,
            // meaning no discussion entry.
            return makeDiscussion ? makeDiscussion(request, parent) : nullptr;
        };
        view = std::make_unique<EditorialDeskViewState>(std::move(inputs));
        // A plain label stands in for the section, and the counter tells a test whether the
        // inspector asked for one.
        view->representationSection = [this](const EditorialEntry &, bool, QWidget *parent) {
            ++representations;
            return new QLabel(QStringLiteral("Representation"), parent);
        };
    }

    void setAdaIdentity(const QJsonObject &identity) { data->entries[0].insert(QStringLiteral("identity"), identity); }
    // Loaded and showing Ada.
    std::unique_ptr<EditorialContributorInspector> showAda()
    {
        loaded();
        desk().selectEntry(QUuid(kDeskEntryAda));
        auto inspector = std::make_unique<EditorialContributorInspector>(desk(), *view);
        inspector->resize(360, 900);
        return inspector;
    }
    static QWidget *content(EditorialContributorInspector &inspector)
    {
        return inspector.scrollArea() ? inspector.scrollArea()->widget() : nullptr;
    }
    // Gives nullptr when the record or the named widget is missing, and tests use that to check
    // that something is not shown.
    template <typename T = QWidget>
    static T *part(EditorialContributorInspector &inspector, const QString &name)
    {
        QWidget *record = content(inspector);
        return record ? record->findChild<T *>(name) : nullptr;
    }
    static QString labelText(QWidget *holder, const QString &name = QStringLiteral("value"))
    {
        if (!holder)
            return QStringLiteral("<none>");
        if (auto *link = holder->findChild<EditorialFactLink *>())
            return link->text();
        auto *label = holder->findChild<QLabel *>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    // A failed ASSERT leaves only this helper; the calling test carries on.
    void settle()
    {
        ASSERT_TRUE(waitUntil([&] { return !desk().writing(); }, kStandInFinishes));
    }

    std::unique_ptr<EditorialDeskViewState> view;
    // The record's discussion entry; none unless a test makes one.
    std::function<QWidget *(const EditorialDiscussionEntryRequest &request, QWidget *parent)> makeDiscussion;
    QStringList opened;
    bool permit = true;
    int representations = 0;
};

} // namespace orvo::test
