// The sending and domains page as the frame builds it over the demo
// workspace on the stand-in, on screen, its profile and DNS reads done.
#pragma once

#include "settings/SettingsStateTestSupport.h"

#include "appstate/AppState.h"
#include "backend/TovelSessionGate.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "localbackend/HttpRequest.h"
#include "settings/views/ContactEmailEditor.h"
#include "settings/views/ProfileView.h"
#include "settings/views/SendingDomainForm.h"
#include "settings/views/SendingDomainSection.h"
#include "settings/views/SettingsLayout.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace orvo::test {

using localbackend::Fault;
using localbackend::HttpResponse;
using localbackend::RequestMatch;

const QString kDemoDomain = QStringLiteral("studio.orvo-tovel.test");

class SendingDomainsViewTest : public SettingsStateTest
{
protected:
    void TearDown() override
    {
        shown.reset();
        SettingsStateTest::TearDown();
    }

    // The page as the frame builds it, on screen, its profile and DNS reads done.
    ProfileView &page(bool readOnly = false, const QString &role = QStringLiteral("owner"),
                      SettingsProfileSlice slice = SettingsProfileSlice::sending)
    {
        m_context = session->context();
        m_context.isReadOnly = readOnly;
        m_context.operatorRole = role;
        store().adoptContext(m_context);
        ProfileInputs inputs;
        inputs.state = &store();
        inputs.appState = &session->appState();
        inputs.context = [this] { return m_context; };
        inputs.slice = slice;
        inputs.chooseExportFile = [this](QWidget *, const QString &proposed) {
            proposedName = proposed;
            return exportPath;
        };
        shown = std::make_unique<ProfileView>(std::move(inputs));
        shown->resize(1100, 900);
        shown->show();
        // The page's own read is under way; this one ends after it.
        if (ProfileView::isSettingsManager(m_context))
            run(store().loadProfile(true));
        settle();
        return *shown;
    }
    void settle()
    {
        EXPECT_TRUE(waitUntil([&] { return !store().profileLoading() && !store().domainActionInProgress(); },
                              kStandInFinishes));
        // The DNS records and the DMARC check follow the profile (their read starts as it lands).
        EXPECT_TRUE(waitUntil([&] { return !store().dnsRecordsLoading(); }, kStandInFinishes));
        // What the last answers posted (a page laid out again, parts deleted) is done before a look.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static RequestMatch domainFunction()
    {
        return RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/functions/v1/orvo-resend-domain"));
    }
    static RequestMatch profileRead()
    {
        return RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants"), QStringLiteral("GET"));
    }
    qsizetype profileReads()
    {
        qsizetype count = 0;
        for (const localbackend::HttpRequest &request : standIn.requests())
            count += request.method == QLatin1String("GET") && request.path == QLatin1String("/rest/v1/orvo_tenants");
        return count;
    }
    template <typename W = QAbstractButton>
    W *find(const char *name) const
    {
        // A part built again leaves its hidden old copy until the event loop deletes it.
        if (!shown)
            return nullptr;
        const QList<W *> found = shown->findChildren<W *>(QLatin1String(name));
        for (W *widget : found)
            if (widget->isVisible())
                return widget;
        return found.isEmpty() ? nullptr : found.first();
    }
    QString text(const char *name) const
    {
        auto *label = find<QLabel>(name);
        return label ? label->text() : QString();
    }
    bool visible(const char *name) const
    {
        QWidget *widget = find<QWidget>(name);
        return widget && widget->isVisible();
    }
    SendingDomainSection *section() const { return find<SendingDomainSection>("sendingDomainSection"); }

    TenantContext m_context;
    std::unique_ptr<ProfileView> shown;
    QString proposedName;
    QString exportPath;
};

} // namespace orvo::test
