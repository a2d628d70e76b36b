// The sending page's domain steps and the reads after them: the status check,
// a registration whose answer was lost, the records' read failing.
#include "settings/views/SendingDomainsViewFixture.h"

#include <algorithm>

namespace orvo::test {
namespace {

TEST_F(SendingDomainsViewTest, CheckingTheStatusShowsTheAnswer)
{
    page();
    const qsizetype calls = functionCalls("orvo-resend-domain");
    find("sendingCheckStatus")->click();
    settle();
    EXPECT_EQ(functionCalls("orvo-resend-domain"), calls + 1);
    // The demo's domain verifies after a few status reads.
    EXPECT_EQ(text("sendingStatus"), tenantRow().value("domain_status").toString() == QLatin1String("verified")
                                         ? QStringLiteral("VERIFIED")
                                         : QStringLiteral("PENDING VERIFICATION"));
    EXPECT_EQ(find("sendingVerify") != nullptr, text("sendingStatus") != QLatin1String("VERIFIED"));
}

// The registration made but its answer lost: the check finds the domain
// registered, and the page shows it so (its steps and records), not the
// REGISTER step again over a domain that already is.
TEST_F(SendingDomainsViewTest, ARegistrationFoundMadeAfterItsAnswerWasLostShowsTheDomainRegistered)
{
    patchTenantRow({{"sender_domain", kDemoDomain}, {"resend_domain_id", QJsonValue::Null}, {"domain_status", QJsonValue::Null}});
    page();
    ASSERT_TRUE(visible("sendingRegister"));
    const qsizetype calls = functionCalls("orvo-resend-domain");
    standIn.addFault(domainFunction(), Fault::applyThenDrop());
    find("sendingRegister")->click();
    settle();
    ASSERT_FALSE(tenantRow().value("resend_domain_id").toString().isEmpty()) << "the stand-in made it";
    EXPECT_EQ(text("sendingStatus"), QStringLiteral("PENDING VERIFICATION"));
    EXPECT_FALSE(visible("sendingRegister")) << "not offered again";
    EXPECT_TRUE(visible("sendingVerify"));
    ASSERT_TRUE(waitUntil([&] { return visible("sendingRecords"); }, kStandInFinishes));
    EXPECT_EQ(shown->findChildren<QWidget *>(QStringLiteral("dnsRecord")).size(), 3);
    EXPECT_FALSE(visible("sendingDomainError")) << "found made: no failure said";
    // The check read the profile; the registration was not sent again. The
    // records' read after it is a status action of its own.
    const QList<localbackend::HttpRequest> requests = standIn.requests();
    const qsizetype registers = std::count_if(requests.cbegin(), requests.cend(), [](const localbackend::HttpRequest &r) {
        return r.path.endsWith(QLatin1String("orvo-resend-domain")) && r.body.contains("\"register\"");
    });
    EXPECT_EQ(registers, 1);
    EXPECT_GT(functionCalls("orvo-resend-domain"), calls);
    // A registration read here outlives the test in this process (the next
    // test's first records read was not its own): the demo's is put back and read.
    patchTenantRow({{"resend_domain_id", "dom_demo_7f3a"}});
    run(store().loadProfile(true));
    settle();
}

// The records' quiet read failing: the page says so where the records go
// (not an empty list, the status as the profile holds it), and asks again on
// a press, on coming back to the page, or once the session is back.
TEST_F(SendingDomainsViewTest, AFailedRecordsReadSaysSoAndIsAskedAgain)
{
    enum class Again { press, comeBack, reconnect };
    const struct
    {
        const char *name;
        bool statusPasses; // the status read answers; the DMARC check's fails
        Fault fault;
        const char *says;
        Again again;
    } cases[] = {
        {"the status read answers 503", false, Fault::status(503), "The DNS records could not be read.", Again::press},
        {"the status read says no", false,
         Fault::respond(HttpResponse::json(200, QJsonObject{{"success", false}, {"message", "Resend is busy & slow"}})),
         "The DNS records could not be read. Resend is busy & slow", Again::comeBack},
        {"the status read is dropped", false, Fault::drop(), "The DNS records could not be read.", Again::reconnect},
        {"the DMARC check answers 503", true, Fault::status(503), "The DMARC check could not be read.", Again::press},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        shown.reset();
        store().adoptContext(TenantContext{}); // nothing of the last case kept
        patchTenantRow({{"sender_domain", kDemoDomain}, {"resend_domain_id", "dom_demo_7f3a"}, {"domain_status", "pending"}});
        if (c.statusPasses)
            standIn.addFault(domainFunction(), Fault::delay(std::chrono::milliseconds(0)));
        standIn.addFault(domainFunction(), c.fault);
        page();
        ASSERT_TRUE(waitUntil([&] { return visible("sendingDnsReadError"); }, kStandInFinishes))
            << "the failed read is shown";
        EXPECT_TRUE(text("sendingDnsReadError").startsWith(QLatin1String(c.says))) << text("sendingDnsReadError").toStdString();
        EXPECT_EQ(text("sendingStatus"), QStringLiteral("PENDING VERIFICATION")) << "the status stays the profile's";
        EXPECT_EQ(visible("sendingRecords"), c.statusPasses);
        EXPECT_FALSE(visible("sendingDmarc"));
        switch (c.again) {
        case Again::press:
            ASSERT_NE(find("sendingDnsRetry"), nullptr);
            find("sendingDnsRetry")->click();
            break;
        case Again::comeBack:
            shown->hide();
            QCoreApplication::processEvents();
            shown->show();
            break;
        case Again::reconnect: {
            AppState &app = session->appState();
            app.setSessionGate(TovelSessionGate::recovering);
            ASSERT_TRUE(waitUntil([&] { return find("sendingDnsRetry") && !find("sendingDnsRetry")->isEnabled(); },
                                  kStandInFinishes));
            EXPECT_FALSE(find("sendingDnsRetry")->toolTip().isEmpty()) << "off, saying why";
            app.setSessionGate(TovelSessionGate::open);
            break;
        }
        }
        ASSERT_TRUE(waitUntil([&] { return visible("sendingRecords") && visible("sendingDmarc"); }, kStandInFinishes))
            << "asked again, the records and the DMARC check show";
        EXPECT_FALSE(visible("sendingDnsReadError"));
        EXPECT_EQ(shown->findChildren<QWidget *>(QStringLiteral("dnsRecord")).size(), 3);
    }
}

} // namespace
} // namespace orvo::test
