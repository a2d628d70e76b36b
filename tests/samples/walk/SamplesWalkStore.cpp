#include "samples/walk/SamplesWalkStore.h"

#include "support/ReadOnlyTable.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/composer/TovelMessageComposer.h"
#include "localbackend/storage/StorageService.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/import/SamplesImport.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/SamplesImportSheet.h"
#include "samples/views/SamplesItemSheet.h"
#include "samples/views/SamplesSheetFrame.h"
#include "samples/views/requests/SamplesFulfilmentReplies.h"
#include "workspace/WorkspaceWrites.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QDialog>
#include <QImage>
#include <QToolButton>
#include <QRegularExpression>

#include <QCoro/QCoroTimer>

namespace orvo::test {

namespace other = another_operator;

namespace samples_walk {

// The bytes depend on the format and the serial alone, so one serial gives the same picture again
// while neighbouring serials differ. The serial must not be negative, since a negative remainder
// would put the pixel outside the image. The result of the save is not looked at: a format Qt
// cannot write yields no usable picture.
QByteArray pickedImage(const char *format, int serial)
{
    QImage image(8, 8, QImage::Format_RGB32);
    // The fill moves by 7919 with each serial: serial 1 turns 0x204060 into 0x205F4F.
    image.fill(QColor::fromRgb(QRgb(0x204060 + serial * 7919)));
    // The marked pixel walks through the 64 positions row by row and carries the serial in its red
    // and green. Serial 10 marks column 2 of row 1 with red 10, green 0 and blue 255.
    image.setPixel(serial % 8, (serial / 8) % 8, qRgb(serial % 256, (serial / 256) % 256, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return bytes;
}

// Gives 64 lower-case hex digits. The case matters wherever the text is compared with a digest
// from elsewhere.
QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Quotes the cell whether it needs it or not, so commas and line breaks in drawn text stay inside
// their column and an empty text becomes a pair of quotes.
QString csvCell(const QString &text)
{
    QString quoted = text;
    // A quote inside the cell is doubled before the outer ones are added: 5" wide becomes "5""
    // wide". Done after the wrapping, it would double the outer quotes too.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Takes a day only in the form 2026-02-28. The pattern settles the number of digits, then the date
// parse refuses days no calendar has: 2026-02-30 passes the first test and fails the second.
bool isCalendarDay(const QString &text)
{
    // Static, so the pattern is compiled once and shared by later calls.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return shape.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

} // namespace samples_walk

using namespace samples_walk;

SamplesWalkStore::SamplesWalkStore(SamplesState &desk, StandIn &standIn, const AppState &app,
                                   SamplesWalkScreens &screens, SamplesWalkFocus focus)
    : m_desk(desk)
    , m_standIn(standIn)
    , m_app(app)
    , m_screens(screens)
    , m_focus(focus)
{
}

// The step clock that `open()` gave the screens captures this store. Taking it back here keeps
// screens that live on from asking a destroyed store for its step.
SamplesWalkStore::~SamplesWalkStore()
{
    m_screens.followSteps({});
}

// The name tells the three walks apart. The empty text after the switch is reached only by a value
// outside the listed cases, so a new focus needs its own line here.
QString SamplesWalkStore::name() const
{
    switch (m_focus) {
    case SamplesWalkFocus::all: return QStringLiteral("samples");
    case SamplesWalkFocus::requests: return QStringLiteral("samples-requests");
    case SamplesWalkFocus::loans: return QStringLiteral("samples-loans");
    }
    return {};
}

localbackend::SamplesStandIn &SamplesWalkStore::server() const { return *other::desk(m_standIn.backend()); }

// Runs before any step. It is no coroutine: it blocks with `await` and `waitUntil` until the
// session is open and the first lists are read, so the walk's first move meets a loaded desk.
void SamplesWalkStore::open()
{
    // A focused walk's desk opens on its area, where the sidebar's row of it
    // leads: the inventory is not laid out and painted only to be left.
    if (m_focus == SamplesWalkFocus::requests)
        m_desk.setArea(SamplesArea::requests);
    else if (m_focus == SamplesWalkFocus::loans)
        m_desk.setArea(SamplesArea::loans);
    m_screens.open();
    // From here on a wait in the screens can tell that the step it began in has ended. The clock
    // is the store's own `step()`, the one recorded with reviews and import rows.
    m_screens.followSteps([this] { return step(); });
    // A session opened by showing the shell is not opened a second time.
    if (m_desk.session().kind == SamplesSession::Case::idle)
        await(m_desk.openSession(), kStandInFinishes);
    // Both lists must be current and the desk quiet. Waiting on the stock alone would let the
    // baseline of movements below be taken, and moves begin, while loans are still being read.
    waitUntil([this] { return m_desk.stock().isCurrent() && m_desk.loans().isCurrent() && !m_desk.busy(); },
              kStandInFinishes);
    // The area was already set on the desk before the window opened. Pressing the sidebar's row as
    // well takes a focused walk in by the operator's own path and waits until that has ended.
    if (m_focus == SamplesWalkFocus::requests)
        await(m_screens.goTo(SamplesArea::requests), kStandInFinishes);
    else if (m_focus == SamplesWalkFocus::loans)
        await(m_screens.goTo(SamplesArea::loans), kStandInFinishes);
    // What the demo's loans held before the walk is no change of its own.
    for (const QJsonObject &loan : std::as_const(server().loans)) {
        // Movements and incidents go into one set by their ids. An entry found later whose id is
        // not in it came about during the walk.
        for (const QJsonValue &m : loan.value(QStringLiteral("movements")).toArray())
            m_before.insert(m.toObject().value(QStringLiteral("movement_id")).toString());
        for (const QJsonValue &i : loan.value(QStringLiteral("incidents")).toArray())
            m_before.insert(i.toObject().value(QStringLiteral("incident_id")).toString());
    }
}

// Each action has a name, a coroutine to run and a condition for offering it; an empty condition
// sets none. Where a change can stay open, a move is paired with an "-again" one that picks the
// open change up, and their conditions read the desk at the moment they are asked.
std::vector<WalkAction> SamplesWalkStore::operatorActions()
{
    // Shared by the moves that need nothing but a quiet desk. It is copied into each action, so it
    // captures the store and not this function's locals.
    const auto idle = [this] { return !m_desk.busy(); };
    std::vector<WalkAction> actions;
    const auto add = [&](SamplesWalkFocus area, const char *name, std::function<QCoro::Task<void>(WalkRandom &)> run,
                         std::function<bool()> available) {
        // An action outside the focus is left out of the list altogether, so it cannot be drawn,
        // instead of being listed and refused each time.
        if (draws(area))
            actions.push_back({QLatin1String(name), std::move(run), std::move(available)});
    };
    using F = SamplesWalkFocus;
    // The focus has no value for the inventory alone: its moves are registered under the whole
    // desk's.
    const F inventory = F::all;
    add(inventory, "edit-unit", [this](WalkRandom &r) { return editUnit(r, false); }, idle);
    add(inventory, "edit-unit-twice", [this](WalkRandom &r) { return editUnit(r, true); }, idle);
    add(inventory, "rename-brand", [this](WalkRandom &r) { return rename(r, true); }, idle);
    add(inventory, "rename-collection", [this](WalkRandom &r) { return rename(r, false); }, idle);
    add(inventory, "image", [this](WalkRandom &r) { return pickImage(r); }, idle);
    add(inventory, "image-in-edit", [this](WalkRandom &r) { return imageInEdit(r); }, idle);
    add(inventory, "image-again", [this](WalkRandom &) { return imageAgain(); },
        [this] { return !m_desk.busy() && !m_desk.imageFreezes().isEmpty(); });
    add(inventory, "add-unit", [this](WalkRandom &r) { return addUnit(r); }, idle);
    add(inventory, "add-unit-again", [this](WalkRandom &) { return addUnitAgain(); },
        [this] { return !m_desk.busy() && m_desk.extraUnit().has_value(); });
    // The plan divides these two: without one only a new review can start, with one only the same
    // review can be sent again. So a waiting plan is not replaced by other choices.
    add(inventory, "access", [this](WalkRandom &r) { return access(r); },
        [this] { return !m_desk.busy() && !m_desk.accessPlan(); });
    add(inventory, "access-again", [this](WalkRandom &) { return accessAgain(); },
        [this] { return !m_desk.busy() && m_desk.accessPlan(); });
    // A catalogue item already in the making blocks a new import; it is left to "create-again",
    // which is offered exactly then.
    add(inventory, "import", [this](WalkRandom &r) { return importFile(r); },
        [this] { return !m_desk.busy() && !m_desk.creator(); });
    // Needs the import sheet on screen, since the rows belong to the sheet's import and not to the
    // desk. With the sheet closed `shownImport()` is null and the move is not offered.
    add(inventory, "import-again", [this](WalkRandom &) { return importAgain(); },
        [this] { return !m_desk.busy() && shownImport() && shownImport()->readyCount() > 0; });
    add(inventory, "create", [this](WalkRandom &r) { return createItem(r); }, idle);
    // A catalogue item left paused (an import's row or the create sheet's), resumed.
    add(inventory, "create-again", [this](WalkRandom &) { return createAgain(); },
        [this] { return !m_desk.busy() && m_desk.creator().has_value(); });
    // No condition: the operator may type a search while a write is still running, which is when a
    // list redrawn under their hands matters.
    add(inventory, "search", [this](WalkRandom &r) { return search(r); }, {});
    add(inventory, "move-earlier", [this](WalkRandom &r) { return moveEarlier(r); }, idle);
    add(F::requests, "decide", [this](WalkRandom &r) { return decide(r); },
        [this] { return !m_desk.busy() && !m_desk.requestsPending(); });
    add(F::requests, "reply", [this](WalkRandom &r) { return reply(r); },
        [this] { return !m_desk.busy() && !m_desk.requestsPending(); });
    add(F::requests, "reply-again", [this](WalkRandom &) { return replyAgain(); },
        [this] { return !m_desk.busy() && m_desk.hasOperation(QStringLiteral("request:context:")); });
    // A movement that is only drafted still leaves this open. Once it has been sent, only
    // "move-again" is offered, until the desk no longer holds it as sent.
    add(F::loans, "move", [this](WalkRandom &r) { return move(r); },
        [this] { return !m_desk.busy() && !(m_desk.movement() && m_desk.movement()->sent); });
    add(F::loans, "move-twice-in-one-turn", [this](WalkRandom &r) { return moveTwiceInOneTurn(r); },
        [this] { return !m_desk.busy() && !(m_desk.movement() && m_desk.movement()->sent); });
    add(F::loans, "move-again", [this](WalkRandom &) { return moveAgain(); },
        [this] { return !m_desk.busy() && m_desk.movement() && m_desk.movement()->sent; });
    add(F::loans, "click-loan", [this](WalkRandom &r) { return clickLoan(r); }, {});
    add(F::requests, "search-requests", [this](WalkRandom &r) { return searchList(r, SamplesArea::requests); }, {});
    add(F::loans, "search-loans", [this](WalkRandom &r) { return searchList(r, SamplesArea::loans); }, {});
    // The Overview's samples widget (OverviewSamplesWidget) opens a loan on
    // the desk: no screen of Samples does, and no board of the walk's
    // workspace holds that widget.
    add(F::loans, "open-loan-elsewhere", [this](WalkRandom &r) { return openLoanElsewhere(r); }, {});
    // Every focus: the notice's retry, the desk's own reload (on the store:
    // no Samples screen has a refresh, the desk reads its stock again on
    // its own after a session and a write), closing the sheet on screen,
    // leaving and coming back, another window size.
    const auto always = [&](const char *name, std::function<QCoro::Task<void>(WalkRandom &)> run,
                            std::function<bool()> available) {
        // Skips the focus test that `add` makes, so these moves are part of all three walks.
        actions.push_back({QLatin1String(name), std::move(run), std::move(available)});
    };
    always("notice-retry", [this](WalkRandom &) { return noticeRetry(); },
           [this] { return !m_desk.busy() && m_desk.notice() && m_desk.notice()->retry; });
    always("reload", [this](WalkRandom &) { return m_desk.loadStock(true, true); }, idle);
    always("close-sheet", [this](WalkRandom &r) { return closeSheet(r); }, [this] { return m_screens.sheet() != nullptr; });
    always("leave-and-back", [this](WalkRandom &) { return m_screens.leaveAndComeBack(); }, {});
    always("resize",
           [this](WalkRandom &r) -> QCoro::Task<void> {
               // The size comes from the step's generator, so the same seed repeats it. The
               // coroutine awaits nothing and is done when the call returns.
               static const QList<QSize> sizes{{960, 600}, {1280, 800}, {1600, 1000}};
               m_screens.resize(sizes.at(r.below(int(sizes.size()))));
               co_return;
           },
           {});
    return actions;
}

// Starts from the shared list for a walk that lacks a screen and a keychain, then adds the two
// moves that the desk itself rules out. Each comes with its reason, which has to be looked at
// again when a sheet lets a sent input change or the service learns to delete.
std::vector<WalkMoveLeftOut> SamplesWalkStore::movesLeftOut() const
{
    std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keychain});
    out.push_back({QStringLiteral("changed"),
                   QStringLiteral("every sheet of the desk locks a send's input while its end is open (the item, "
                                  "create, collection and access sheets, the offer, the movement review, the reply "
                                  "composer): the only press is \"Retry the same …\", so no changed input can go")});
    out.push_back({QStringLiteral("lost:deletes"),
                   QStringLiteral("the service deletes nothing of the desk's (no piece, unit, collection, request, "
                                  "reply or loan is ever removed): no colleague can delete what a write names")});
    return out;
}

// Pairs of an operator action and a write that action can leave without a clear answer. The first
// text must equal a name in `operatorActions()`, the second one in `requests()`, there too without
// its prefix. "edit-unit" stands twice because it can send two different writes.
std::vector<std::pair<QString, QString>> SamplesWalkStore::unclearSends() const
{
    std::vector<std::pair<QString, QString>> sends;
    // The inventory's pairs belong to the whole desk's walk alone, as its moves do; a focused walk
    // would wait for sends it has no move to make.
    if (m_focus == SamplesWalkFocus::all) {
        for (const auto &[action, write] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"edit-unit", "update_unit_metadata"}, {"edit-unit", "upsert_piece"},
                 {"rename-brand", "upsert_brand"},      {"rename-collection", "upsert_collection"},
                 {"add-unit", "upsert_unit"},           {"create", "upsert_piece"},
                 {"move-earlier", "move_piece"},        {"access", "set_exposure"},
                 {"image", "prepare_catalogue_image"}})
            sends.emplace_back(QLatin1String(action), QLatin1String(write));
    }
    if (draws(SamplesWalkFocus::requests)) {
        sends.emplace_back(QStringLiteral("reply"), QStringLiteral("post_context"));
        sends.emplace_back(QStringLiteral("decide"), QStringLiteral("approve_revised"));
        sends.emplace_back(QStringLiteral("decide"), QStringLiteral("decline_line"));
    }
    if (draws(SamplesWalkFocus::loans)) {
        sends.emplace_back(QStringLiteral("move"), QStringLiteral("open_manifest_revised"));
        sends.emplace_back(QStringLiteral("move"), QStringLiteral("confirm_dispatch_revised"));
        sends.emplace_back(QStringLiteral("move"), QStringLiteral("inspect_release_revised"));
    }
    return sends;
}

// The first group can be drawn at any focus and changes records as other operators would. The
// second is tied to one press and one write, and is listed for a single focus.
std::vector<WalkAction> SamplesWalkStore::colleagueActions()
{
    std::vector<WalkAction> actions{
        {QStringLiteral("rename-piece"), [this](WalkRandom &r) { return colleagueEdit(r, true); }, {}},
        {QStringLiteral("resize-unit"), [this](WalkRandom &r) { return colleagueEdit(r, false); }, {}},
        // Inside the desk's write of a piece or unit, any of them changes that record.
        {QStringLiteral("decline-line"),
         [this](WalkRandom &r) { return insideCatalogueWrite() ? colleagueEdit(r, true) : colleagueDecline(r); }, {}},
        {QStringLiteral("reply"),
         [this](WalkRandom &r) { return insideCatalogueWrite() ? colleagueEdit(r, true) : colleagueReply(r); }, {}},
        {QStringLiteral("expose"), [this](WalkRandom &r) { return colleagueExpose(r); }, {}},
        {QStringLiteral("image"), [this](WalkRandom &r) { return colleagueImage(r); }, {}},
        // Another operator's own dispatch of a unit waiting on a loan.
        {QStringLiteral("dispatch"), [this](WalkRandom &r) { return colleagueDispatch(r); }, {}},
        {QStringLiteral("fill-stock"), [this](WalkRandom &) { return colleagueFillStock(); },
         [this] { return !m_stockFilled && !server().units.isEmpty(); }, false, WalkColleagueRole::fillsPastCap},
    };
    // Inside a lost answer, each meant for the write of its area: the whole
    // desk's walk aims at the inventory's, the focused walks at their own.
    const auto inside = [&](SamplesWalkFocus area, const char *name, std::function<QCoro::Task<void>(WalkRandom &)> run,
                            WalkColleagueRole role, const char *press, const char *write) {
        // Compares the focus itself where `operatorActions()` asks `draws`. The press and the
        // write are names from `operatorActions()` and `requests()`; a misspelt one would match
        // nothing.
        if (m_focus == area)
            actions.push_back({QLatin1String(name), std::move(run), {}, false, role, QLatin1String(press),
                               QLatin1String(write)});
    };
    using F = SamplesWalkFocus;
    using Role = WalkColleagueRole;
    // Each focus gets two of these: one colleague makes the very record the operator's write was
    // to make, the other changes something that write is checked against. Together they cover a
    // lost answer whose retry finds its work done, and one whose retry finds the ground moved.
    inside(F::all, "equal-unit", [this](WalkRandom &) { return colleagueEqualUnit(); }, Role::makesEqual, "add-unit",
           "upsert_unit");
    inside(F::all, "deliver-unit", [this](WalkRandom &r) { return colleagueDeliverUnit(r); }, Role::changesChecked,
           "add-unit", "upsert_unit");
    inside(F::requests, "equal-reply", [this](WalkRandom &r) { return colleagueEqualReply(r); }, Role::makesEqual,
           "reply", "post_context");
    inside(F::requests, "other-reply", [this](WalkRandom &r) { return colleagueOtherReply(r); }, Role::changesChecked,
           "reply", "post_context");
    // Another desk's dispatch of the loan's waiting unit: the movement the
    // operator's own confirmation records.
    inside(F::loans, "dispatch-same", [this](WalkRandom &r) { return colleagueDispatch(r); }, Role::makesEqual, "move",
           "confirm_dispatch_revised");
    // Aimed at the opening of the manifest, while "dispatch-same" is aimed at the confirmation of
    // the dispatch: the two meet different writes of the same "move".
    inside(F::loans, "note-loan", [this](WalkRandom &r) { return colleagueNoteLoan(r); }, Role::changesChecked, "move",
           "open_manifest_revised");
    return actions;
}

// Names the requests a fault can be put on. Writes are marked true and carry the body of a
// refusal; reads are marked false and carry none. The short name gets its prefix only for the
// match: "move_piece" matches "orvo_sample_move_piece".
std::vector<WalkRequest> SamplesWalkStore::requests()
{
    std::vector<WalkRequest> all;
    for (const char *write :
         {"upsert_piece", "update_unit_metadata", "upsert_brand", "upsert_collection", "approve_revised", "decline_line",
          "offer_alternative", "post_context", "open_manifest_revised", "stage_revised", "confirm_dispatch_revised",
          "confirm_return_revised", "agency_receipt_revised", "inspect_release_revised", "inspect_hold_revised",
          "record_loss_revised", "prepare_catalogue_image", "set_exposure", "upsert_unit", "move_piece"})
        // A desk write answers a record: its "no" is one with success false.
        all.push_back({QLatin1String(write), StandIn::rpcMatch(QStringLiteral("orvo_sample_") + QLatin1String(write)), true,
                       QByteArray(R"({"success":false,"code":"refused"})")});
    // The image's bytes go by a plain POST to the file path and not by an rpc, so this one is
    // matched on method and path.
    all.push_back({QStringLiteral("upload_image"), localbackend::RequestMatch::exact(QStringLiteral("POST"), kFilesUpload),
                   true, QByteArray(R"({"success":false,"code":"refused"})")});
    // Without a refusal body: a read has no "no" of the desk's kind to give.
    for (const char *read : {"read_unit", "list_stock_ordered", "list_tenant_requests", "read_request_progress",
                             "read_context", "read_loan", "read_requester", "read_catalogue_image"})
        all.push_back({QLatin1String(read), StandIn::rpcMatch(QStringLiteral("orvo_sample_") + QLatin1String(read)), false});
    // A focused walk's faults hit its area's requests, and the lists they read.
    static const QStringList requestsArea{
        QStringLiteral("approve_revised"),       QStringLiteral("decline_line"), QStringLiteral("offer_alternative"),
        QStringLiteral("post_context"),          QStringLiteral("read_request_progress"), QStringLiteral("read_context"),
        QStringLiteral("read_requester"),        QStringLiteral("list_tenant_requests"), QStringLiteral("list_stock_ordered")};
    // Both areas keep the stock and the request list, because their screens draw on them. The
    // names must be spelt as in the lists above, or the filter drops the request without a word.
    static const QStringList loansArea{
        QStringLiteral("open_manifest_revised"), QStringLiteral("stage_revised"), QStringLiteral("confirm_dispatch_revised"),
        QStringLiteral("confirm_return_revised"), QStringLiteral("agency_receipt_revised"),
        QStringLiteral("inspect_release_revised"), QStringLiteral("inspect_hold_revised"),
        QStringLiteral("record_loss_revised"), QStringLiteral("read_loan"), QStringLiteral("list_tenant_requests"),
        QStringLiteral("list_stock_ordered")};
    // Leaves 9 of the 29 requests for the requests' walk and 11 for the loans'. The choice below
    // knows two focused walks: a third would be given the loans' list.
    if (m_focus != SamplesWalkFocus::all) {
        const QStringList &kept = m_focus == SamplesWalkFocus::requests ? requestsArea : loansArea;
        std::erase_if(all, [&kept](const WalkRequest &request) { return !kept.contains(request.name); });
    }
    return all;
}

// A snapshot of the buttons shown at the time of the call. What each control tells is read from
// its widget again whenever it is asked, so its state may have changed since.
std::vector<WalkControl> SamplesWalkStore::controls()
{
    // The write controls on screen now, as the operator finds them: each
    // read from its widget, its reason what hovering it shows.
    static const QStringList names{
        QStringLiteral("addItem"),           QStringLiteral("importInventory"),     QStringLiteral("samplesItemSave"),
        QStringLiteral("samplesItemSaveUnit"), QStringLiteral("samplesItemAddUnit"), QStringLiteral("samplesItemReplaceImage"),
        QStringLiteral("samplesItemRetryImage"), QStringLiteral("samplesCreateMain"), QStringLiteral("samplesCollectionSave"),
        QStringLiteral("samplesAccessSave"),  QStringLiteral("samplesImportRun"),   QStringLiteral("samplesOfferConfirm"),
        QStringLiteral("confirmMovement"),    QStringLiteral("reviewSend"),         QStringLiteral("reviewDecisions"),
        QStringLiteral("retryReply")};
    std::vector<WalkControl> found;
    const auto join = [&found](QAbstractButton *button, const QString &name) {
        // A sheet can close and delete its button while the control is still listed. The guarded
        // pointer turns null then, so the closures below can tell; a plain one would dangle.
        QPointer<QAbstractButton> held(button);
        found.push_back({name, [held] { return held && held->isVisible() && held->isEnabled(); },
                         [held] {
                             // A deleted button still gives a reason, where an empty one would
                             // read as a control that is off without saying why.
                             if (!held)
                                 return QStringLiteral("gone");
                             // The tooltip comes first, and the accessible description stands in
                             // when there is none.
                             const QString tip = shownToolTip(*held);
                             return tip.isEmpty() ? held->accessibleDescription() : tip;
                         },
                         [held]() -> QCoro::Task<void> {
                             // Presses without asking again whether the button is shown and
                             // enabled; the control's first closure is the one to ask beforehand.
                             walkPress(held);
                             co_return;
                         }});
    };
    for (const QString &name : names) {
        // The lookup finds shown buttons only, so names from sheets that are not open simply add
        // nothing.
        if (QAbstractButton *button = m_screens.button(name))
            join(button, name);
    }
    // The reply's send button has no name in the list above and is reached through its composer.
    // Each reply area on screen adds a control under the same name.
    if (SamplesFrame *frame = m_screens.frame()) {
        for (auto *replies : frame->findChildren<SamplesFulfilmentReplies *>()) {
            if (replies->isVisible() && replies->composer() && replies->composer()->sendButton()
                && replies->composer()->sendButton()->isVisible())
                join(replies->composer()->sendButton(), QStringLiteral("reply send"));
        }
    }
    return found;
}

bool SamplesWalkStore::busy() const { return m_desk.busy(); }

// The false asks for a single press, in the place where `runPlan` passes its `twice`.
QCoro::Task<void> SamplesWalkStore::noticeRetry()
{
    // The notice bar's own button, in the frame or the sheet on screen.
    QCoro::Task<bool> pressing = pressSend(m_screens.button(QStringLiteral("samplesNoticeAction")), false, 100);
    co_await std::move(pressing);
}

QCoro::Task<void> SamplesWalkStore::closeSheet(WalkRandom &r)
{
    // Three ways out, each with its own handling in the dialog: Escape, the window's close, and
    // the route `leaveSheet()` takes. Whether the sheet did close is not asked, as one that holds
    // work may stay.
    const int how = r.below(3);
    if (how == 0)
        m_screens.escapeSheet();
    else if (how == 1)
        m_screens.closeSheetWindow();
    else {
        QCoro::Task<bool> leaving = leaveSheet();
        co_await std::move(leaving);
    }
    // Waits after all three ways, so whatever the closing started has ended before the step does.
    QCoro::Task<void> settling = m_screens.settle();
    co_await std::move(settling);
}

// Works in the order session, open operations, retries of the sheets, final reading. The loops
// stop after three rounds, so a change that cannot finish does not hold the walk for ever: it is
// left open and `settled()` reports it.
QCoro::Task<void> SamplesWalkStore::settle()
{
    // The operator's way back: every open change retried from where it
    // waits, then the lists read afresh.
    for (int round = 0; round < 3 && !m_desk.operations().isEmpty(); ++round) {
        // Comes first in each round, since the retries that follow need a session; one that
        // expires during a round is renewed in the next.
        if (m_desk.session() == SamplesSession::expired()) {
            QCoro::Task<void> renewing = m_desk.retry(SamplesRetry::session);
            co_await std::move(renewing);
        }
        // The pending state does not say which inventory change is open, so all three saves are
        // asked in turn.
        if (m_desk.inventoryPending()) {
            QCoro::Task<void> saving = m_desk.saveCatalogueChanges();
            co_await std::move(saving);
            QCoro::Task<void> brand = m_desk.saveBrand();
            co_await std::move(brand);
            QCoro::Task<void> collection = m_desk.saveCollection();
            co_await std::move(collection);
        }
        if (m_desk.hasOperation(QStringLiteral("request:context:"))) {
            QCoro::Task<void> again = replyAgain();
            co_await std::move(again);
        }
        // A movement that was drafted but not sent is left alone, as sending it would record
        // something the operator never confirmed.
        if (m_desk.movement() && m_desk.movement()->sent) {
            QCoro::Task<void> again = m_desk.sendMovement();
            co_await std::move(again);
        }
        if (m_desk.decision() && m_desk.requestsPending()) {
            QCoro::Task<void> again = m_desk.retry(SamplesRetry::decision);
            co_await std::move(again);
        }
        if (m_desk.hasOperation(QString::fromLatin1(samples_key::inventoryOrder)) && m_desk.orderDraft()) {
            QCoro::Task<void> again = m_desk.retry(SamplesRetry::inventoryOrder);
            co_await std::move(again);
        }
    }
    // The sheets' own retries read a current stock first, as the operator
    // would; with none to make, the reading below is the only one needed.
    const bool retriesLeft = m_desk.hasOperation(QString::fromLatin1(samples_key::addUnit))
        || !m_desk.imageFreezes().isEmpty() || m_desk.accessPlan() || (shownImport() && shownImport()->readyCount() > 0)
        || (m_desk.creator() && m_desk.creator()->started);
    // Decided once, before the loops below, which ask for their own conditions again.
    if (retriesLeft) {
        QCoro::Task<void> refreshing = m_desk.loadStock(true, true);
        co_await std::move(refreshing);
    }
    for (int round = 0; round < 3 && m_desk.hasOperation(QString::fromLatin1(samples_key::addUnit)); ++round) {
        QCoro::Task<void> adding = addUnitAgain();
        co_await std::move(adding);
    }
    for (int round = 0; round < 3 && !m_desk.imageFreezes().isEmpty(); ++round) {
        QCoro::Task<void> uploading = m_desk.uploadCatalogueImage();
        co_await std::move(uploading);
    }
    // Goes through the store's own `accessAgain()` and not straight to the desk, so these sends
    // are noted as outcomes like those of the walk.
    for (int round = 0; round < 3 && m_desk.accessPlan(); ++round) {
        QCoro::Task<void> again = accessAgain();
        co_await std::move(again);
    }
    // The sheet is looked up anew in each round, because it may have closed during the wait
    // before.
    for (int round = 0; round < 3 && shownImport() && shownImport()->readyCount() > 0; ++round) {
        QCoro::Task<void> again = importAgain();
        co_await std::move(again);
    }
    // A draft the operator began sending is resumed; one never sent is theirs to finish.
    for (int round = 0; round < 3 && m_desk.creator() && m_desk.creator()->started; ++round) {
        QCoro::Task<void> again = m_desk.createCatalogueItem();
        co_await std::move(again);
    }
    QCoro::Task<void> reading = m_desk.loadStock(true, true);
    co_await std::move(reading);
    QCoro::Task<void> settling = m_screens.settle();
    co_await std::move(settling);
}

void SamplesWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    checks.expect(WalkRule::settles, !m_desk.busy(), QStringLiteral("the desk is busy after the settle"));
    checks.expect(WalkRule::settles, m_desk.operations().isEmpty(),
                  QStringLiteral("changes left open after the settle: ") + m_desk.operations().keys().join(u' '));
    checks.expect(WalkRule::settles, m_desk.stock().isCurrent(), QStringLiteral("the stock does not read after the settle"));
    checks.expect(WalkRule::settles, m_desk.imageFreezes().isEmpty(), QStringLiteral("a picked image is held after the settle"));
    checks.expect(WalkRule::settles, !m_desk.accessPlan(), QStringLiteral("an access plan waits after the settle"));
    // With no import sheet on screen there are no rows to wait for, and the check passes.
    checks.expect(WalkRule::settles, !shownImport() || shownImport()->readyCount() == 0,
                  QStringLiteral("import rows wait after the settle"));
    // An item never started is allowed to remain, being the operator's own draft, and so is one
    // whose resent step was refused.
    checks.expect(WalkRule::settles, !m_desk.creator() || resentMadeStepRefused() || !m_desk.creator()->started,
                  QStringLiteral("a catalogue item waits after the settle"));
    // The stock shows what the stand-in holds.
    if (const std::optional<QList<SamplesStockUnit>> &stock = m_desk.stock().value()) {
        for (const SamplesStockUnit &row : *stock) {
            const QJsonObject piece = server().pieces.value(lowerUuidText(row.pieceId));
            checks.expect(WalkRule::settles, piece.value(QStringLiteral("name")).toString() == row.pieceName,
                          QStringLiteral("the stock shows \"%1\" where the stand-in holds \"%2\"")
                              .arg(row.pieceName, piece.value(QStringLiteral("name")).toString()));
        }
    }
}

} // namespace orvo::test
