#pragma once

// The desk store over the shipping transport, against the stand-in's demo
// supplier.

#include "samples/SamplesState.h"
#include "samples/SamplesStandInTest.h"

#include <QByteArray>

#include <memory>

namespace orvo::test {

class SamplesDeskFixture : public SamplesStandInTest
{
protected:
    void SetUp() override
    {
        SamplesStandInTest::SetUp();
        remake();
    }

    void TearDown() override
    {
        desk.reset();
        deskTransport.reset();
        SamplesStandInTest::TearDown();
    }

    // A new store, as the shell makes one for a shown workspace.
    void remake()
    {
        desk.reset();
        deskTransport = std::make_shared<SamplesShippingTransport>(localbackend::demo::tenantId(),
                                                                   console.manager().client());
        desk = std::make_unique<SamplesState>(deskTransport);
    }

    void open() { await(desk->openSession(), kStandInFinishes); }

    // Opens the loan and ticks `units`, as the loans view does.
    void tickUnits(const QUuid &loan, const QList<QUuid> &units)
    {
        desk->selectLoan(loan);
        for (const QUuid &unit : units)
            desk->toggleLoanUnit(unit);
    }

    // A procedure's refusal as the hosted service raises it: the code is the message.
    static QByteArray refusalBody(const char *code)
    {
        return QByteArray(R"({"code":"P0001","message":")") + code + R"("})";
    }

    std::shared_ptr<SamplesShippingTransport> deskTransport;
    std::unique_ptr<SamplesState> desk;
};

} // namespace orvo::test
