#pragma once

// The requests area over the desk store and the stand-in, offscreen.

#include "samples/state/SamplesDeskFixture.h"

#include "design/controls/OrvoFilterMenu.h"
#include "localbackend/demo/DemoConstants.h"
#include "samples/views/requests/SamplesRequestsView.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>

#include <memory>

namespace orvo::test {

class SamplesRequestsViewTest : public SamplesDeskFixture
{
protected:
    void show()
    {
        view = std::make_unique<SamplesRequestsView>(*desk);
        view->resize(1400, 900);
        view->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        view.reset();
        other.reset();
        SamplesDeskFixture::TearDown();
    }

    QLabel *labelNamed(const char *name) const { return view->findChild<QLabel *>(QLatin1String(name)); }

    void filterStatus(const char *title)
    {
        auto *filter = view->findChild<OrvoFilterMenu *>("requestStatus");
        for (QAction *action : filter->menu()->actions()) {
            if (action->text() == QLatin1String(title)) {
                // Triggering may rebuild the menu: its other actions are gone.
                action->trigger();
                break;
            }
        }
        QCoreApplication::processEvents();
    }

    // The desk open on a submitted request with at least two pending lines.
    SamplesRequestProgress openPending()
    {
        // A copy: opening a request may reload the list under the loop.
        for (const SamplesRequestSummary &row : QList<SamplesRequestSummary>(*desk->requests().value())) {
            if (row.status != u"submitted")
                continue;
            await(desk->openRequest(row.requestId, std::nullopt), kStandInFinishes);
            const std::optional<SamplesRequestProgress> &progress = desk->progress().value();
            if (progress && progress->lines.size() >= 2 && progress->lines[0].decision == u"pending"
                && progress->lines[1].decision == u"pending")
                return *progress;
        }
        ADD_FAILURE() << "no submitted request with two pending lines";
        return {};
    }

    QAbstractButton *button(const char *name) const { return view->findChild<QAbstractButton *>(QLatin1String(name)); }

    // A second desk of the same workspace declines a line, as a colleague would.
    bool declineElsewhere(const SamplesRequestProgress &progress, int line)
    {
        otherTransport = std::make_shared<SamplesShippingTransport>(localbackend::demo::tenantId(),
                                                                    console.manager().client());
        other = std::make_unique<SamplesState>(otherTransport);
        await(other->openSession(), kStandInFinishes);
        if (!await(other->readRequest(progress.requestId, true, true), kStandInFinishes))
            return false;
        other->prepareDecision(QStringLiteral("decline"), other->progress().value()->lines[line]);
        await(other->sendDecision(false), kStandInFinishes);
        return other->lastDecisionReceipt() == progress.lines[line].lineId;
    }

    std::unique_ptr<SamplesRequestsView> view;
    std::shared_ptr<SamplesShippingTransport> otherTransport;
    std::unique_ptr<SamplesState> other;
};

} // namespace orvo::test
