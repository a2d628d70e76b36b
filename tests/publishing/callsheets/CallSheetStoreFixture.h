#pragma once

#include "publishing/DocumentsServiceTestSupport.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/CallSheetState.h"

#include <QEvent>
#include <QJsonObject>
#include <QWidget>

#include <memory>

namespace orvo::test {

// What a widget was asked to do since the last look: paint, lay out again.
class WidgetEvents final : public QObject
{
public:
    explicit WidgetEvents(const QList<QWidget *> &watched)
    {
        for (QWidget *widget : watched)
            widget->installEventFilter(this);
    }
    int paints = 0;
    int layouts = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        else if (event->type() == QEvent::LayoutRequest)
            ++layouts;
        // False lets the widget still handle the event, so counting does not alter its behaviour.
        return false;
    }
};

// The call-sheet store over one workspace's sheets on the stand-in, the
// session active.
class CallSheetStoreTest : public DocumentsServiceTest
{
protected:
    void SetUp() override
    {
        DocumentsServiceTest::SetUp();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        store = std::make_unique<CallSheetState>(*service);
    }

    void TearDown() override
    {
        // The store was built on *service, so it goes before the base class tears down.
        store.reset();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        DocumentsServiceTest::TearDown();
    }

    QUuid addSheet(const QJsonObject &facts)
    {
        QJsonObject row = documents->sheetRow(facts);
        // Defaults are filled in only for absent keys, so a test can still pass an explicit null.
        if (!facts.contains("production_title"))
            row.insert("production_title", "Linen");
        if (!facts.contains("production_date"))
            row.insert("production_date", "2030-05-14");
        documents->callSheets.append(row);
        publish();
        return QUuid::fromString(row.value("id").toString());
    }

    QUuid addCrew(const QUuid &sheet, const QJsonObject &facts)
    {
        QJsonObject base{{"call_sheet_id", uuidText(sheet).toLower()}, {"role_key", "photographer"}, {"slot_index", 1},
                         {"department", "photo"}};
        // insert replaces an existing key: a fact of slot_index 2 overrides the base's 1.
        for (auto it = facts.begin(); it != facts.end(); ++it)
            base.insert(it.key(), it.value());
        const QJsonObject row = documents->recipientRow(base);
        documents->recipients.append(row);
        publish();
        return QUuid::fromString(row.value("id").toString());
    }

    void reload() { run(store->reload(tenant())); }

    std::unique_ptr<CallSheetState> store;
};

} // namespace orvo::test
